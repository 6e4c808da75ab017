/*
 * Buckets navigation nodes into a flat array of square ground cells, so that a query scans just
 * the cells its bounding square touches. The constructor and later calls of add share one running
 * counter, and a query sorts its finds by it, because the walk over cells meets them out of filing
 * order.
 */
#include "save/level_node_grid.h"

#include <algorithm>
#include <cmath>

#include "ent/nav_node.h"

levelNodeGrid::levelNodeGrid(std::span<NavNode* const> nodes)
    : m_aCells(static_cast<size_t>(CELLS_PER_SIDE) * CELLS_PER_SIDE)
{
    for (NavNode* node : nodes) add(node);
}

int levelNodeGrid::cellOf(float coordinate)
{
    // A position that is not a number files at the edge and is never within reach.
    if (!(coordinate > -WORLD_HALF)) return 0;
    if (!(coordinate < WORLD_HALF)) return CELLS_PER_SIDE - 1;
    // Adding 10000 to a float just below it can round to 20000, which gives cell 40; the min holds
    // it at 39.
    return std::min(CELLS_PER_SIDE - 1, static_cast<int>((coordinate + WORLD_HALF) / CELL_SIZE));
}

void levelNodeGrid::add(NavNode* node)
{
    const int order = m_iFiled++;
    if (!node) return;
    m_aCells[static_cast<size_t>(cellOf(node->vPos.x)) * CELLS_PER_SIDE + cellOf(node->vPos.z)].push_back(
        {order, node});
}

void levelNodeGrid::collectWithin(const vec3& at, float reach, std::vector<NavNode*>& out) const
{
    out.clear();
    // A reach of 3000 around 0 covers cells 14 to 26 on an axis.
    const int firstX = cellOf(at.x - reach), lastX = cellOf(at.x + reach);
    const int firstZ = cellOf(at.z - reach), lastZ = cellOf(at.z + reach);
    std::vector<filed> found;
    for (int x = firstX; x <= lastX; ++x)
        for (int z = firstZ; z <= lastZ; ++z)
            for (const filed& f : m_aCells[static_cast<size_t>(x) * CELLS_PER_SIDE + z])
                if (!f.node->bDeleted && (f.node->vPos - at).length() < reach) found.push_back(f);
    std::sort(found.begin(), found.end(), [](const filed& a, const filed& b) { return a.order < b.order; });
    out.reserve(found.size());
    for (const filed& f : found) out.push_back(f.node);
}

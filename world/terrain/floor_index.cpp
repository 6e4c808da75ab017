/*
 * Raises a ground height by the building floors at a point without asking every building. raise()
 * first rebuilds the grid when isCurrent finds it stale, then visits the point's cell together
 * with the buildings that state no usable bounds. rebuild() keeps list order throughout, and the
 * answer depends on it, because a pit ends the search with the height found so far. raiseAll is
 * the plain scan for points that fit no cell.
 */
#include "world/terrain/floor_index.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "world/terrain/terrain_grid.h"

namespace {

constexpr float NO_FLOOR = -1e9f;
constexpr float CELL = (terrain::GRID_CELLS * terrain::CELL_SIZE) / floorIndex::CELLS_PER_SIDE;

bool inside(const vec2& lo, const vec2& hi, const vec3& p)
{
    return p.x >= lo.x && p.x <= hi.x && p.z >= lo.y && p.z <= hi.y;
}

} // namespace

int floorIndex::cellOf(float coordinate)
{
    // Clamped as a float before the cast, so positions off the map fall into the border cells, for
    // boxes and points alike: a c of 130 becomes 127. The coordinate must be finite.
    const float c = std::floor((coordinate - terrain::GRID_ORIGIN) / CELL);
    return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(CELLS_PER_SIDE - 1)));
}

bool floorIndex::isCurrent(const chunk_array<ent::base*>& buildings) const
{
    if (!m_bValid || m_pListData != buildings.data() || m_iListSize != buildings.size()) return false;
    // This is a cheap fingerprint, not a full comparison. A change that keeps the array, its size
    // and both end entries, such as a new footprint, needs invalidate().
    return buildings.isEmpty() || (m_pFirst == buildings[0] && m_pLast == buildings.last());
}

template <typename Visit>
void floorIndex::forEachCell(const entry& item, Visit visit)
{
    for (int cx = cellOf(item.vMin.x); cx <= cellOf(item.vMax.x); ++cx)
        for (int cz = cellOf(item.vMin.y); cz <= cellOf(item.vMax.y); ++cz) visit(cx * CELLS_PER_SIDE + cz);
}

void floorIndex::rebuild(const chunk_array<ent::base*>& buildings)
{
    m_aEntries.clear();
    m_aUnbounded.clear();
    // Footprints change one building at a time (a whole town on load), so
    // the grid is filled by counting rather than by a list per cell.
    m_aCellStart.assign(CELLS_PER_SIDE * CELLS_PER_SIDE + 1, 0);
    std::vector<int32_t> gridded; // entries with a floor box, list order
    for (int i = 0; i < buildings.size(); ++i) {
        ent::base* e = buildings[i];
        if (!e || !e->isBuilding()) continue;
        auto* b = static_cast<ent::building*>(e);
        entry item{i, b, vec2(), vec2(), b->isPit()};
        const int n = static_cast<int>(m_aEntries.size());
        const bool bounded = b->getFloorBounds(item.vMin, item.vMax) && std::isfinite(item.vMin.x) &&
                             std::isfinite(item.vMin.y) && std::isfinite(item.vMax.x) && std::isfinite(item.vMax.y);
        m_aEntries.push_back(item);
        if (!bounded) {
            m_aUnbounded.push_back(n);
            continue;
        }
        if (item.vMin.x > item.vMax.x || item.vMin.y > item.vMax.y) continue; // an empty floor
        gridded.push_back(n);
        // Counted one slot ahead, so the running sum below turns counts into starts: cells with 2,
        // 0 and 3 entries give the offsets 0, 2, 2, 5.
        forEachCell(item, [this](int cell) { ++m_aCellStart[cell + 1]; });
    }
    for (size_t c = 1; c < m_aCellStart.size(); ++c) m_aCellStart[c] += m_aCellStart[c - 1];
    m_aCellEntries.assign(m_aCellStart.back(), 0);
    std::vector<int32_t> next(m_aCellStart.begin(), m_aCellStart.end() - 1);
    // gridded is in ascending order, so each cell's run is too, which the merge in raise() needs.
    // next holds the write position per cell, leaving m_aCellStart untouched.
    for (int32_t n : gridded) forEachCell(m_aEntries[n], [&](int cell) { m_aCellEntries[next[cell]++] = n; });
    m_pListData = buildings.data();
    m_iListSize = buildings.size();
    m_pFirst = buildings.isEmpty() ? nullptr : buildings[0];
    m_pLast = buildings.isEmpty() ? nullptr : buildings.last();
    m_bValid = true;
}

float floorIndex::raiseAll(const ent::base* skip, const vec3& point, float ground) const
{
    float height = ground;
    for (const entry& item : m_aEntries) {
        if (item.pBuilding == skip) continue;
        const float floor = item.pBuilding->getFloorHeight(point);
        if (floor == NO_FLOOR) continue;
        // With ground 10, an earlier floor at 12 and a pit floor of -3, the answer is 9; buildings
        // later in the list are not asked.
        if (item.bPit) return floor + height;
        height = std::max(height, floor);
    }
    return height;
}

float floorIndex::raise(const chunk_array<ent::base*>& buildings, const ent::base* skip, const vec3& point,
                        float ground)
{
    if (!isCurrent(buildings)) rebuild(buildings);
    if (!std::isfinite(point.x) || !std::isfinite(point.z)) return raiseAll(skip, point, ground);

    const int cell = cellOf(point.x) * CELLS_PER_SIDE + cellOf(point.z);
    const int32_t* a = m_aCellEntries.data() + m_aCellStart[cell];
    const int32_t* aEnd = m_aCellEntries.data() + m_aCellStart[cell + 1];
    const int32_t* u = m_aUnbounded.data();
    const int32_t* uEnd = u + m_aUnbounded.size();
    float height = ground;
    // Both lists hold entries in building-list order; walking them merged
    // asks the buildings in the order the full scan would.
    while (a != aEnd || u != uEnd) {
        // The smaller entry number goes first: a cell run of 2, 5 and an unbounded 3 are visited
        // as 2, 3, 5.
        const bool fromCell = u == uEnd || (a != aEnd && *a < *u);
        const entry& item = m_aEntries[fromCell ? *a++ : *u++];
        if (item.pBuilding == skip) continue;
        // Sharing a cell does not mean the point lies in the box. Unbounded entries have no usable
        // box to test.
        if (fromCell && !inside(item.vMin, item.vMax, point)) continue;
        const float floor = item.pBuilding->getFloorHeight(point);
        if (floor == NO_FLOOR) continue;
        if (item.bPit) return floor + height;
        height = std::max(height, floor);
    }
    return height;
}

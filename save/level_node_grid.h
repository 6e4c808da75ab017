#pragma once
// The graph's nodes filed by square cells of the ground, so that the nodes
// within reach of a point are found without walking the whole node list: a
// level file's fishing spots link to the water within 3000 of them while the
// navigation threads wait on the graph.

#include <span>
#include <vector>

#include "core/vec.h"

struct NavNode;

class levelNodeGrid {
public:
    static constexpr float CELL_SIZE = 500.0f;
    static constexpr float WORLD_HALF = 10000.0f;
    static constexpr int CELLS_PER_SIDE = static_cast<int>(2.0f * WORLD_HALF / CELL_SIZE);

    // Files the listed nodes in list order; null entries are left out.
    explicit levelNodeGrid(std::span<NavNode* const> nodes);

    // Files a node that joined the list after the ones given at the start.
    void add(NavNode* node);

    // The nodes not marked deleted whose distance to the point is below
    // `reach`, in the order they were filed (the node list's order). Nodes
    // beyond the world's edge count in its edge cells.
    void collectWithin(const vec3& at, float reach, std::vector<NavNode*>& out) const;

private:
    struct filed {
        int order;
        NavNode* node;
    };
    static int cellOf(float coordinate);

    std::vector<std::vector<filed>> m_aCells;
    int m_iFiled = 0;
};

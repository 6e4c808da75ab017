#pragma once
// The base of a level's navigation graph, made from its ground: shore walls
// along the water line, water nodes a little way out from the shore, land
// nodes scattered evenly over dry ground, their links, islands and the walls
// around the playable square (worldState::createTerrainNodes).

#include <vector>

#include "core/chunk_array.h"
#include "core/vec.h"

struct worldState;
struct NavNode;

// Working record of the even scatter: one grid entry per cell, each a sample
// or the empty marker, and every accepted sample in acceptance order.
struct poissonDiscSet {
    static constexpr float EMPTY = 1e9f;

    chunk_array<chunk_array<vec2>> grid; // grid[column][row]
    int cols = 0;
    int rows = 0;
    int cellSize = 1;
    float radius = 0.0f;
    chunk_array<vec2> points;

    // Grid entries of the cells within two cells of the given one.
    chunk_array<vec2> getNearbyPoints(const vec2& cell) const;

    // Whether a sample of the cells within two cells of the given one lies
    // closer than the radius to p; asked once per try of the scatter, so it
    // reads the grid in place.
    bool hasSampleNear(const vec2& cell, const vec2& p) const;

private:
    template <typename Visit>
    bool anyNearbyEntry(const vec2& cell, Visit visit) const;
};

// Samples (x, y) with 0 <= x <= width, 0 <= y <= height, no two closer than
// radius, drawn from the game's random sequence (`tries` attempts around
// each accepted sample). A radius below 1 or an empty area gives no samples.
void poissonDiscSample(poissonDiscSet* out, const int& width, const int& height, const float& radius, const int& tries);

// The shore segments of one terrain cell from its corner heights, in the
// order a = (i, j), b = (i + 1, j), c = (i + 1, j + 1), d = (i, j + 1):
// index pairs into the four corners, or -1 when the cell adds none.
struct shoreSegment {
    int from = -1;
    int to = -1;
};
shoreSegment shoreSegmentOfCell(const float heights[4]);

// Joins segments into polylines (ends closer than 1 on the ground count as
// one point), then merges polylines whose ends meet exactly. Duplicate
// segments (either way round) count once.
chunk_array<chunk_array<vec3>> chainShoreSegments(const chunk_array<vec3>& segmentEnds);

// Links each new node to every node of the world's list within reach that it
// may link to, in list order; a pair already linked is not linked again.
void linkNewNodes(worldState& world, const std::vector<NavNode*>& fresh, float reach);

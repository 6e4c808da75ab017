#pragma once

#include "core/vec.h"

// The ground of a level: a square grid of vertices from -10000 to +10000 in
// x and z, height in y, cut into square chunks for drawing and culling.
namespace terrain {
constexpr int GRID_VERTICES = 1025;             // per side
constexpr int GRID_CELLS = GRID_VERTICES - 1;  // per side
constexpr float GRID_ORIGIN = -10000.0f;
constexpr float CELL_SIZE = 19.53125f;
constexpr int CHUNKS_PER_SIDE = 32;
constexpr float CHUNK_SIZE = 625.0f;
constexpr int VERTEX_COUNT = GRID_VERTICES * GRID_VERTICES;
} // namespace terrain

// One vertex of the ground grid; vertex (i, j) stands at
// x = -10000 + 19.53125 i, z = -10000 + 19.53125 j. Only the position is the
// simulation's; the rest is the terrain renderer's per-vertex data.
struct terrainVertex {
    vec3 m_vPosition;
    float m_aRenderData[11] = {};
};

// A 625-unit square of the ground, found by its cell coordinates
// (floor((coordinate + 10000) / 625)), never by its place in the list.
struct terrainChunk {
    int m_iCellX = 0;
    int m_iCellZ = 0;
    // Lowest and highest ground in the chunk. Until the ground is measured
    // they span every height the elevation map can hold, so the camera never
    // culls ground that is there.
    float m_flMinHeight = -50.0f;
    float m_flMaxHeight = 300.0f;
    // The camera's answers of this frame.
    bool m_bVisible = true;
    float m_flCameraDist = 0.0f;
};

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "world/terrain/ray_tests.h"

// The ground of a level: a square grid of vertices from -10000 to +10000 in
// x and z, height in y, cut into square chunks for drawing and culling.
namespace terrain {
constexpr int GRID_VERTICES = 1025;           // per side
constexpr int GRID_CELLS = GRID_VERTICES - 1; // per side
constexpr float GRID_ORIGIN = -10000.0f;
constexpr float CELL_SIZE = 19.53125f;
constexpr int CHUNKS_PER_SIDE = 32;
constexpr int CHUNK_COUNT = CHUNKS_PER_SIDE * CHUNKS_PER_SIDE;
constexpr int CELLS_PER_CHUNK = 32; // per side
constexpr float CHUNK_SIZE = 625.0f;
constexpr int VERTEX_COUNT = GRID_VERTICES * GRID_VERTICES;
// The scenery around the map: a coarse grid in grid units (x = i, z = j,
// height 0..1) stored after the main grid in the same array. One of its cells
// spans 312.5 world units; its square 32..96 lies under the main grid.
constexpr int BACKGROUND_SIDE = 128;
constexpr int BACKGROUND_FIRST = VERTEX_COUNT;
constexpr int BACKGROUND_INNER_LOW = 32;
constexpr int BACKGROUND_INNER_HIGH = 96;
constexpr int ALL_VERTEX_COUNT = VERTEX_COUNT + BACKGROUND_SIDE * BACKGROUND_SIDE;
// The playable square is -PLAY_AREA_HALF..PLAY_AREA_HALF; the rest is scenery.
constexpr float PLAY_AREA_HALF = 5000.0f;
// Heights run from LOWEST_HEIGHT to LOWEST_HEIGHT + HEIGHT_RANGE; the
// elevation texture stores (height - LOWEST_HEIGHT) / HEIGHT_RANGE.
constexpr float LOWEST_HEIGHT = -50.0f;
constexpr float HEIGHT_RANGE = 350.0f;
// Side of the level's map images and of the elevation texture.
constexpr int MAP_SIDE = 1024;

constexpr int vertexIndex(int xi, int zi) { return xi * GRID_VERTICES + zi; }
constexpr float gridCoordinate(int index) { return static_cast<float>(index) * CELL_SIZE + GRID_ORIGIN; }
// A height-map red value as a height.
constexpr float heightFromRed(int red) { return static_cast<float>(red) / 255.0f * HEIGHT_RANGE + LOWEST_HEIGHT; }
// The chunk a main-grid vertex counts toward; the last row and column of
// vertices belong to the last chunks.
constexpr int chunkOfVertex(int xi, int zi)
{
    const int last = CHUNKS_PER_SIDE - 1;
    const int cx = xi / CELLS_PER_CHUNK < last ? xi / CELLS_PER_CHUNK : last;
    const int cz = zi / CELLS_PER_CHUNK < last ? zi / CELLS_PER_CHUNK : last;
    return cx * CHUNKS_PER_SIDE + cz;
}
} // namespace terrain

// One vertex of the ground grid; vertex (i, j) stands at
// x = -10000 + 19.53125 i, z = -10000 + 19.53125 j. The position is the
// simulation's; the rest is the terrain renderer's per-vertex data. The GPU
// reads the record byte for byte, so the order and widths of the fields are
// fixed (56 bytes).
struct terrainVertex {
    vec3 m_vPosition;
    vec3 m_vNormal = vec3(0.0f, 1.0f, 0.0f);
    uint8_t m_iFlag = 0;
    uint8_t m_aUnused[3] = {};
    float m_flForestShade = 0.0f; // 0.3 x forest density
    float m_aPaint[3] = {};
    float m_flForest = 0.0f;   // forest density 0..1
    float m_flSnowMask = 0.0f; // where snow stays on roads
    float m_flPitHole = 0.0f;  // 1 inside a dug pit
};
static_assert(sizeof(terrainVertex) == 56, "the terrain vertex buffer reads 56-byte records");
static_assert(offsetof(terrainVertex, m_vNormal) == 12 && offsetof(terrainVertex, m_iFlag) == 24 &&
                  offsetof(terrainVertex, m_flForestShade) == 28 && offsetof(terrainVertex, m_flForest) == 44 &&
                  offsetof(terrainVertex, m_flSnowMask) == 48 && offsetof(terrainVertex, m_flPitHole) == 52,
              "the terrain vertex array reads these offsets");

struct TreeInstance;

// One wild plant: the 32-byte instance record the plants program reads.
struct plantInstance {
    vec3 m_vPos;
    float m_flScale = 1.0f;
    float m_flUnused0 = 0.0f;
    float m_flAngle = 0.0f; // radians, a whole number 0..179
    int32_t m_iAtlasCell = 0;
    float m_flUnused1 = 0.0f;
};
static_assert(sizeof(plantInstance) == 32 && offsetof(plantInstance, m_flAngle) == 20 &&
                  offsetof(plantInstance, m_iAtlasCell) == 24,
              "the plants program reads 32-byte records");

// Wild plant groups of a chunk, in the order they are uploaded and drawn.
enum plantGroup { PLANTS_SHORE, PLANTS_MEADOW, PLANTS_UNDERWATER, PLANTS_WATER, PLANT_GROUP_COUNT };

// A run of at most 100 trees of one kind in one chunk, drawn with one
// instanced draw: its trees fill the instance slots from m_iFirstSlot on.
struct pointerBucket {
    int m_iKind = 0;
    int m_iFirstSlot = 0;
    chunk_array<TreeInstance*> m_aItems;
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
    // The lowest ground itself, which the box's floor at the water level
    // hides: whether the chunk dips into the water.
    float m_flLowestGround = -50.0f;
    // The camera's answers of this frame.
    bool m_bVisible = true;
    float m_flCameraDist = 0.0f;
    // Of a chunk in view, whether the near shadow map's light and the water's
    // mirror see it too: the passes that draw through them skip it otherwise,
    // since all they would draw of it falls outside their picture.
    bool m_bInNearLight = true;
    bool m_bInMirror = true;
    // Lies wholly outside the playable square.
    bool m_bOutsidePlayArea = false;
    // The box's corners, widened in height (bounding_volume's order), and its centre.
    vec3 m_aCorners[8] = {};
    vec3 m_vCenter = {};
    // The chunk's triangle strip in the terrain index buffer.
    int m_iFirstIndex = 0;
    int m_iIndexCount = 0;
    // The chunk's trees (render/terrain/tree_instances.*). A chunk holds a
    // few groups, and every slot of the list's block is a bucket with a
    // block of its own: a small step keeps a thousand empty chunks cheap.
    chunk_array<pointerBucket, 8> m_aTreeGroups{};
    // Raised by every record of its trees sent to the instance buffer: a
    // kept picture of them drawn before the last raise is stale.
    uint64_t m_iTreeChanges = 0;
    // The chunk's wild plants by group (render/terrain/plant_instances.*),
    // and each group's run in the plant instance buffer: first, count.
    chunk_array<plantInstance> m_aPlantGroups[PLANT_GROUP_COUNT]{};
    int m_aiPlantRuns[2 * PLANT_GROUP_COUNT] = {};
};

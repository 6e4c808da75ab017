#pragma once
// What a level's ground is made of, worked out on the CPU from its map
// images: the grid's heights and paint, the plant and level tree points, the
// normals, the chunks' height bounds and the two elevation images. The world
// (render/terrain/terrain_reload.cpp) runs these in order and uploads the result.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/chunk_array.h"
#include "world/terrain/terrain_grid.h"

struct levelImage;
struct levelMaps;

constexpr int MAX_PLANT_POINTS = 20000;
constexpr int MAX_LEVEL_TREE_POINTS = 80000;
// The draws that place plant and tree points start from this seed, so a
// level gets the same points every time it is played.
constexpr uint32_t LEVEL_POINTS_SEED = 123456789;
// Height margin of the chunk boxes the view culls with.
constexpr float CHUNK_BOX_MARGIN = 200.0f;

// The main grid's positions, forest values and first snow mask from the
// maps, and the plant points; answers how many plant points were placed.
// The random draws must be seeded by the caller.
int layGridFromMaps(terrainVertex* grid, const levelMaps& maps, terrainVertex* plantPoints);
// Flat ground at water level for both grids: what a level whose maps cannot
// be read gets, so the world stays usable.
void layFlatGrid(terrainVertex* grid);
// Level tree points where the forest map asks for them, on ground the
// surface height puts above water; thin forest lowers its points by 1000.
// Answers how many were placed. The random draws continue the caller's sequence.
int placeLevelTreePoints(const terrainVertex* grid, const levelMaps& maps,
                         const std::function<float(const vec3&)>& surfaceHeight, vec3* points);
void layBackgroundGrid(terrainVertex* grid, const levelImage& background);
// The snow kept on roads replaces the height map's first mask; the last row
// and column of vertices keep theirs.
void applySnowRoadMask(terrainVertex* grid, const levelImage& snowRoad);
// Vertex normals of both grids from the cells around each vertex.
void computeGridNormals(terrainVertex* grid);
// The same normals, made again only where the ground moved at these main-grid
// vertices: equal to a whole recompute, for the cost of the edit's own area.
void computeGridNormalsAround(terrainVertex* grid, const std::vector<int>& vertices);
// Lowest and highest height of each chunk (water level always included), over
// every vertex its cells stand on, and its widened box corners. Chunks are
// taken in list order, x-major.
void measureChunkHeights(const terrainVertex* grid, chunk_array<terrainChunk>& chunks);
// After the ground was reshaped at these grid vertices: each chunk standing on
// one takes in its new height. Boxes only grow, so they stay safe for culling
// and pointer rays without going over the whole grid again.
void widenChunkHeights(const terrainVertex* grid, chunk_array<terrainChunk>& chunks, const std::vector<int>& vertices);
// Sets the box corners and centre of every chunk from its square and heights.
void computeChunkCorners(chunk_array<terrainChunk>& chunks);
// The elevation texel (row from x, column from z) a ground point lands on;
// the grid's last row and column share the texture's last texels.
int elevationTexelIndex(float coordinate);
// What the elevation texture holds for a vertex: height scaled so -50..300
// is 0..1, snow mask, pit hole and the sun's light on the normal.
void elevationValues(const terrainVertex& v, float rgba[4]);
// The main grid's elevation texture, 1024 x 1024 RGBA floats: height
// scaled to 0..1, snow mask, pit hole and the sun's light on the normal.
void fillElevationImage(const terrainVertex* grid, std::vector<float>& rgba);
// The scenery's elevation texture, 128 x 128 RGBA bytes; the ring under the
// main grid's edge sinks a little.
void fillBackgroundElevationImage(const terrainVertex* grid, const levelImage& background, std::vector<uint8_t>& rgba);

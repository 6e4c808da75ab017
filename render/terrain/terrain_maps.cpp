/*
 * Turns map images into terrain vertices, scattered points, normals, chunk bounds and elevation
 * texels, all in memory the caller owns. The main grid and the coarser background grid share one
 * vertex array, the background starting at BACKGROUND_FIRST. Positions come first, because normals
 * and chunk bounds are read from them, and the elevation images need finished normals for their
 * light channel. Point placement draws from the shared game random generator, so the number and
 * order of draws decide where everything lands. After an edit, the narrower functions redo the
 * normals around the moved vertices and widen the chunk bounds.
 */
#include "render/terrain/terrain_maps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/random.h"
#include "render/terrain/level_maps.h"
#include "world/bounding_volume.h"
#include "world/terrain/ray_tests.h"

namespace {

using namespace terrain;

constexpr int LAST_PIXEL = MAP_SIDE - 1;
// How far the scenery sinks under the main grid's edge, in red levels.
constexpr int BACKGROUND_EDGE_DROP = 30;
constexpr uint8_t BACKGROUND_GREEN = 26;

// A draw as a fraction 0..0.999.
float drawFraction(int r) { return static_cast<float>(r % 1000) / 1000.0f; }

// Red (or the chosen channel) of the map pixel under main-grid vertex (xi, zi).
float channelAt(const levelImage& image, int xi, int zi, int channel)
{
    // Vertices beyond the map's last row or column repeat its last pixel instead of reading
    // outside the image.
    return static_cast<float>(image.pixel(std::min(xi, LAST_PIXEL), std::min(zi, LAST_PIXEL))[channel]);
}

// Every call makes exactly one draw, whatever the answer. Above height 5 only vertices with both
// indexes odd qualify, a quarter of them, and the threshold lies between 0.3 and 0.5: a draw of
// 500 makes it 0.4. Lower ground uses every vertex and a threshold from 0.1 to 0.4.
bool takesPlantPoint(float height, float density, int xi, int zi)
{
    if (height > 5.0f) {
        const float threshold = 0.3f + 0.2f * drawFraction(gameRandom());
        return density >= threshold && (xi & 1) && (zi & 1);
    }
    return density >= 0.1f + 0.3f * drawFraction(gameRandom());
}

// The two triangles' normals of a cell together, pointing up for flat ground.
vec3 cellNormal(const vec3& A, const vec3& B, const vec3& C, const vec3& D)
{
    // The corner order decides the sign: B is one step along z from A, and C one step along x.
    // Swapping them would turn flat ground's normal downwards. The result has unit length, so each
    // cell weighs the same in a vertex's sum, whatever its area.
    return (cross(D - C, D - B) + cross(A - B, A - C)).normalized();
}

void addCellNormal(terrainVertex& a, terrainVertex& b, terrainVertex& c, terrainVertex& d)
{
    const vec3 n = cellNormal(a.m_vPosition, b.m_vPosition, c.m_vPosition, d.m_vPosition);
    a.m_vNormal += n;
    b.m_vNormal += n;
    c.m_vNormal += n;
    d.m_vNormal += n;
}

// True on the outline of the inner square, corners included, and false both within it and outside
// it.
bool onBackgroundRing(int i, int j)
{
    const auto inside = [](int v) { return v >= BACKGROUND_INNER_LOW && v <= BACKGROUND_INNER_HIGH; };
    const auto edge = [](int v) { return v == BACKGROUND_INNER_LOW || v == BACKGROUND_INNER_HIGH; };
    return (edge(i) && inside(j)) || (edge(j) && inside(i));
}

// The cosine of the angle to the sun for a unit normal: about 0.71 on flat ground, and negative on
// slopes facing away.
float sunLight(const vec3& normal)
{
    static const vec3 sun = vec3(0.5f, 0.866f, 0.7071f).normalized();
    return sun.dot(normal);
}

} // namespace

// The plant array needs room for MAX_PLANT_POINTS records. Vertices are visited x-major, and once
// the array is full the grid is still completed, only without further points.
int layGridFromMaps(terrainVertex* grid, const levelMaps& maps, terrainVertex* plantPoints)
{
    int count = 0;
    for (int xi = 0; xi < GRID_VERTICES; ++xi) {
        for (int zi = 0; zi < GRID_VERTICES; ++zi) {
            terrainVertex& v = grid[vertexIndex(xi, zi)];
            const float height = heightFromRed(static_cast<int>(channelAt(maps.m_height, xi, zi, 0)));
            v.m_vPosition = vec3(gridCoordinate(xi), height, gridCoordinate(zi));
            v.m_flForest = channelAt(maps.m_forest, xi, zi, 0) / 255.0f;
            v.m_flForestShade = 0.3f * v.m_flForest;
            v.m_flSnowMask = channelAt(maps.m_height, xi, zi, 1) / 255.0f;

            const float density = channelAt(maps.m_plants, xi, zi, 0) / 255.0f;
            // These tests come before any draw, so a vertex that fails them leaves the random
            // sequence untouched. Moving a draw ahead of them would shift every later point of the
            // level.
            if (!(height > -5.0f && density > 0.1f && count < MAX_PLANT_POINTS)) continue;
            if (!takesPlantPoint(height, density, xi, zi)) continue;
            // Two separate statements fix which draw comes first; inside one call's arguments C++
            // would leave the order open. The first moves the point along z by 0 to 49, the second
            // along x by just under 50.
            const int a = gameRandom();
            const int b = gameRandom();
            // Resets the record first, so nothing from an earlier level's point stays in its other
            // fields.
            plantPoints[count] = terrainVertex();
            plantPoints[count].m_vPosition =
                vec3(v.m_vPosition.x + 50.0f * drawFraction(b), height, v.m_vPosition.z + static_cast<float>(a % 50));
            ++count;
        }
    }
    return count;
}

// Whole records are replaced, so forest, snow and the other fields also lose what the last level
// put there.
void layFlatGrid(terrainVertex* grid)
{
    for (int xi = 0; xi < GRID_VERTICES; ++xi)
        for (int zi = 0; zi < GRID_VERTICES; ++zi)
            grid[vertexIndex(xi, zi)] = terrainVertex{vec3(gridCoordinate(xi), 0.0f, gridCoordinate(zi))};
    // Background positions are plain grid indexes, not world coordinates.
    for (int i = 0; i < BACKGROUND_SIDE; ++i)
        for (int j = 0; j < BACKGROUND_SIDE; ++j)
            grid[BACKGROUND_FIRST + i * BACKGROUND_SIDE + j] =
                terrainVertex{vec3(static_cast<float>(i), 0.0f, static_cast<float>(j))};
}

// Needs the grid's positions to be laid already, and room for MAX_LEVEL_TREE_POINTS in the output.
int placeLevelTreePoints(const terrainVertex* grid, const levelMaps& maps,
                         const std::function<float(const vec3&)>& surfaceHeight, vec3* points)
{
    int count = 0;
    for (int xi = 0; xi < GRID_VERTICES; ++xi) {
        for (int zi = 0; zi < GRID_VERTICES; ++zi) {
            const float forest = channelAt(maps.m_forest, xi, zi, 0) / 255.0f;
            // The draw stands last, so only forested vertices use one while there is room, and
            // about one in seven of those goes on to place a tree.
            if (!(forest > 0.05f && count < MAX_LEVEL_TREE_POINTS && gameRandom() % 7 == 0)) continue;
            const int a = gameRandom();
            const int b = gameRandom();
            const vec3& p = grid[vertexIndex(xi, zi)].m_vPosition;
            // Shifts the point by -7 to just under 7 on each axis, so the trees do not line up
            // with the grid.
            const vec3 candidate(p.x + 14.0f * drawFraction(b) - 7.0f, p.y, p.z + 14.0f * drawFraction(a) - 7.0f);
            float h = surfaceHeight(candidate);
            if (!(h > 0.0f && std::fabs(candidate.x) < 10000.0f && std::fabs(candidate.z) < 10000.0f)) continue;
            // The drop comes after the water test, so a thin-forest point still counts as placed.
            // A surface height of 30 ends as 30 - 1000 - 10 = -980, against 20 in denser forest.
            if (forest < 0.4f) h -= 1000.0f;
            points[count++] = vec3(candidate.x, h - 10.0f, candidate.z);
        }
    }
    return count;
}

// Heights here are the red channel as a fraction from 0 to 1, not world heights. Only positions
// are written; normals need a separate pass.
void layBackgroundGrid(terrainVertex* grid, const levelImage& background)
{
    for (int i = 0; i < BACKGROUND_SIDE; ++i)
        for (int j = 0; j < BACKGROUND_SIDE; ++j)
            grid[BACKGROUND_FIRST + i * BACKGROUND_SIDE + j].m_vPosition = vec3(
                static_cast<float>(i), static_cast<float>(background.pixel(i, j)[0]) / 255.0f, static_cast<float>(j));
}

// Reads the fourth channel, so the image must have one. It writes the same field as
// layGridFromMaps and therefore has to run after it.
void applySnowRoadMask(terrainVertex* grid, const levelImage& snowRoad)
{
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c)
            grid[vertexIndex(r, c)].m_flSnowMask = static_cast<float>(snowRoad.pixel(r, c)[3]) / 255.0f;
}

void computeGridNormals(terrainVertex* grid)
{
    // The sums below add to whatever is there, so old normals must be cleared first. An inner
    // vertex collects four cells, an edge vertex two and a corner one; the last loop brings them
    // all back to unit length.
    for (int k = 0; k < ALL_VERTEX_COUNT; ++k) grid[k].m_vNormal = vec3();
    for (int xi = 0; xi < GRID_CELLS; ++xi)
        for (int zi = 0; zi < GRID_CELLS; ++zi)
            addCellNormal(grid[vertexIndex(xi, zi)], grid[vertexIndex(xi, zi + 1)], grid[vertexIndex(xi + 1, zi)],
                          grid[vertexIndex(xi + 1, zi + 1)]);
    // The background is summed on its own, since no cell joins the two grids.
    terrainVertex* background = grid + BACKGROUND_FIRST;
    const auto at = [&](int i, int j) -> terrainVertex& { return background[i * BACKGROUND_SIDE + j]; };
    for (int i = 0; i + 1 < BACKGROUND_SIDE; ++i)
        for (int j = 0; j + 1 < BACKGROUND_SIDE; ++j)
            addCellNormal(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
    for (int k = 0; k < ALL_VERTEX_COUNT; ++k) grid[k].m_vNormal.normalize();
}

// Works on the one rectangle that encloses all the moved vertices, so two vertices far apart cost
// everything between them.
void computeGridNormalsAround(terrainVertex* grid, const std::vector<int>& vertices)
{
    int x0 = GRID_VERTICES, x1 = -1, z0 = GRID_VERTICES, z1 = -1;
    for (int k : vertices) {
        // Background vertices and indexes outside the array are ignored. If nothing valid remains,
        // x1 is still -1 and no normal is touched.
        if (k < 0 || k >= VERTEX_COUNT) continue;
        x0 = std::min(x0, k / GRID_VERTICES);
        x1 = std::max(x1, k / GRID_VERTICES);
        z0 = std::min(z0, k % GRID_VERTICES);
        z1 = std::max(z1, k % GRID_VERTICES);
    }
    if (x1 < 0) return;
    // Every vertex sharing a cell with a moved one has a new normal.
    x0 = std::max(x0 - 1, 0);
    z0 = std::max(z0 - 1, 0);
    x1 = std::min(x1 + 1, GRID_VERTICES - 1);
    z1 = std::min(z1 + 1, GRID_VERTICES - 1);
    const auto inside = [&](int xi, int zi) { return xi >= x0 && xi <= x1 && zi >= z0 && zi <= z1; };
    for (int xi = x0; xi <= x1; ++xi)
        for (int zi = z0; zi <= z1; ++zi) grid[vertexIndex(xi, zi)].m_vNormal = vec3();
    // The cells are summed in the whole grid's order, so each normal comes
    // out bit for bit as computeGridNormals makes it.
    for (int xi = std::max(x0 - 1, 0); xi <= std::min(x1, GRID_CELLS - 1); ++xi) {
        // Cells start one before the rectangle, because a vertex also belongs to the cell on its
        // lower side. A single moved vertex at index 10 gives vertices 9 to 11 and cells 8 to 11
        // on that axis.
        for (int zi = std::max(z0 - 1, 0); zi <= std::min(z1, GRID_CELLS - 1); ++zi) {
            terrainVertex* corners[4] = {&grid[vertexIndex(xi, zi)], &grid[vertexIndex(xi, zi + 1)],
                                         &grid[vertexIndex(xi + 1, zi)], &grid[vertexIndex(xi + 1, zi + 1)]};
            const vec3 n = cellNormal(corners[0]->m_vPosition, corners[1]->m_vPosition, corners[2]->m_vPosition,
                                      corners[3]->m_vPosition);
            const int at[4][2] = {{xi, zi}, {xi, zi + 1}, {xi + 1, zi}, {xi + 1, zi + 1}};
            // Border cells also touch vertices outside the rectangle. Those still hold finished
            // normals that were not cleared, so adding to them would spoil them.
            for (int c = 0; c < 4; ++c)
                if (inside(at[c][0], at[c][1])) corners[c]->m_vNormal += n;
        }
    }
    for (int xi = x0; xi <= x1; ++xi)
        for (int zi = z0; zi <= z1; ++zi) grid[vertexIndex(xi, zi)].m_vNormal.normalize();
}

namespace {

// Widens a chunk's heights by one of its vertices.
void takeHeight(terrainChunk& chunk, float y)
{
    // The minimum starts from water level in measureChunkHeights, while the lowest ground starts
    // from the largest float. On a chunk entirely above water they differ: 0 against its true
    // lowest vertex.
    chunk.m_flMinHeight = std::min(chunk.m_flMinHeight, y);
    chunk.m_flLowestGround = std::min(chunk.m_flLowestGround, y);
    chunk.m_flMaxHeight = std::max(chunk.m_flMaxHeight, y);
}

// The chunks along one axis whose cells use a vertex line: two where the
// line is an edge between chunks.
int chunksOfVertexLine(int line, int out[2])
{
    const int last = CHUNKS_PER_SIDE - 1;
    const int inner = std::min(line / CELLS_PER_CHUNK, last);
    int count = 0;
    if (line % CELLS_PER_CHUNK == 0 && line > 0 && line / CELLS_PER_CHUNK <= last) out[count++] = inner - 1;
    out[count++] = inner;
    return count;
}

} // namespace

void measureChunkHeights(const terrainVertex* grid, chunk_array<terrainChunk>& chunks)
{
    // The loops index a full x-major list, so a list of another size is left as it is.
    if (chunks.size() != CHUNK_COUNT) return;
    for (int cx = 0; cx < CHUNKS_PER_SIDE; ++cx) {
        for (int cz = 0; cz < CHUNKS_PER_SIDE; ++cz) {
            terrainChunk& chunk = chunks[cx * CHUNKS_PER_SIDE + cz];
            // Starts afresh instead of widening, so bounds can also shrink here, unlike in
            // widenChunkHeights.
            chunk.m_flMinHeight = chunk.m_flMaxHeight = 0.0f;
            chunk.m_flLowestGround = std::numeric_limits<float>::max();
            // Edges included: the chunk's cells reach the first vertices of
            // the next chunk, and its triangles stand on them.
            for (int xi = cx * CELLS_PER_CHUNK; xi <= (cx + 1) * CELLS_PER_CHUNK; ++xi)
                for (int zi = cz * CELLS_PER_CHUNK; zi <= (cz + 1) * CELLS_PER_CHUNK; ++zi)
                    takeHeight(chunk, grid[vertexIndex(xi, zi)].m_vPosition.y);
        }
    }
    computeChunkCorners(chunks);
}

void widenChunkHeights(const terrainVertex* grid, chunk_array<terrainChunk>& chunks, const std::vector<int>& vertices)
{
    if (chunks.size() != CHUNK_COUNT || vertices.empty()) return;
    for (int k : vertices) {
        if (k < 0 || k >= VERTEX_COUNT) continue;
        int xs[2], zs[2];
        const int nx = chunksOfVertexLine(k / GRID_VERTICES, xs);
        const int nz = chunksOfVertexLine(k % GRID_VERTICES, zs);
        // A vertex where four chunks meet gives two entries on each axis and updates all four.
        // Missing one would leave that chunk's box short of its own triangles.
        for (int a = 0; a < nx; ++a)
            for (int b = 0; b < nz; ++b) takeHeight(chunks[xs[a] * CHUNKS_PER_SIDE + zs[b]], grid[k].m_vPosition.y);
    }
    computeChunkCorners(chunks);
}

void computeChunkCorners(chunk_array<terrainChunk>& chunks)
{
    for (terrainChunk& chunk : chunks) {
        const float x0 = GRID_ORIGIN + CHUNK_SIZE * static_cast<float>(chunk.m_iCellX);
        const float z0 = GRID_ORIGIN + CHUNK_SIZE * static_cast<float>(chunk.m_iCellZ);
        const vec3 min(x0, chunk.m_flMinHeight, z0);
        const vec3 max(x0 + CHUNK_SIZE, chunk.m_flMaxHeight, z0 + CHUNK_SIZE);
        // The margin goes only into the corners; the stored heights and the centre are those of
        // the box without it.
        boxCorners(min, max, CHUNK_BOX_MARGIN, chunk.m_aCorners);
        chunk.m_vCenter = (min + max) * 0.5f;
    }
}

// Coordinate 0 gives 512.512 and so texel 512; 9990 gives 1024, which is held to the last texel,
// 1023.
int elevationTexelIndex(float coordinate)
{
    const float texel = std::floor(((coordinate + 10.0f) * 0.0001f + 1.0f) * 0.5f * MAP_SIDE);
    // Written as a negation so that a NaN coordinate also ends at 0 and never reaches the cast.
    if (!(texel > 0.0f)) return 0;
    return texel < static_cast<float>(LAST_PIXEL) ? static_cast<int>(texel) : LAST_PIXEL;
}

// Height 0 becomes 50 / 350, about 0.14. The light is passed on unclamped and can be negative.
void elevationValues(const terrainVertex& v, float rgba[4])
{
    rgba[0] = (v.m_vPosition.y - LOWEST_HEIGHT) / HEIGHT_RANGE;
    rgba[1] = v.m_flSnowMask;
    rgba[2] = v.m_flPitHole;
    rgba[3] = sunLight(v.m_vNormal);
}

void fillElevationImage(const terrainVertex* grid, std::vector<float>& rgba)
{
    rgba.assign(static_cast<size_t>(MAP_SIDE) * MAP_SIDE * 4, 0.0f);
    // In record order, so the last row and column overwrite the texels they share.
    for (int k = 0; k < VERTEX_COUNT; ++k) {
        const vec3& p = grid[k].m_vPosition;
        const size_t texel = static_cast<size_t>(elevationTexelIndex(p.x)) * MAP_SIDE + elevationTexelIndex(p.z);
        elevationValues(grid[k], &rgba[texel * 4]);
    }
}

void fillBackgroundElevationImage(const terrainVertex* grid, const levelImage& background, std::vector<uint8_t>& rgba)
{
    rgba.assign(static_cast<size_t>(BACKGROUND_SIDE) * BACKGROUND_SIDE * 4, 0);
    for (int i = 0; i < BACKGROUND_SIDE; ++i) {
        for (int j = 0; j < BACKGROUND_SIDE; ++j) {
            const int k = i * BACKGROUND_SIDE + j;
            int red = background.pixel(i, j)[0];
            // The drop stops at zero, as a negative value would wrap round in the byte: red 100
            // becomes 70, red 20 becomes 0.
            if (onBackgroundRing(i, j)) red -= std::min(red, BACKGROUND_EDGE_DROP);
            const float light = sunLight(grid[BACKGROUND_FIRST + k].m_vNormal);
            uint8_t* texel = rgba.data() + static_cast<size_t>(k) * 4;
            texel[0] = static_cast<uint8_t>(red);
            texel[1] = BACKGROUND_GREEN;
            texel[2] = 0;
            // Clamped before the cast, since a slope facing away has negative light: -0.2 becomes
            // 0, and flat ground's 0.7071 becomes 180.
            texel[3] = static_cast<uint8_t>(std::clamp(std::floor(light * 255.0f), 0.0f, 255.0f));
        }
    }
}

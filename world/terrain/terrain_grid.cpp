#include "world/terrain/terrain_grid.h"

#include <cmath>

#include "world/terrain/ray_tests.h"
#include "world/world_state.h"

namespace {

// Which side of the line a-b the point lies on, in the ground plane.
float orientation(const vec3& a, const vec3& b, float x, float z)
{
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

bool strictlyInsideGroundTriangle(const vec3& a, const vec3& b, const vec3& c, float x, float z)
{
    const float o1 = orientation(a, b, x, z);
    const float o2 = orientation(b, c, x, z);
    const float o3 = orientation(c, a, x, z);
    return (o1 > 0 && o2 > 0 && o3 > 0) || (o1 < 0 && o2 < 0 && o3 < 0);
}

// The vertical line through (x, z) met with the plane through base, a and b.
float heightOnPlane(const vec3& base, const vec3& a, const vec3& b, float x, float z)
{
    const vec3 n = cross(a - base, b - base).normalized();
    const float d1 = n.dot(vec3(x, 1000.0f, z) - base);
    const float d2 = n.dot(vec3(x, -200.0f, z) - base);
    // A cell squeezed into a vertical or degenerate plane has no single height.
    if (d2 == d1) return base.y;
    return 1000.0f + 1200.0f * d1 / (d2 - d1);
}

// Grid cell along one axis; -1 when the coordinate is off the grid or not a number.
int gridCell(float coordinate)
{
    const float cell = std::floor((coordinate - terrain::GRID_ORIGIN) / terrain::CELL_SIZE);
    if (!(cell >= 0.0f && cell < static_cast<float>(terrain::GRID_CELLS))) return -1;
    return static_cast<int>(cell);
}

// Chunk cell along one axis, kept within one step of the map so that far or
// non-finite points match no chunk and the cast stays defined.
int chunkCell(float coordinate)
{
    const float cell = std::floor((coordinate - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE);
    if (!(cell >= -1.0f && cell <= static_cast<float>(terrain::CHUNKS_PER_SIDE))) return -2;
    return static_cast<int>(cell);
}

float groundHeight(const terrainVertex* grid, float x, float z)
{
    if (!grid) return 0.0f;
    const int i = gridCell(x);
    const int j = gridCell(z);
    if (i < 0 || j < 0) return 0.0f;
    const int k = i * terrain::GRID_VERTICES + j;
    // The far corner of the cell must stay inside the first 1024 x 1024 vertices.
    if (k + terrain::GRID_VERTICES + 1 >= terrain::GRID_CELLS * terrain::GRID_CELLS) return 0.0f;
    const vec3& c00 = grid[k].m_vPosition;
    const vec3& c01 = grid[k + 1].m_vPosition;
    const vec3& c10 = grid[k + terrain::GRID_VERTICES].m_vPosition;
    const vec3& c11 = grid[k + terrain::GRID_VERTICES + 1].m_vPosition;
    if (strictlyInsideGroundTriangle(c00, c11, c10, x, z)) return heightOnPlane(c00, c10, c11, x, z);
    return heightOnPlane(c11, c00, c01, x, z);
}

} // namespace

float worldState::getTerrainHeight(const vec3& point, const bool& withBuildings) const
{
    const float height = groundHeight(m_pTerrain.get(), point.x, point.z);
    if (!withBuildings) return height;
    return m_floorIndex.raise(m_aBuildings, m_pHover, point, height);
}

int worldState::getTerrainChunkIndex(const vec3& point) const
{
    const int cx = chunkCell(point.x);
    const int cz = chunkCell(point.z);
    // A laid-out grid keeps each chunk at its cell's place; every tree and
    // plant asks, so the walk below is only for a list laid out otherwise.
    const int laidOut = cx * terrain::CHUNKS_PER_SIDE + cz;
    if (m_aChunks.size() == terrain::CHUNK_COUNT && cx >= 0 && cz >= 0 && cx < terrain::CHUNKS_PER_SIDE &&
        cz < terrain::CHUNKS_PER_SIDE && m_aChunks[laidOut].m_iCellX == cx && m_aChunks[laidOut].m_iCellZ == cz)
        return laidOut;
    for (int n = 0; n < m_aChunks.size(); ++n) {
        if (m_aChunks[n].m_iCellX == cx && m_aChunks[n].m_iCellZ == cz) return n;
    }
    return -1;
}

void worldState::getNeighbourChunks(const vec3& point, int* indexes, int* count) const
{
    *count = 0;
    const int cx = chunkCell(point.x);
    const int cz = chunkCell(point.z);
    if (cx == -2 || cz == -2) return;
    for (int n = 0; n < m_aChunks.size() && *count < 9; ++n) {
        const terrainChunk& c = m_aChunks[n];
        if (std::abs(c.m_iCellX - cx) <= 1 && std::abs(c.m_iCellZ - cz) <= 1) indexes[(*count)++] = n;
    }
}

/*
 * Turns the pointer's screen position into a segment through the view and finds where it meets the
 * ground. updateMouseRay unprojects the pointer and hands the segment to rayHitsTerrain, which
 * orders the drawn chunks by the distance to their boxes and tests the triangles of one chunk
 * after another until one is hit. The results stay in the map's mouse fields, so the ray has to be
 * updated before anything is picked with them.
 */
#include "world/placement/pointer_ray.h"

#include <algorithm>
#include <vector>

#include "core/geometry.h"
#include "world/map_view.h"
#include "world/terrain/ray_tests.h"
#include "world/world_seams.h"

namespace {

constexpr int kCellsPerChunk = terrain::GRID_CELLS / terrain::CHUNKS_PER_SIDE;

// First grid vertex of a chunk along one axis; -1 when the cell is off the map.
int firstVertex(int cell)
{
    if (cell < 0 || cell >= terrain::CHUNKS_PER_SIDE) return -1;
    return cell * kCellsPerChunk;
}

const vec3& vertexAt(const uiMapView& world, int i, int j)
{
    return world.m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition;
}

bool strictlyInside(const vec3& p, const vec3& lo, const vec3& hi)
{
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
}

// The chunk's cells as two triangles each, split like the height lookup.
bool nearestHitInChunk(const uiMapView& world, int chunk, const vec3& a, const vec3& b, vec3* hit)
{
    const int i0 = firstVertex(world.m_aChunks[chunk].m_iCellX);
    const int j0 = firstVertex(world.m_aChunks[chunk].m_iCellZ);
    if (i0 < 0 || j0 < 0) return false;
    bool found = false;
    float best = 0.0f;
    const auto test = [&](const vec3& p0, const vec3& p1, const vec3& p2) {
        triangle tri;
        tri.p0 = &p0;
        tri.p1 = &p1;
        tri.p2 = &p2;
        tri.computeNormal();
        vec3 at;
        if (!rayHitsTriangle(tri, a, b, &at)) return;
        const float d = at.distance(a);
        if (!found || d < best) {
            found = true;
            best = d;
            *hit = at;
        }
    };
    // The loops count cells, so the last one reads vertices at i0 + kCellsPerChunk, which the
    // neighbouring chunk starts with.
    for (int i = i0; i < i0 + kCellsPerChunk; ++i) {
        for (int j = j0; j < j0 + kCellsPerChunk; ++j) {
            const vec3& c00 = vertexAt(world, i, j);
            const vec3& c01 = vertexAt(world, i, j + 1);
            const vec3& c10 = vertexAt(world, i + 1, j);
            const vec3& c11 = vertexAt(world, i + 1, j + 1);
            // Both triangles share the diagonal from c00 to c11 and list their corners with the
            // same winding, so their normals face the same side.
            test(c00, c11, c10);
            test(c11, c00, c01);
        }
    }
    return found;
}

} // namespace

// The box is only as good as the stored height bounds: ground raised above m_flMaxHeight could be
// missed by the pointer, so height edits must refresh them.
void chunkGroundBox(const uiMapView& world, int chunk, vec3* boxMin, vec3* boxMax)
{
    // The heights measured when the ground was laid or last reshaped: going
    // over the chunk's vertices again on every pointer move cost more than
    // the rest of the frame.
    const terrainChunk& c = world.m_aChunks[chunk];
    const float x0 = terrain::GRID_ORIGIN + c.m_iCellX * terrain::CHUNK_SIZE;
    const float z0 = terrain::GRID_ORIGIN + c.m_iCellZ * terrain::CHUNK_SIZE;
    *boxMin = vec3(x0, c.m_flMinHeight, z0);
    *boxMax = vec3(x0 + terrain::CHUNK_SIZE, c.m_flMaxHeight, z0 + terrain::CHUNK_SIZE);
}

bool rayHitsTerrain(const uiMapView& world, const vec3& a, const vec3& b, vec3* hit)
{
    if (!world.m_pTerrain) return false;
    drawSeam& drawn = world.m_seams.draw();
    std::vector<std::pair<float, int>> candidates;
    for (int n = 0; n < world.m_aChunks.size(); ++n) {
        if (!drawn.isChunkVisible(n)) continue;
        vec3 lo, hi;
        chunkGroundBox(world, n, &lo, &hi);
        float distance = 0.0f;
        if (rayHitsBox(lo, hi, a, b, &distance))
            candidates.emplace_back(distance, n);
        else if (strictlyInside(a, lo, hi))
            candidates.emplace_back(0.0f, n);
    }
    // The chunks' squares do not overlap, so the first chunk in this order that reports a hit
    // holds the nearest one.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& candidate : candidates)
        if (nearestHitInChunk(world, candidate.second, a, b, hit)) return true;
    return false;
}

void uiMapView::updateMouseRay(const vec2& pointer)
{
    const vec2 screen = m_pInput->screenSize();
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return;
    // Pointer y grows downward and is flipped here: on an 800 by 600 screen, (200, 150) becomes
    // (-0.5, 0.5).
    m_vMouseNdc = vec3(2.0f * pointer.x / screen.x - 1.0f, 2.0f * (screen.y - pointer.y) / screen.y - 1.0f, 1.0f);
    const vec3 a = unprojectPoint(vec3(m_vMouseNdc.x, m_vMouseNdc.y, 0.0f), m_matViewProj);
    const vec3 b = unprojectPoint(m_vMouseNdc, m_matViewProj);
    // A level ray never reaches the ground either, and would divide by zero.
    if (!(b.y < a.y)) {
        m_bMouseRayUp = true;
        return;
    }
    m_bMouseRayUp = false;
    // This is the crossing with the plane y = 0, whatever the terrain's height: from a.y = 100 to
    // b.y = -300 the factor is 0.25.
    m_vMouseTerrainPos = a + (b - a) * (-a.y / (b.y - a.y));
    vec3 hit;
    // On a miss m_vIP keeps the last ground point that was hit.
    if (rayHitsTerrain(*this, a, b, &hit)) m_vIP = hit;
}

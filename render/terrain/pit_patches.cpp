/*
 * Turns a pit's position and heading into a run of patch records, one per terrain cell the pit
 * touches, and later deepens or removes that run. Digging finds the outline, collects the cells,
 * marks the vertices inside as hole and appends the records. Pits refer to their records by first
 * index and count, so the table stays gap-free and each removal has to be announced to the pits.
 * Changes to the table or the vertices are sent on to the GPU copies.
 */
#include "render/terrain/pit_patches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/model.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/base.h"
#include "world/map_view.h"
#include "world/placement/site_preparation.h"
#include "world/world_seams.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292519943295f;

// Row r runs along world x and column c along world z.
struct cell {
    int r, c;
};

// The hole model's bounding rectangle turned and placed: the pit's outline.
chunk_array<vec3> pitOutline(const uiMapView& w, const vec3& position, float angleDegrees)
{
    // Returned empty when the model is absent or has no vertices, which digTerrainPit takes as
    // nothing to dig.
    chunk_array<vec3> outline;
    const model* hole = w.getModel(w.m_assets.getModelIndex(str("pit_hole.tst")));
    if (!hole || hole->m_aVertices.isEmpty()) return outline;
    vec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (const modelVertex& v : hole->m_aVertices) {
        lo = vec2(std::min(lo.x, v.position.x), std::min(lo.y, v.position.z));
        hi = vec2(std::max(hi.x, v.position.x), std::max(hi.y, v.position.z));
    }
    mat4 placed;
    placed.setTransform(position, vec3(0.0f, angleDegrees, 0.0f));
    // The corners go around the rectangle, so neighbours in the list form its sides, as the
    // polygon tests need.
    for (const vec2& corner : {vec2(hi.x, lo.y), vec2(hi.x, hi.y), vec2(lo.x, hi.y), vec2(lo.x, lo.y)})
        outline.push(placed.transformPoint(vec3(corner.x, 0.0f, corner.y)));
    return outline;
}

// Flooring keeps negative coordinates in the right cell: half a cell below zero gives -1 + 512 =
// 511, where truncation would give 512.
int cellIndex(float coordinate) { return static_cast<int>(std::floor(coordinate / terrain::CELL_SIZE)) + 512; }

// Dropping the height makes the outline tests purely horizontal, whatever the slope.
vec3 flat(const vec3& p) { return vec3(p.x, 0.0f, p.z); }

// The cells under the outline, rows outer: a corner strictly inside it or an
// edge of the cell crossing it. Only cells of the grid are examined.
std::vector<cell> cellsUnder(const uiMapView& w, const chunk_array<vec3>& outline)
{
    std::vector<cell> cells;
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    for (const vec3& p : outline)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    const int last = terrain::GRID_CELLS - 1;
    // The range is widened a little and then clamped to the grid, which also keeps r + 1 and c + 1
    // on existing vertices. An outline wholly off the grid yields an empty range. The outline must
    // have points, or the 1e30 start values would be converted to int.
    const int r0 = std::max(0, cellIndex(x0) - 1),
              r1 = std::min(last, static_cast<int>(std::ceil(x1 / terrain::CELL_SIZE)) + 512);
    const int c0 = std::max(0, cellIndex(z0) - 1),
              c1 = std::min(last, static_cast<int>(std::ceil(z1 / terrain::CELL_SIZE)) + 512);
    const auto at = [&](int r, int c) { return flat(w.m_pTerrain[terrain::vertexIndex(r, c)].m_vPosition); };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const vec3 a = at(r, c), b = at(r + 1, c + 1), cc = at(r + 1, c), d = at(r, c + 1);
            const bool inside = pointInConvexPolygon(a, outline) || pointInConvexPolygon(b, outline) ||
                                pointInConvexPolygon(cc, outline) || pointInConvexPolygon(d, outline);
            const bool crossing = segmentCrossesPolygon(a, b, outline) || segmentCrossesPolygon(b, cc, outline) ||
                                  segmentCrossesPolygon(cc, d, outline) || segmentCrossesPolygon(a, d, outline);
            if (inside || crossing) cells.push_back({r, c});
        }
    return cells;
}

// Changes the vertex and its elevation texel together so that the two cannot disagree.
void setPitHole(uiMapView& w, int vertex, float hole)
{
    w.m_pTerrain[vertex].m_flPitHole = hole;
    sendElevationTexel(w, vertex);
}

void uploadRecords(uiMapView& w, int first, int count)
{
    // An empty run returns before the change counter moves, so a caller that alters the ground
    // without uploading must count it itself.
    if (count <= 0) return;
    ++w.m_iGroundChanges;
    w.m_seams.gpu().bufferSubData(w.m_iPitPatchVBO, static_cast<size_t>(first) * sizeof(pitPatch),
                                  static_cast<size_t>(count) * sizeof(pitPatch), &w.aTextureMapRecords[first]);
}

// Holds a run of the table that lies inside the records in use.
bool validRun(const uiMapView& w, int first, int count)
{
    return first >= 0 && count >= 0 && first + count <= w.m_iTextureMapRecords;
}

} // namespace

int digTerrainPit(uiMapView& w, const vec3& position, float angleDegrees)
{
    if (!w.m_pTerrain) return 0;
    const chunk_array<vec3> outline = pitOutline(w, position, angleDegrees);
    if (outline.size() < 4) return 0;
    const std::vector<cell> cells = cellsUnder(w, outline);
    const int count = static_cast<int>(cells.size());
    // Checked before anything is marked, so a refused pit leaves no trace. With 990 records in
    // use, a pit of 12 cells would need 1002 and is turned down.
    if (w.m_iTextureMapRecords + count > PIT_PATCH_CAPACITY) {
        logLine("WARNING: the pit at (%.1f, %.1f) needs %d ground patches and only %d of %d are free; it is not dug",
                position.x, position.z, count, PIT_PATCH_CAPACITY - w.m_iTextureMapRecords, PIT_PATCH_CAPACITY);
        return 0;
    }
    for (const cell& k : cells) {
        // This order is also the one stored in m_aiVertices; it puts the diagonally opposite
        // corner second.
        const int vertices[4] = {terrain::vertexIndex(k.r, k.c), terrain::vertexIndex(k.r + 1, k.c + 1),
                                 terrain::vertexIndex(k.r + 1, k.c), terrain::vertexIndex(k.r, k.c + 1)};
        for (int v : vertices)
            if (pointInConvexPolygon(flat(w.m_pTerrain[v].m_vPosition), outline)) setPitHole(w, v, 1.0f);
        const vec3& corner = w.m_pTerrain[vertices[0]].m_vPosition;
        pitPatch& p = w.aTextureMapRecords[w.m_iTextureMapRecords];
        // The slot may still hold a removed pit's record. Clearing it also sets the amount to 0,
        // so the patch starts undug until setPitPatchAmount is called.
        p = pitPatch{};
        p.m_aCorner[0] = corner.x;
        p.m_aCorner[1] = corner.z;
        // Normals in the order the record keeps them: (r, c), (r, c+1), (r+1, c+1), (r+1, c).
        const int around[4] = {vertices[0], vertices[3], vertices[1], vertices[2]};
        for (int i = 0; i < 4; ++i) p.m_aNormals[i] = w.m_pTerrain[around[i]].m_vNormal;
        p.m_flAngle = angleDegrees * DEGREES_TO_RADIANS;
        p.m_aTexOffset[0] = position.x - corner.x;
        p.m_aTexOffset[1] = position.z - corner.z;
        std::copy(std::begin(vertices), std::end(vertices), p.m_aiVertices);
        uploadRecords(w, w.m_iTextureMapRecords, 1);
        ++w.m_iTextureMapRecords;
    }
    return count;
}

void setPitPatchAmount(uiMapView& w, int first, int count, float amount)
{
    if (!validRun(w, first, count)) return;
    for (int i = first; i < first + count; ++i) w.aTextureMapRecords[i].m_flAmount = amount;
    uploadRecords(w, first, count);
}

void removePitPatches(uiMapView& w, int first, int count)
{
    if (!validRun(w, first, count) || count == 0) return;
    // Must happen before the records move down, since the vertex numbers are read from the run
    // being removed.
    if (w.m_pTerrain)
        for (int i = first; i < first + count; ++i)
            for (int v : w.aTextureMapRecords[i].m_aiVertices)
                if (v >= 0 && v < terrain::VERTEX_COUNT) setPitHole(w, v, 0.0f);
    // Counted here because removing the last run leaves nothing to upload.
    ++w.m_iGroundChanges;
    w.m_iTextureMapRecords -= count;
    // Going upwards reads each record before it is overwritten. With 20 records, removing 3 from
    // index 5 moves 8 to 19 down to 5 to 16, and those 12 are uploaded.
    for (int i = first; i < w.m_iTextureMapRecords; ++i) w.aTextureMapRecords[i] = w.aTextureMapRecords[i + count];
    uploadRecords(w, first, w.m_iTextureMapRecords - first);
    // Told after the move, so the table already has its new layout when a pit adjusts its first
    // index.
    for (ent::base* b : w.m_aBuildings)
        if (b && b->isPit()) b->onPitPatchesRemoved(first, count);
}

void uiMapView::digPit(const vec3& position, float headingDegrees, int& first, int& count)
{
    // Read before digging, which advances the total. If the dig is refused, count is 0 and later
    // depth or removal calls for that run change nothing.
    first = m_iTextureMapRecords;
    count = digTerrainPit(*this, position, headingDegrees);
}

void uiMapView::setPitDepth(int first, int count, float depth) { setPitPatchAmount(*this, first, count, depth); }

void uiMapView::removePit(int first, int count) { removePitPatches(*this, first, count); }

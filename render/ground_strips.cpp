/*
 * Keeps the ground outlines claimed by buildings and by the placement ghost, both as vertex runs
 * to draw and as polygons to test for collisions. A run is appended at its buffer's vertex
 * counter, and the record remembers its place in the first-vertex and count lists. The buildings'
 * buffer is repacked when it fills up, while the ghost's is emptied and written anew by
 * setGhostSpace. isGhostBlocked then tests the ghost's stored outlines against the claimed ground,
 * the fences and the edge of the buildable square.
 */
#include "render/ground_strips.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "buildings/building.h"
#include "core/geometry.h"
#include "core/log.h"
#include "world/map_view.h"
#include "world/nav/nav_graph.h"
#include "world/world_seams.h"

namespace {

// Polygons are copied to the buffer as raw memory, so padding in vec3 would shift every vertex
// after the first.
static_assert(sizeof(vec3) == 12, "strip vertices are three floats");

// The buildable square runs from -5000 to 5000 on both x and z.
constexpr float kBuildableHalfSide = 5000.0f;

// One strip buffer with its vertex counter and the first-vertex and count
// lists of both kinds; the buildings' and the ghost's share the handling.
struct stripBuffer {
    uint32_t m_iBuffer;
    int m_iCapacity;
    // The counter and the lists are references into the world, so a stripBuffer can be made on the
    // spot and thrown away while its changes stay.
    int& m_iVertices;
    chunk_array<int>& m_aGroundFirst;
    chunk_array<int>& m_aGroundCount;
    chunk_array<int>& m_aPathFirst;
    chunk_array<int>& m_aPathCount;

    chunk_array<int>& firsts(bool path) { return path ? m_aPathFirst : m_aGroundFirst; }
    chunk_array<int>& counts(bool path) { return path ? m_aPathCount : m_aGroundCount; }
};

stripBuffer buildingStrips(uiMapView& world)
{
    return {world.m_iGroundStripVBO,   kGroundStripCapacity,    world.m_iGroundStripVertices, world.m_aGroundStripFirst,
            world.m_aGroundStripCount, world.m_aPathStripFirst, world.m_aPathStripCount};
}

stripBuffer ghostStrips(uiMapView& world)
{
    return {world.m_iGhostStripVBO,         kGhostStripCapacity,
            world.m_iGhostStripVertices,    world.m_aGhostGroundStripFirst,
            world.m_aGhostGroundStripCount, world.m_aGhostPathStripFirst,
            world.m_aGhostPathStripCount};
}

// Writes the run at the buffer's counter when the rest of the buffer holds
// it; a run that does not fit keeps its list entries with no vertices, so it
// is not drawn and nothing is written past the end.
bool writeRun(stripBuffer& strips, const occupiedSpace& record, int& first, int& count)
{
    const int n = record.m_aPolygon.size();
    first = strips.m_iVertices;
    count = 0;
    // With room for 100 vertices and the counter at 98, a run of 4 is refused (4 > 2). The counter
    // does not move, so a later run of 2 still fits.
    if (n > strips.m_iCapacity - strips.m_iVertices) return false;
    const size_t stride = sizeof(vec3);
    seams::gpu().bufferSubData(strips.m_iBuffer, static_cast<size_t>(first) * stride, static_cast<size_t>(n) * stride,
                               record.m_aPolygon.data());
    count = n;
    strips.m_iVertices += n;
    return true;
}

bool appendRun(stripBuffer& strips, occupiedSpace& record)
{
    chunk_array<int>& firsts = strips.firsts(record.m_bPath);
    chunk_array<int>& counts = strips.counts(record.m_bPath);
    // Taken before the push, so it is the index of the entry about to be added. The entry is added
    // even when the run did not fit, which keeps indices and lists in step and gives a repack a
    // place to fill in.
    record.m_iStripIndex = firsts.size();
    int first = 0, count = 0;
    const bool written = writeRun(strips, record, first, count);
    firsts.push(first);
    counts.push(count);
    return written;
}

// The buildings' runs are written once and removed records leave theirs
// behind; when the buffer is full, every record's run is written again from
// the start, which takes that space back.
void repackBuildingStrips(uiMapView& world)
{
    stripBuffer strips = buildingStrips(world);
    strips.m_iVertices = 0;
    for (const occupiedSpace& record : world.m_aOccupiedSpace) {
        chunk_array<int>& firsts = strips.firsts(record.m_bPath);
        chunk_array<int>& counts = strips.counts(record.m_bPath);
        const int k = record.m_iStripIndex;
        // A record without valid list entries has no run to rewrite and is passed over.
        if (k < 0 || k >= firsts.size() || k >= counts.size()) continue;
        // Writes into the existing entries, so every record keeps its strip index while its first
        // vertex moves.
        writeRun(strips, record, firsts[k], counts[k]);
    }
}

chunk_array<vec3> liftedOnto(const uiMapView& world, const chunk_array<vec3>& outline, bool withFloors)
{
    chunk_array<vec3> lifted = outline;
    // Ground below zero is raised to zero: a height of -3 gives 0, one of 7 stays 7. The caller's
    // outline is left as it was.
    for (vec3& p : lifted) p.y = std::max(0.0f, world.getTerrainHeight(p, withFloors));
    return lifted;
}

void addGhostOutlines(uiMapView& world, ent::base* ghost, const outlineList& outlines, bool path)
{
    // One line a run: a ghost too large for its buffer would log on every move.
    static bool warned = false;
    for (const chunk_array<vec3>& outline : outlines) {
        occupiedSpace record;
        record.m_aPolygon = liftedOnto(world, outline, false);
        record.m_pOwner = ghost;
        record.m_bPath = path;
        stripBuffer strips = ghostStrips(world);
        if (!appendRun(strips, record) && !warned) {
            warned = true;
            logLine("WARNING: the ghost's outlines exceed its strip buffer; the rest are not drawn");
        }
        // Stored whether or not its vertices fitted: an outline too large to draw must still block
        // the placement.
        world.m_aGhostOutlines.push(record);
    }
}

bool separatedByEdgesOf(const chunk_array<vec3>& edges, const chunk_array<vec3>& a, const chunk_array<vec3>& b)
{
    const int n = edges.size();
    for (int i = 0; i < n; ++i) {
        const vec3& p = edges[i];
        const vec3& q = edges[(i + 1) % n];
        // The edge turned by a quarter in the ground plane: an edge along x of length 4 gives the
        // axis (0, -4). Its length does not matter, as projections are only compared with each
        // other.
        const vec2 axis(q.z - p.z, p.x - q.x);
        // Two equal points give no direction. On a zero axis everything projects to 0, the ranges
        // would not overlap, and the outlines would be called separate for no reason.
        if (axis.x == 0.0f && axis.y == 0.0f) continue;
        if (!projectionsOverlap(a, b, axis)) return true;
    }
    return false;
}

// A fence claims the segment between its two ends.
chunk_array<vec3> fenceSegment(ent::base& fence)
{
    chunk_array<vec3> segment;
    segment.push(fence.m_vPos);
    // Starts at the fence's own position, so the segment shrinks to a point if chainEnd leaves it
    // alone.
    vec3 end = fence.m_vPos;
    seams::kinds().chainEnd(&fence, end);
    segment.push(end);
    return segment;
}

} // namespace

void addGroundStrips(ent::building& building)
{
    if (gpWorld) gpWorld->claimGround(building);
}

void setGhostSpace(uiMapView& world, ent::base* ghost, const outlineList& ground, const outlineList& path)
{
    // The outlines, all four lists and the counter have to be reset together; a list left over
    // would point at vertices the new ghost overwrites.
    world.m_aGhostOutlines.clear();
    world.m_aGhostGroundStripFirst.clear();
    world.m_aGhostGroundStripCount.clear();
    world.m_aGhostPathStripFirst.clear();
    world.m_aGhostPathStripCount.clear();
    world.m_iGhostStripVertices = 0;
    addGhostOutlines(world, ghost, ground, false);
    addGhostOutlines(world, ghost, path, true);
}

// With no outlines given, only the clearing in setGhostSpace takes effect.
void clearGhostSpace(uiMapView& world) { setGhostSpace(world, nullptr, {}, {}); }

bool projectionsOverlap(const chunk_array<vec3>& a, const chunk_array<vec3>& b, const vec2& axis)
{
    const auto range = [&axis](const chunk_array<vec3>& outline, float& lo, float& hi) {
        // Starting from an inverted range means an empty outline overlaps nothing.
        lo = std::numeric_limits<float>::infinity();
        hi = -lo;
        for (const vec3& p : outline) {
            const float d = p.x * axis.x + p.z * axis.y;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    };
    float loA, hiA, loB, hiB;
    range(a, loA, hiA);
    range(b, loB, hiB);
    // Strict on both sides, so neighbours that merely touch are allowed: 0 to 4 and 4 to 9 do not
    // overlap. A fence seen end on, as the single value 3, does overlap 0 to 9.
    return hiA > loB && loA < hiB;
}

bool outlinesOverlap(const chunk_array<vec3>& a, const chunk_array<vec3>& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    // One separating axis from either outline proves them apart. This is exact for convex
    // outlines; a concave one can count as hit where the other only lies in its hollow.
    return !separatedByEdgesOf(a, a, b) && !separatedByEdgesOf(b, a, b);
}

bool outlineHitsOccupiedSpace(const uiMapView& world, const chunk_array<vec3>& outline, bool path,
                              const ent::base* owner)
{
    for (const occupiedSpace& record : world.m_aOccupiedSpace) {
        // Paths may cross other paths, and an owner never blocks itself. A null owner excuses no
        // record.
        if ((path && record.m_bPath) || (owner && record.m_pOwner == owner)) continue;
        if (outlinesOverlap(record.m_aPolygon, outline)) return true;
    }
    for (ent::base* e : world.m_aBuildings) {
        // Fences are tested from the building list, as segments, and they block paths as well as
        // ground.
        if (!e || e == owner || !e->isFence()) continue;
        if (outlinesOverlap(fenceSegment(*e), outline)) return true;
    }
    return false;
}

bool outlineLeavesBuildableSquare(const chunk_array<vec3>& outline)
{
    if (outline.isEmpty()) return false;
    const float s = kBuildableHalfSide;
    const vec3 corners[4] = {vec3(-s, 0, -s), vec3(s, 0, -s), vec3(s, 0, s), vec3(-s, 0, s)};
    for (int i = 0; i < 4; ++i)
        if (segmentCrossesPolygon(corners[i], corners[(i + 1) % 4], outline)) return true;
    // Crossing no side, the outline lies wholly inside or wholly outside.
    const vec3& p = outline[0];
    // One point is therefore enough to tell which: with x at 5200 the outline is outside.
    return std::abs(p.x) > s || std::abs(p.z) > s;
}

void uiMapView::hideClaimedGround(const occupiedSpace& record)
{
    ++m_iGroundChanges;
    const int k = record.m_iStripIndex;
    stripBuffer strips = buildingStrips(*this);
    chunk_array<int>& firsts = strips.firsts(record.m_bPath);
    chunk_array<int>& counts = strips.counts(record.m_bPath);
    // Only the list entries go, and those behind k move down by one. The vertices stay in the
    // buffer, undrawn, until a repack takes their space back.
    if (k >= 0 && k < firsts.size() && k < counts.size()) {
        firsts.erase(k, 1);
        counts.erase(k, 1);
    }
}

void uiMapView::showClaimedGround(occupiedSpace& record)
{
    ++m_iGroundChanges;
    stripBuffer strips = buildingStrips(*this);
    if (appendRun(strips, record)) return;
    // The repack walks m_aOccupiedSpace, so the record must already be in it to get its vertices.
    // If its count is still 0 afterwards, the outlines are too many even without gaps.
    repackBuildingStrips(*this);
    if (strips.counts(record.m_bPath)[record.m_iStripIndex] == 0 && !record.m_aPolygon.isEmpty())
        logLine("WARNING: the ground strip buffer is full; an outline of %s is not drawn",
                record.m_pOwner ? record.m_pOwner->m_sTypeName.c_str() : "nothing");
}

void uiMapView::rebuildGroundStrips(ent::base* ghost)
{
    ++m_iGroundChanges;
    outlineList ground, path;
    // Without a ghost, or with one that is no building, both lists stay empty and the old ghost's
    // outlines are cleared.
    if (ghost && ghost->isBuilding()) {
        auto* b = static_cast<ent::building*>(ghost);
        ground = b->getGroundOutlines();
        path = b->getPathOutlines();
    }
    setGhostSpace(*this, ghost, ground, path);
}

bool uiMapView::isGhostBlocked()
{
    // Tests the outlines as last stored, so rebuildGroundStrips has to run after the ghost moves
    // and before this is asked.
    for (const occupiedSpace& record : m_aGhostOutlines)
        if (outlineLeavesBuildableSquare(record.m_aPolygon) ||
            outlineHitsOccupiedSpace(*this, record.m_aPolygon, record.m_bPath, record.m_pOwner))
            return true;
    return false;
}

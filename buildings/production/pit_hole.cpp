/*
 * Ties a run of terrain patches to a pit's dig depth and tells how low the floor lies at a point.
 * The run must be dug before a depth is applied, and its start index has to be shifted whenever
 * another run leaves the shared table. The floor is found on the triangles of the first part's
 * snow list, so it needs that list attached.
 */
#include "buildings/production/pit_hole.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "buildings/building_floors.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "world/terrain/pit_runs.h"
#include "world/world_state.h"

namespace {

// Whether (x, z) lies in the triangle a, b, c of the ground plane, edges
// included.
bool insideGroundTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c)
{
    // The sign tells on which side of an edge q lies. For a (0,0), b (4,0), c (0,4) the point
    // (1,1) gives 4, 8 and 4, all one sign, so it is inside; (5,1) gives 4 and -8 for the first
    // two edges, so it is outside. Either winding works, as only mixed signs refuse.
    const auto side = [](const vec3& from, const vec3& to, const vec3& q) {
        return (to.x - from.x) * (q.z - from.z) - (to.z - from.z) * (q.x - from.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

// The points stay with the world's assets and are only lent; a negative or unknown list index
// gives null.
const chunk_array<vec3>* pointsOf(int list)
{
    if (!gpWorld) return nullptr;
    const auto& lists = gpWorld->m_assets.m_aPointLists;
    if (list < 0 || list >= lists.size() || !lists[list]) return nullptr;
    return &lists[list]->m_aPoints;
}

} // namespace

void pitHole::dig(const ent::building& b)
{
    int first = 0, count = 0;
    digPitRun(b.m_vPos, b.m_flAngle, first, count);
    m_iFirstTerrainRecord = first;
    m_iTerrainRecordCount = count;
    // The new run holds no depth yet.
    m_flAppliedPitDepth = 0.0f;
}

void pitHole::apply(float depth)
{
    // Right after dig a depth of 0 needs no write, while a loaded 0.4 differs from the reset value
    // and is written.
    if (depth == m_flAppliedPitDepth) return;
    setPitRunDepth(m_iFirstTerrainRecord, m_iTerrainRecordCount, depth);
    m_flAppliedPitDepth = depth;
}

void pitHole::fill()
{
    // Clearing the count below makes a second fill do nothing, so the run is never given back
    // twice.
    if (m_iTerrainRecordCount > 0) removePitRun(m_iFirstTerrainRecord, m_iTerrainRecordCount);
    m_iFirstTerrainRecord = 0;
    m_iTerrainRecordCount = 0;
}

void pitHole::onPatchesRemoved(int first, int count)
{
    // With this run starting at 40, removing 8 patches at 16 moves it to 32; a run that lies
    // before the removed one stays.
    if (m_iTerrainRecordCount > 0 && m_iFirstTerrainRecord > first) m_iFirstTerrainRecord -= count;
}

float pitHole::checkedDepth(const ent::building& b, float depth)
{
    if (depth >= 0.0f && depth <= 1.0f) return depth;
    // NaN and infinities become 0, while a finite 1.5 becomes 1.
    const float clamped = std::isfinite(depth) ? std::clamp(depth, 0.0f, 1.0f) : 0.0f;
    logLine("WARNING: %s: pit depth %g is outside 0..1; %g is used", b.className(), static_cast<double>(depth),
            static_cast<double>(clamped));
    return clamped;
}

float pitHole::floorHeight(ent::building& b, const vec3& point) const
{
    vec2 lo, hi;
    // A cheap refusal before the triangle walk; the y of these ground bounds is compared with the
    // world's z. When the building gives no bounds, the triangles alone decide.
    if (b.getFloorBounds(lo, hi) && (point.x < lo.x || point.x > hi.x || point.z < lo.y || point.z > hi.y))
        return NO_FLOOR_HEIGHT;
    if (b.m_aParts.isEmpty()) return NO_FLOOR_HEIGHT;
    const buildingPart& part = *b.m_aParts[0];
    const chunk_array<vec3>* triangles = pointsOf(part.m_iSnowList);
    if (!triangles) return NO_FLOOR_HEIGHT;
    const vec3 local = part.m_matInverse.transformPoint(point);
    // Every three points form one triangle in the part's frame, and leftover points are ignored.
    // Height plays no part in the test; at a depth of 0.5 a hit gives -5.
    for (int i = 0; i + 2 < triangles->size(); i += 3)
        if (insideGroundTriangle(local, (*triangles)[i], (*triangles)[i + 1], (*triangles)[i + 2]))
            return -FULL_DEPTH_DROP * m_flPitDepth;
    return NO_FLOOR_HEIGHT;
}

int pitHole::snowList(const ent::building& b) { return b.m_aParts.isEmpty() ? -1 : b.m_aParts[0]->m_iSnowList; }

void pitHole::attachSnowBlock(ent::building& b)
{
    if (b.m_aParts.isEmpty() || !gpWorld) return;
    b.m_aParts[0]->m_iSnowList = gpWorld->findPointListIndex(str("pit_hole.snowblock"));
}

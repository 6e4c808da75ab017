/*
 * Places a building at a river bank and replaces stretches of bank wall with the building's own
 * opening. nearestFlow finds the current that snapToBank uses to choose the mirrored side,
 * openBank makes the opening through the building's matrix, and closeBank queues a new wall for
 * the navigation thread. The caller has to keep the world ends that openBank hands back, because
 * closeBank needs them.
 */
#include "buildings/production/river_bank.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_graph.h"
#include "world/shore_snap.h"
#include "world/world_state.h"

namespace ent {
namespace riverBank {

bool nearestFlow(const chunk_array<vec3>& flows, const vec3& at, vec3& direction)
{
    float nearest = CURRENT_REACH;
    bool found = false;
    const vec2 p(at.x, at.z);
    for (int i = 0; i + 1 < flows.size(); i += 2) {
        const vec3& p0 = flows[i];
        const vec3& p1 = flows[i + 1];
        const float d = closestPointOnSegment(p, vec2(p0.x, p0.z), vec2(p1.x, p1.z));
        if (d >= nearest) continue;
        const vec3 along = p1 - p0;
        const float length = along.length();
        // A segment with both ends in one point has no direction. It is skipped before nearest is
        // lowered, so it cannot hide a farther segment that has one.
        if (!(length > 0.0f)) continue;
        nearest = d;
        direction = along * (1.0f / length);
        found = true;
    }
    return found;
}

placing snapToBank(building& b)
{
    placing result;
    if (!gpWorld) return result;
    result.onWater = snapBuildingToShore(b);
    vec3 flow;
    result.hasCurrent = nearestFlow(gpWorld->m_aRiverFlows, b.m_vPos, flow);
    const float heading = b.m_flAngle * 3.14159265358979f / 180.0f;
    // The dot product of flow and heading decides: at 90 degrees the heading is (1, 0) in x and z,
    // so a flow with positive x mirrors the building. Without a current the building is left
    // unmirrored.
    const bool mirrored = result.hasCurrent && flow.x * std::sin(heading) + flow.z * std::cos(heading) > 0.0f;
    if (mirrored != b.m_bMirrored) {
        b.m_bMirrored = mirrored;
        b.setRotation(b.m_flAngle);
        b.setPosition(b.m_vPos);
    }
    return result;
}

void openBank(building& b, std::initializer_list<vec2> quad, const vec3& localStart, const vec3& localEnd,
              vec3& wallStart, vec3& wallEnd)
{
    wallStart = b.m_matWorld.transformPoint(localStart);
    wallEnd = b.m_matWorld.transformPoint(localEnd);
    chunk_array<vec3> corners;
    for (const vec2& c : quad) corners.push(b.m_matWorld.transformPoint(vec3(c.x, 0.0f, c.y)));
    addNavWall(corners, wallStart, wallEnd, &b);
}

void closeBank(const building& b, const vec3& wallStart, const vec3& wallEnd)
{
    if (!gpWorld) return;
    vec3 a = wallStart;
    vec3 c = wallEnd;
    if (b.m_bMirrored) std::swap(a, c);
    auto* wall = new NavWall(a, c);
    // A shore wall from the start: the navigation thread may read it as soon
    // as it is posted.
    wall->bShore = true;
    NavRequest request;
    request.m_pWallAdd = std::make_unique<wallAddRequest>(wallAddRequest{wall, true});
    {
        // The lock covers only the push, and the recount is requested after the wall is queued.
        const std::lock_guard<std::mutex> lock(gpWorld->m_mtxNavQueue);
        gpWorld->m_qNavRequests.push_back(std::move(request));
    }
    gpWorld->postRecomputeIslandsRequest();
}

float heightAt(const building& b, float x, float z)
{
    return gpWorld ? gpWorld->getTerrainHeight(b.m_matWorld.transformPoint(vec3(x, 0.0f, z)), true) : 0.0f;
}

} // namespace riverBank
} // namespace ent

/*
 * Finds the place and heading of a waterside building on the shore. snapBuildingToShore asks
 * snapToShore, which takes the pointer from the current placement and hands the world's wall
 * copies to snapToShoreWalls; that picks the two nearest long shore walls in the ground plane. The
 * nearest one gives the position, and both can shape the angle.
 */
#include "world/shore_snap.h"

#include <cmath>

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/nav_wall.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace {

vec2 ground(const vec3& p) { return vec2(p.x, p.z); }

// Unit length in the ground plane; a zero vector stays zero.
vec2 unit(const vec2& v)
{
    const float n = v.length();
    return n > 0.0f ? v * (1.0f / n) : v;
}

} // namespace

bool snapToShoreWalls(const chunk_array<NavWall*, 2048>& walls, const vec3& pointer, vec3& result, float& angle)
{
    const vec2 p = ground(pointer);
    const NavWall* nearest = nullptr;
    const NavWall* second = nullptr;
    float nearestDistance = 100.0f;
    float secondDistance = 100.0f;
    vec2 onNearest;
    for (const NavWall* w : walls) {
        if (!w || w->bDeleted || !w->bShore || w->p1.distance(w->p2) < 80.0f) continue;
        vec2 c;
        const float d = closestPointOnSegment(p, ground(w->p1), ground(w->p2), nullptr, &c);
        // The old nearest moves down to second place. Both distances begin at 100, so a wall at
        // 100 or farther never counts.
        if (d < nearestDistance) {
            second = nearest;
            secondDistance = nearestDistance;
            nearest = w;
            nearestDistance = d;
            onNearest = c;
        } else if (d < secondDistance) {
            second = w;
            secondDistance = d;
        }
    }
    if (!nearest) {
        result = pointer;
        angle = 0.0f;
        return false;
    }
    result = vec3(onNearest.x, 0.0f, onNearest.y);
    const vec2 u = ground(nearest->p1 - nearest->p2);
    angle = angleOfVector(u);
    if (second) {
        const float e = std::min(onNearest.distance(ground(nearest->p1)), onNearest.distance(ground(nearest->p2)));
        const float shorter = std::min(nearest->p1.distance(nearest->p2), second->p1.distance(second->p2));
        // The second wall gains weight only within a quarter of the shorter wall's length from an
        // end: with a shorter wall of 200 units, 10 units from the end gives l = 0.2 and w = 0.8,
        // and from 50 units on w is 0.
        const float l = std::min(1.0f, e / (0.25f * shorter));
        const float w = 1.0f - l;
        const vec2 blended = unit(unit(u) + unit(ground(second->p1 - second->p2)) * w);
        if (!std::isnan(blended.x) && !std::isnan(blended.y)) angle = angleOfVector(blended);
    }
    return true;
}

bool snapToShore(vec3& result, float& angle)
{
    // Only a watched world has a pointer to follow.
    const placementState* placing = worldPlacement();
    // Here result is left as it was; only the angle is set.
    if (!placing) {
        angle = 0.0f;
        return false;
    }
    return snapToShoreWalls(gpWorld->m_aWallCopies, placing->m_vMouseTerrainPos, result, angle);
}

bool snapBuildingToShore(ent::building& building)
{
    vec3 point;
    float heading = 0.0f;
    const bool onWater = snapToShore(point, heading);
    building.setRotation(heading);
    building.setPosition(point);
    return onWater;
}

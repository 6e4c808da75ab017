#include "world/placement/placement_geometry.h"

#include <cmath>
#include <mutex>

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/nav_wall.h"
#include "world/map_view.h"

namespace {

vec2 ground(const vec3& p) { return vec2(p.x, p.z); }

// Unit length in the ground plane; a zero vector stays zero.
vec2 unit(const vec2& v)
{
    const float n = v.length();
    return n > 0.0f ? v * (1.0f / n) : v;
}

} // namespace

vec3 uiMapView::snapToFences(vec3& result, const vec3& point, bool& snapped, ent::base* ignore)
{
    result = point;
    float bestEnd = 1e9f;
    float bestInside = 1e9f;
    const vec2 p = ground(point);
    for (ent::base* e : m_aBuildings) {
        if (e == ignore || !e->isBuilding()) continue;
        for (const fence_section& f : static_cast<ent::building*>(e)->m_aFenceSections) {
            if (f.m_vStart.x == f.m_vEnd.x && f.m_vStart.z == f.m_vEnd.z) continue;
            const vec2 a = ground(f.m_vStart);
            const vec2 b = ground(f.m_vEnd);
            const float d1 = p.distance(a);
            const float d2 = p.distance(b);
            vec2 nearest;
            const float ds = closestPointOnSegment(p, a, b, nullptr, &nearest);
            if (d1 < 10.0f && d1 < bestEnd) {
                result = f.m_vStart;
                snapped = true;
                bestEnd = d1;
            }
            if (d2 < d1 && d2 < 10.0f && d2 < bestEnd) {
                result = f.m_vEnd;
                snapped = true;
                bestEnd = d2;
            }
            if (ds < 10.0f && ds < bestInside && bestEnd > 10.0f) {
                result = vec3(nearest.x, 0.0f, nearest.y);
                snapped = true;
                bestInside = ds;
            }
        }
    }
    result.y = 0.0f;
    return result;
}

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
        const float l = std::min(1.0f, e / (0.25f * shorter));
        const float w = 1.0f - l;
        const vec2 blended = unit(unit(u) + unit(ground(second->p1 - second->p2)) * w);
        if (!std::isnan(blended.x) && !std::isnan(blended.y)) angle = angleOfVector(blended);
    }
    return true;
}

bool snapToShore(vec3& result, float& angle)
{
    return snapToShoreWalls(gpMap->m_aWallCopies, gpMap->m_vMouseTerrainPos, result, angle);
}

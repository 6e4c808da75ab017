/*
 * Moves a ground point to a fence within 10 units, with the ends of fence sections preferred to
 * the points between them.
 */
#include "buildings/building.h"
#include "core/geometry.h"
#include "world/map_view.h"

namespace {

vec2 ground(const vec3& p) { return vec2(p.x, p.z); }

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
            // A section without length has no direction to project onto, so it is left out.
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
            // The second end wins only when it is strictly nearer than the first.
            if (d2 < d1 && d2 < 10.0f && d2 < bestEnd) {
                result = f.m_vEnd;
                snapped = true;
                bestEnd = d2;
            }
            // Used only while no end has been caught. An end found later still replaces this
            // result, because the end tests ignore bestInside.
            if (ds < 10.0f && ds < bestInside && bestEnd > 10.0f) {
                result = vec3(nearest.x, 0.0f, nearest.y);
                snapped = true;
                bestInside = ds;
            }
        }
    }
    // Fence ends carry their own height; the result is always flat.
    result.y = 0.0f;
    return result;
}

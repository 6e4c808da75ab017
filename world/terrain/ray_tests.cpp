/*
 * Finds where a line crosses a plane from the signed distances of its two ends, then checks that
 * point against the shape's borders. The triangle test relies on the stored normal, so
 * computeNormal must run again whenever a corner moves. It writes its point even on a miss, while
 * the box test writes its distance only on a hit.
 */
#include "world/terrain/ray_tests.h"

#include <algorithm>

vec3 cross(const vec3& a, const vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void triangle::computeNormal() { normal = cross(*p0 - *p1, *p0 - *p2).normalized(); }

bool rayHitsTriangle(const triangle& tri, const vec3& start, const vec3& end, vec3* hit)
{
    const vec3& p0 = *tri.p0;
    const vec3& p1 = *tri.p1;
    const vec3& p2 = *tri.p2;
    const vec3& n = tri.normal;
    const float g = (start - p0).dot(n);
    const float h = (end - p0).dot(n);
    if (h == g) {
        // Parallel to the plane (or a degenerate triangle): no crossing point.
        *hit = start;
        return false;
    }
    // Distances of 4 at the start and -4 at the end give t = 0.5; 4 and 2 give t = 2, a point
    // beyond the end.
    const float t = -g / (h - g);
    *hit = start + (end - start) * t;
    // The normal follows the winding of the corners, so these signs agree for either winding; a
    // point on an edge gives 0 and misses.
    return cross(p1 - p0, *hit - p0).dot(n) > 0 && cross(p2 - p1, *hit - p1).dot(n) > 0 &&
           cross(p0 - p2, *hit - p2).dot(n) > 0;
}

namespace {

constexpr float NO_HIT = 1e9f;

// One face of the box: the axis it faces along, the plane's coordinate, and
// the two axes spanning its rectangle.
struct boxFace {
    int axis;
    float plane;
    int u, v;
    bool tried;
};

float component(const vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

bool strictlyBetween(float value, float low, float high) { return low < value && value < high; }

bool insideSpan(const vec3& p, const vec3& a, const vec3& b)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float c = component(p, axis);
        const float lo = std::min(component(a, axis), component(b, axis));
        const float hi = std::max(component(a, axis), component(b, axis));
        // Written as a negated test so that a NaN coordinate counts as outside.
        if (!(c >= lo && c <= hi)) return false;
    }
    return true;
}

} // namespace

bool rayHitsBox(const vec3& m, const vec3& M, const vec3& a, const vec3& b, float* distance)
{
    // A face is tried when an end lies beyond its plane, so a segment wholly inside the box tries
    // none and misses.
    const boxFace faces[5] = {
        {1, M.y, 0, 2, a.y > M.y || b.y > M.y}, {0, M.x, 1, 2, a.x > M.x || b.x > M.x},
        {2, M.z, 1, 0, a.z > M.z || b.z > M.z}, {0, m.x, 1, 2, a.x < m.x || b.x < m.x},
        {2, m.z, 1, 0, a.z < m.z || b.z < m.z},
    };
    float best = NO_HIT;
    float last = NO_HIT;
    vec3 crossing;
    bool lastMissed = false; // the last face's plane runs parallel to the segment
    for (const boxFace& f : faces) {
        if (!f.tried) continue;
        const float dA = component(a, f.axis) - f.plane;
        const float dB = component(b, f.axis) - f.plane;
        lastMissed = dB == dA;
        if (lastMissed) continue;
        const float t = -dA / (dB - dA);
        crossing = a + (b - a) * t;
        if (strictlyBetween(component(crossing, f.u), component(m, f.u), component(M, f.u)) &&
            strictlyBetween(component(crossing, f.v), component(m, f.v), component(M, f.v))) {
            last = a.distance(crossing);
            best = std::min(best, last);
        }
    }
    if (last == NO_HIT || lastMissed || !insideSpan(crossing, a, b)) return false;
    *distance = best;
    return true;
}

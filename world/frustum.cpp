/*
 * Takes clip planes out of a matrix and tests point sets against them, one plane at a time.
 */
#include "world/frustum.h"

bool arePointsInFrustum(const vec3* points, int count, const vec4 planes[6])
{
    for (int p = 0; p < 6; ++p) {
        const vec4& plane = planes[p];
        bool anyInside = false;
        for (int i = 0; i < count && !anyInside; ++i) {
            const vec3& c = points[i];
            anyInside = plane.x * c.x + plane.y * c.y + plane.z * c.z + plane.w > 0.0f;
        }
        // One plane with no point inside settles it, so an empty set is outside. A set that passes
        // may still miss the frustum near its edges, as different points may satisfy different
        // planes.
        if (!anyInside) return false;
    }
    return true;
}

bool isBoxInFrustum(const bounding_volume& volume, const vec4 planes[6])
{
    return arePointsInFrustum(volume.m_aCorners, 8, planes);
}

void extractFrustumPlanes(vec4 planes[6], const mat4& m)
{
    const auto row = [&m](int r) { return vec4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
    const auto add = [](const vec4& a, const vec4& b, float sign) {
        return vec4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
    };
    const vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip x is r0·p and clip w is r3·p, so x < w becomes (r3 - r0)·p > 0.
    planes[0] = add(r3, r0, -1.0f);
    planes[1] = add(r3, r0, 1.0f);
    planes[2] = add(r3, r1, 1.0f);
    planes[3] = add(r3, r1, -1.0f);
    planes[4] = add(r3, r2, -1.0f);
    planes[5] = add(r3, r2, 1.0f);
}

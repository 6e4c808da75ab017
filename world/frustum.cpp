#include "world/frustum.h"

bool isBoxInFrustum(const bounding_volume& volume, const vec4 planes[6]) {
    for (int p = 0; p < 6; ++p) {
        const vec4& plane = planes[p];
        bool anyInside = false;
        for (const vec3& c : volume.m_aCorners) {
            if (plane.x * c.x + plane.y * c.y + plane.z * c.z + plane.w > 0.0f) {
                anyInside = true;
                break;
            }
        }
        if (!anyInside) return false;
    }
    return true;
}

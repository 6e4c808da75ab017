/*
 * Fills column-major GL matrices in place, with element (row r, column c) at index 4c + r. The
 * projections map the near plane to depth -1 and the far plane to 1, so the two must differ.
 */
#include "world/terrain/view_matrices.h"

#include <cmath>

#include "world/terrain/ray_tests.h"

vec3 toVec3(const vec2& point) { return {point.x, 0.0f, point.y}; }

void makeOrtho(mat4* out, const float& left, const float& right, const float& bottom, const float& top,
               const float& nearZ, const float& farZ)
{
    mat4& m = *out;
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (farZ - nearZ);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(farZ + nearZ) / (farZ - nearZ);
}

void makePerspective(mat4* out, const float& fovy, const float& aspect, const float& nearZ, const float& farZ)
{
    mat4& m = *out;
    // A field of view of 90 degrees gives tan(45) = 1, so m[5] is 1; a narrower one makes it
    // larger.
    const float a = std::tan(fovy * 0.5f * static_cast<float>(M_PI) / 180.0f);
    m[0] = 1.0f / (a * aspect);
    m[5] = 1.0f / a;
    m[10] = -(farZ + nearZ) / (farZ - nearZ);
    m[11] = -1.0f;
    m[14] = -2.0f * farZ * nearZ / (farZ - nearZ);
    m[15] = 0.0f;
}

void makeLookAt(mat4* out, const vec3& eye, const vec3& centre, const vec3& up)
{
    const vec3 f = (centre - eye).normalized();
    const vec3 s = cross(f, up).normalized();
    // Already of unit length, since s and f are perpendicular unit vectors.
    const vec3 u = cross(s, f);
    mat4& m = *out;
    const vec3 rows[3] = {s, u, -f};
    for (int r = 0; r < 3; ++r) {
        m[r] = rows[r].x;
        m[4 + r] = rows[r].y;
        m[8 + r] = rows[r].z;
    }
    m[3] = m[7] = m[11] = 0.0f;
    // The translation moves the eye to the origin; all 16 elements are written, so no identity is
    // needed here.
    m[12] = -s.dot(eye);
    m[13] = -u.dot(eye);
    m[14] = f.dot(eye);
    m[15] = 1.0f;
}

/*
 * Converts rotations between quaternions and 4x4 matrices and blends two rotation keys. The two
 * conversions share one element layout, so a sign or index changed in one must be changed in the
 * other.
 */
#include "assets/quaternion.h"

#include <algorithm>
#include <cmath>

namespace {
// Blending angles below acos of this are treated as this one.
constexpr float kMaxKeyDot = 0.9999f;
} // namespace

matrixFloats quatToMatrix(const quaternion& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {1 - 2 * (y * y + z * z),
            2 * (x * y - z * w),
            2 * (x * z + y * w),
            0,
            2 * (x * y + z * w),
            1 - 2 * (x * x + z * z),
            2 * (y * z - x * w),
            0,
            2 * (x * z - y * w),
            2 * (y * z + x * w),
            1 - 2 * (x * x + y * y),
            0,
            0,
            0,
            0,
            1};
}

// Reads elements 0 to 10 and expects a pure rotation without scale. A quarter turn about z has
// m[1] = -1, m[4] = 1 and trace 1, so s = 0.354 and z = w = 0.707. Since q and -q give the same
// matrix, the sign of the original quaternion may not come back.
quaternion quatFromMatrix(const float* m)
{
    quaternion q;
    const float tr = m[0] + m[5] + m[10];
    if (tr > 0) {
        const float s = 0.5f / std::sqrt(tr + 1.0f);
        q.w = 0.25f / s;
        q.x = (m[9] - m[6]) * s;
        q.y = (m[2] - m[8]) * s;
        q.z = (m[4] - m[1]) * s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // With the trace at or below zero, w is at most one half, so the largest diagonal element
        // picks the largest of x, y and z. For a rotation s is then four times that component and
        // at least 2, which keeps the divisions below well away from zero.
        const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
        q.w = (m[9] - m[6]) / s;
        q.x = s / 4;
        q.y = (m[1] + m[4]) / s;
        q.z = (m[2] + m[8]) / s;
    } else if (m[5] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
        q.w = (m[2] - m[8]) / s;
        q.x = (m[1] + m[4]) / s;
        q.y = s / 4;
        q.z = (m[6] + m[9]) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
        q.w = (m[4] - m[1]) / s;
        q.x = (m[2] + m[8]) / s;
        q.y = (m[6] + m[9]) / s;
        q.z = s / 4;
    }
    return q;
}

quaternion slerpKeys(const quaternion& q0, quaternion q1, float g)
{
    const float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // The negated quaternion is the same rotation; without the flip the blend would take the long
    // way round.
    if (d < 0) q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
    // For two equal keys d is 1, but the angle is taken from 0.9999, about 0.0141 radians. At g =
    // 0.5 the result is then the key scaled by about 1.000025, not a division by zero.
    const float cosTheta = std::min(std::fabs(d), kMaxKeyDot);
    const float theta = std::acos(cosTheta);
    const float a = std::sin((1 - g) * theta);
    const float c = std::sin(g * theta);
    // sin theta, in double: near the floor 1 - cos^2 cancels most float bits.
    const float s = static_cast<float>(std::sqrt(1.0 - double(cosTheta) * double(cosTheta)));
    return {(a * q0.x + c * q1.x) / s, (a * q0.y + c * q1.y) / s, (a * q0.z + c * q1.z) / s, (a * q0.w + c * q1.w) / s};
}

#pragma once
// Bone rotations as quaternions and their 4x4 matrices (16 floats, column-major
// like mat4: m[12..14] is the translation).

#include <array>

struct quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

using matrixFloats = std::array<float, 16>;

// The rotation matrix of q, translation zero. q is used as it stands (not
// renormalised), so a blend of two keys scales the matrix slightly.
matrixFloats quatToMatrix(const quaternion& q);

// The inverse of quatToMatrix on the rotation part of m.
quaternion quatFromMatrix(const float* m);

// Spherical blend from q0 (g = 0) to q1 (g = 1) along the shorter arc. Keys
// that are almost equal are blended with a floor on the angle, so the division
// never meets sin 0.
quaternion slerpKeys(const quaternion& q0, quaternion q1, float g);

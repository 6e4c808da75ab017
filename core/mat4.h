#pragma once

#include "core/vec.h"

// A 4x4 transform in column-major order (the OpenGL layout): element 4c + r
// holds row r of column c; the translation is in elements 12, 13, 14.
struct mat4 {
    float m[16];

    mat4(); // identity

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    // Row r of column c.
    float at(int r, int c) const { return m[4 * c + r]; }

    // this x other: a point is transformed by other first, then by this.
    mat4 operator*(const mat4& other) const;
    bool operator==(const mat4& other) const;

    // Rotation and translation with w taken as 1, no perspective divide.
    vec3 transformPoint(const vec3& p) const;
    // The full product with (x, y, z, 1).
    vec4 transform(const vec3& p) const;

    // Rotation R = Rz(az) * Ry(ay) * Rx(ax) from angles in degrees, and the
    // translation; the fourth row is not touched.
    void setTransform(const vec3& position, const vec3& angles);
    void setRotation(float ax, float ay, float az);
    void setTranslation(const vec3& position);

    // Gauss-Jordan with partial pivoting. Only an exact zero pivot counts as
    // singular: then false is returned and the matrix is left as it was.
    bool invert();
};

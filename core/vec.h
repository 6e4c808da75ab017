#pragma once

#include <cmath>

// Small value types of positions, directions, sizes and colours. The ground
// plane is x/z with y as the height; angles are in degrees.

struct vec2 {
    float x = 0, y = 0;

    constexpr vec2() = default;
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}

    vec2 operator+(const vec2& o) const { return {x + o.x, y + o.y}; }
    vec2 operator-(const vec2& o) const { return {x - o.x, y - o.y}; }
    vec2 operator*(float s) const { return {x * s, y * s}; }
    vec2 operator-() const { return {-x, -y}; }
    bool operator==(const vec2& o) const { return x == o.x && y == o.y; }
    // A scalar added to both components.
    vec2 plus(float s) const { return {x + s, y + s}; }
    float dot(const vec2& o) const { return x * o.x + y * o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const vec2& o) const { return (*this - o).length(); }
};

struct vec3 {
    float x = 0, y = 0, z = 0;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit constexpr vec3(const int& v) : x(float(v)), y(float(v)), z(float(v)) {}

    vec3 operator+(const vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    vec3 operator-(const vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    vec3 operator-() const { return negate(); }
    vec3 negate() const { return {-x, -y, -z}; }
    vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    vec3& operator+=(const vec3& o)
    {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    vec3& operator-=(const vec3& o)
    {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    // Exact float equality; a NaN component is never equal.
    bool operator==(const vec3& o) const { return x == o.x && y == o.y && z == o.z; }

    float dot(const vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float distance(const vec3& o) const { return (*this - o).length(); }
    vec2 xz() const { return {x, z}; }

    // A vector of length exactly 0 becomes (0, 0, 0).
    void normalize()
    {
        float l = length();
        if (l == 0) {
            x = y = z = 0;
            return;
        }
        x /= l, y /= l, z /= l;
    }
    vec3 normalized() const
    {
        vec3 v = *this;
        v.normalize();
        return v;
    }

    // Direction on the ground plane, 0 <= h < 360; (0, y, 0) gives 0.
    float getHeading() const
    {
        if (x == 0 && z == 0) return 0;
        float h = static_cast<float>(std::atan2(z, x) * 180.0 / M_PI);
        if (h < 0) h += 360;
        return h >= 360 ? 0 : h;
    }
};

inline vec3 operator*(float s, const vec3& v) { return v * s; }

struct vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr vec4() = default;
    constexpr vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct ivec2 {
    int x = 0, y = 0;
    bool operator==(const ivec2&) const = default;
};

// A rectangle: x, y, width, height.
struct ivec4 {
    int x = 0, y = 0, z = 0, w = 0;
    bool operator==(const ivec4&) const = default;
};

// Colour from 0..255 components; the divisor is 256, so 255 gives 0.99609375.
inline vec3 rgb(int r, int g, int b) { return {r / 256.0f, g / 256.0f, b / 256.0f}; }

inline bool isNan(float v) { return std::isnan(v); }

inline float degToRad(double x) { return static_cast<float>(x * 0.017453292519943295); }

inline float radToDeg(double x) { return static_cast<float>(x * 57.29577951308232); }

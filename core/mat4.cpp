/*
 * Builds, multiplies, applies and inverts column-major transforms. The setters for rotation and
 * translation write different elements, so their order does not matter and setTransform is just
 * the two together. Neither touches elements 3, 7, 11 and 15, which keep what the constructor or a
 * product put there.
 */
#include "core/mat4.h"

#include <algorithm>
#include <cmath>
#include <utility>

mat4::mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

mat4 mat4::operator*(const mat4& other) const
{
    mat4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(r, k) * other.at(k, c);
            result.m[4 * c + r] = sum;
        }
    return result;
}

// Exact comparison: matrices one rounding step apart are unequal, and a NaN element makes a matrix
// unequal even to itself.
bool mat4::operator==(const mat4& other) const { return std::equal(m, m + 16, other.m); }

vec3 mat4::transformPoint(const vec3& p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

vec4 mat4::transform(const vec3& p) const
{
    vec3 xyz = transformPoint(p);
    return {xyz.x, xyz.y, xyz.z, m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

void mat4::setRotation(float ax, float ay, float az)
{
    constexpr float toRadians = static_cast<float>(M_PI / 180.0);
    float cx = std::cos(ax * toRadians), sx = std::sin(ax * toRadians);
    float cy = std::cos(ay * toRadians), sy = std::sin(ay * toRadians);
    float cz = std::cos(az * toRadians), sz = std::sin(az * toRadians);
    // Each group of three is the image of one axis. With az = 90 and the others 0, m[0] is about 0
    // and m[1] is 1, so +x turns to +y.
    m[0] = cy * cz;
    m[1] = cy * sz;
    m[2] = -sy;
    m[4] = sx * sy * cz - cx * sz;
    m[5] = sx * sy * sz + cx * cz;
    m[6] = sx * cy;
    m[8] = cx * sy * cz + sx * sz;
    m[9] = cx * sy * sz - sx * cz;
    m[10] = cx * cy;
}

void mat4::setTranslation(const vec3& position)
{
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
}

void mat4::setTransform(const vec3& position, const vec3& angles)
{
    setRotation(angles.x, angles.y, angles.z);
    setTranslation(position);
}

bool mat4::invert()
{
    // Row i of the work array is column i of the matrix beside row i of the
    // identity; eliminating on the transpose and writing back the same way
    // gives the inverse itself.
    float w[4][8];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            w[i][k] = m[4 * i + k];
            w[i][4 + k] = i == k ? 1.0f : 0.0f;
        }

    // Divides by the pivot, so the caller checks it for zero first.
    auto eliminate = [&](int pivot) {
        for (int r = pivot + 1; r < 4; ++r) {
            float factor = w[r][pivot] / w[pivot][pivot];
            for (int k = pivot; k < 4; ++k) w[r][k] -= factor * w[pivot][k];
            for (int k = 4; k < 8; ++k)
                if (w[pivot][k] != 0) w[r][k] -= factor * w[pivot][k];
        }
    };
    // One bubble pass from the bottom brings the largest entry of the column
    // up to the pivot row; strict comparisons keep the upper row on a tie.
    auto order = [&](int pivot) {
        // Column values 1, 3, 2 from the pivot row down become 3, 1, 2. Whole rows move, so the
        // right half records each swap and the inverse needs no reordering.
        for (int r = 3; r > pivot; --r)
            if (std::fabs(w[r][pivot]) > std::fabs(w[r - 1][pivot])) std::swap(w[r], w[r - 1]);
    };

    for (int pivot = 0; pivot < 3; ++pivot) {
        order(pivot);
        if (w[pivot][pivot] == 0) return false;
        eliminate(pivot);
    }
    if (w[3][3] == 0) return false;

    // Back substitution runs upward: the left half of row r is already clear beside its diagonal,
    // so subtracting the row zeroes column r above it. divisor and factor are copies because the
    // loops overwrite the elements they come from.
    for (int r = 3; r >= 0; --r) {
        float divisor = w[r][r];
        for (int k = 0; k < 8; ++k) w[r][k] /= divisor;
        for (int above = r - 1; above >= 0; --above) {
            float factor = w[above][r];
            for (int k = 0; k < 8; ++k) w[above][k] -= factor * w[r][k];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) m[4 * i + k] = w[i][4 + k];
    return true;
}

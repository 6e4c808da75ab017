/*
 * Pins the geometry helpers used for picking and drawing with small cases whose results can be
 * worked out by hand. The ray tests run from a start to an end point and report a hit point or a
 * distance, the box tests work on corners derived from a minimum and a maximum, and the matrix
 * tests compare with formulas computed separately in double. Many cases sit exactly on an edge or
 * a plane, because that is where the helpers have to pick a side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/bounding_volume.h"
#include "world/frustum.h"
#include "world/terrain/ray_tests.h"
#include "world/terrain/view_matrices.h"

namespace {

TEST(RayHitsTriangle, HitsOnlyStrictlyInsideWhateverTheSegmentsLength)
{
    const vec3 p0(0, 0, 0), p1(10, 0, 0), p2(0, 0, 10);
    // The triangle keeps pointers to its corners, so these must outlive it.
    triangle tri{&p0, &p1, &p2, {}};
    tri.computeNormal();
    // The cross product of the edges (10, 0, 0) and (0, 0, 10) is (0, -100, 0), which normalises
    // to straight down. Rays from above and from below must both hit, so the facing does not
    // matter.
    EXPECT_EQ(tri.normal, vec3(0, -1, 0));

    // The last field is where the line crosses the triangle's plane, and it is expected for misses
    // too. The long edge is x + z = 10, so (6, 6) lies beyond it and (5, 5) on it.
    const struct {
        vec3 start, end;
        bool hit;
        vec3 point;
    } cases[] = {
        {{2, 10, 2}, {2, -10, 2}, true, {2, 0, 2}},     {{2, -10, 2}, {2, 10, 2}, true, {2, 0, 2}}, // from below
        {{0, 10, 0}, {4, -10, 4}, true, {2, 0, 2}},                                                 // slanted
        {{2, 10, 2}, {2, 5, 2}, true, {2, 0, 2}},    // the line goes on past the end
        {{6, 10, 6}, {6, -10, 6}, false, {6, 0, 6}}, // beyond the long edge
        {{5, 10, 0}, {5, -10, 0}, false, {5, 0, 0}}, // on an edge
        {{5, 10, 5}, {5, -10, 5}, false, {5, 0, 5}}, // on the long edge
        {{-1, 10, 2}, {-1, -10, 2}, false, {-1, 0, 2}},
    };
    for (const auto& c : cases) {
        vec3 hit;
        EXPECT_EQ(rayHitsTriangle(tri, c.start, c.end, &hit), c.hit) << c.start.x << ", " << c.start.z;
        EXPECT_NEAR(hit.distance(c.point), 0.0f, 1e-5f);
    }
}

TEST(RayHitsTriangle, ParallelRaysAndFlatTrianglesGiveNoHitAndNoNaN)
{
    const vec3 p0(0, 0, 0), p1(10, 0, 0), p2(0, 0, 10), q(20, 0, 0);
    triangle tri{&p0, &p1, &p2, {}};
    tri.computeNormal();
    triangle flat{&p0, &p1, &q, {}};
    flat.computeNormal();
    // The three corners lie on one line, so the cross product is zero; dividing it by its length
    // would give NaN.
    EXPECT_EQ(flat.normal, vec3(0, 0, 0));

    for (const triangle* t : {&tri, &flat}) {
        vec3 hit(-7, -7, -7);
        // The segment stays at y = 5, parallel to the plane, so there is no crossing to divide
        // out. The hit point may be anything finite.
        EXPECT_FALSE(rayHitsTriangle(*t, vec3(1, 5, 1), vec3(3, 5, 3), &hit));
        EXPECT_TRUE(std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z));
    }
    vec3 hit;
    EXPECT_FALSE(rayHitsTriangle(flat, vec3(2, 10, 2), vec3(2, -10, 2), &hit));
}

TEST(RayHitsBox, TopAndSidesButNeverTheBottom)
{
    const vec3 m(0, 0, 0), M(10, 10, 10);
    // Distances are measured from the start. In the slanted case the ray meets the top at (5, 10,
    // 5), halfway along, which is sqrt(20 * 20 + 20 * 20) away, and leaves through z = 10 later.
    // Unlike with the triangle, a segment that stops short of the box is a miss.
    const struct {
        const char* name;
        vec3 start, end;
        bool hit;
        float distance;
    } cases[] = {
        {"down through the top", {5, 20, 5}, {5, -10, 5}, true, 10.0f},
        {"through +x and out of -x", {20, 5, 5}, {-20, 5, 5}, true, 10.0f},
        {"from -z into the box", {5, 5, -8}, {5, 5, 5}, true, 8.0f},
        {"through the top and out of +z, nearest kept", {5, 30, -15}, {5, -10, 25}, true, std::sqrt(800.0f)},
        {"only the bottom", {5, -20, 5}, {5, 5, 5}, false, 0},
        {"both ends inside", {2, 2, 2}, {8, 8, 8}, false, 0},
        {"ends before the box", {30, 5, 5}, {15, 5, 5}, false, 0},
        {"passes beside it", {20, 5, 20}, {20, 5, -20}, false, 0},
        {"along an edge of the top", {10, 20, 5}, {10, -20, 5}, false, 0},
    };
    for (const auto& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(rayHitsBox(m, M, c.start, c.end, &distance), c.hit) << c.name;
        // For a miss only the result is checked, so nothing is promised about the distance.
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        }
    }
}

TEST(BoundingVolume, CornersInPickingOrderAndTheCentreWithoutMargin)
{
    bounding_volume v;
    v.m_vMin = vec3(1, 2, 3);
    v.m_vMax = vec3(4, 5, 6);
    // The margin widens the box in height only: y runs from 2 - 2 = 0 to 5 + 2 = 7, while x and z
    // keep their bounds.
    v.computeCorners(2.0f);
    const vec3 expected[8] = {{1, 0, 3}, {1, 0, 6}, {1, 7, 3}, {4, 0, 3}, {4, 7, 3}, {4, 0, 6}, {1, 7, 6}, {4, 7, 6}};
    // The order is part of the contract, as code that picks corners by number depends on it.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(v.m_aCorners[k], expected[k]) << "corner " << k;
    EXPECT_EQ(v.m_vCenter, vec3(2.5f, 3.5f, 4.5f));
}

TEST(Frustum, OutsideOnlyWhenEveryCornerIsBehindOnePlane)
{
    // The cube -100..100 on every axis.
    const vec4 planes[6] = {{1, 0, 0, 100},  {-1, 0, 0, 100}, {0, 1, 0, 100},
                            {0, -1, 0, 100}, {0, 0, 1, 100},  {0, 0, -1, 100}};
    const struct {
        const char* name;
        vec3 min, max;
        bool inside;
    } cases[] = {
        {"inside", {0, 0, 0}, {10, 10, 10}, true},
        {"beyond +x", {150, 0, 0}, {160, 10, 10}, false},
        {"below -y", {0, -300, 0}, {10, -200, 10}, false},
        {"straddling +z", {0, 0, 95}, {10, 10, 105}, true},
        {"touching +x from outside", {100, 0, 0}, {110, 10, 10}, false},
        {"around the whole frustum", {-500, -500, -500}, {500, 500, 500}, true},
    };
    for (const auto& c : cases) {
        bounding_volume v;
        v.m_vMin = c.min;
        v.m_vMax = c.max;
        v.computeCorners(0.0f);
        EXPECT_EQ(isBoxInFrustum(v, planes), c.inside) << c.name;
    }
}

// Builds a column-major matrix from rows as they are printed in GL manuals.
mat4 fromRows(const double r[4][4])
{
    mat4 m;
    // The element in row 2, column 3 goes to m[4 * 3 + 2], that is m[14].
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m[4 * col + row] = static_cast<float>(r[row][col]);
    return m;
}

void expectMatrixNear(const mat4& got, const mat4& want)
{
    // The tolerance grows with the value: 1e-5 for a zero, about 2e-4 for the -20.01 in the
    // perspective matrix.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f * (1.0f + std::fabs(want[k]))) << "element " << k;
}

TEST(ViewMatrices, MatchTheClassicGlFormulas)
{
    {
        // The bounds are lopsided on purpose of the check: with -3 and 7 the offset is -0.4
        // instead of 0, so a wrong sign or swapped argument shows.
        const double l = -3, r = 7, b = -2, t = 6, n = 1, f = 50;
        const double rows[4][4] = {{2 / (r - l), 0, 0, -(r + l) / (r - l)},
                                   {0, 2 / (t - b), 0, -(t + b) / (t - b)},
                                   {0, 0, -2 / (f - n), -(f + n) / (f - n)},
                                   {0, 0, 0, 1}};
        mat4 m;
        makeOrtho(&m, -3, 7, -2, 6, 1, 50);
        expectMatrixNear(m, fromRows(rows));
    }
    {
        const double fovy = 67, aspect = 1.6, n = 10, f = 20000;
        // The angle is the full vertical one in degrees, so it is halved and turned into radians
        // first.
        const double c = 1.0 / std::tan(fovy / 2 * M_PI / 180);
        const double rows[4][4] = {
            {c / aspect, 0, 0, 0}, {0, c, 0, 0}, {0, 0, (f + n) / (n - f), 2 * f * n / (n - f)}, {0, 0, -1, 0}};
        mat4 m;
        makePerspective(&m, 67, 1.6f, 10, 20000);
        expectMatrixNear(m, fromRows(rows));
    }
    {
        // The eye goes to the origin, the centre straight ahead on -z and up stays up.
        const vec3 eye(100, 250, -40), centre(-20, 10, 300), up(0, 1, 0);
        mat4 m;
        for (int k = 0; k < 16; ++k) m[k] = 99.0f; // every element is written
        makeLookAt(&m, eye, centre, up);
        const vec3 e = m.transformPoint(eye);
        const vec3 c = m.transformPoint(centre);
        EXPECT_NEAR(e.length(), 0.0f, 1e-3f);
        EXPECT_NEAR(c.x, 0.0f, 1e-3f);
        EXPECT_NEAR(c.y, 0.0f, 1e-3f);
        // The two points are about 433.1 apart, so the centre lands near z = -433.1.
        EXPECT_NEAR(c.z, -eye.distance(centre), 1e-2f);
        // Subtracting the transformed eye removes the translation and leaves only the turned
        // direction. A sideways part would mean the view is rolled.
        const vec3 above = m.transformPoint(eye + vec3(0, 1, 0)) - e;
        EXPECT_GT(above.y, 0.0f);
        EXPECT_NEAR(above.x, 0.0f, 1e-5f);
        EXPECT_EQ(vec4(m[3], m[7], m[11], m[15]), vec4(0, 0, 0, 1));
    }
    EXPECT_EQ(toVec3(vec2(3, -4)), vec3(3, 0, -4));
}

} // namespace

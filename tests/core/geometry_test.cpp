/*
 * Checks the geometry functions against small figures that can be worked out by hand, mostly as
 * tables of cases. Most polygons lie on the ground, in x and z, with height ignored; the 2D
 * functions and the strip builders work in x and y. kSquare sets the order of corners that the
 * polygon tests accept, and its reversed copy shows what the other order gives.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"

namespace {

// Takes pairs of x and z and sets the height to 0.
chunk_array<vec3> ground(std::initializer_list<std::pair<float, float>> points)
{
    chunk_array<vec3> out;
    for (auto [x, z] : points) out.push(vec3(x, 0, z));
    return out;
}

// Drops the height and returns standard pairs, so results can be compared and sorted directly.
std::vector<std::pair<float, float>> groundPoints(const chunk_array<vec3>& points)
{
    std::vector<std::pair<float, float>> out;
    for (const vec3& p : points) out.emplace_back(p.x, p.z);
    return out;
}

// A unit square whose interior is on the negative side of every edge.
const chunk_array<vec3> kSquare = ground({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

} // namespace

TEST(Geometry, Angles)
{
    // Angles are in degrees from the positive y axis towards positive x: {0, 4} gives 0, {2, 0}
    // gives 90 and {-3, 0} gives -90. Straight down is 180 rather than -180, and the zero vector
    // gives 0.
    struct {
        vec2 v;
        float angle;
    } cases[] = {{{1, 1}, 45}, {{-1, -1}, -135}, {{0, -2}, 180}, {{-3, 0}, -90},
                 {{0, 0}, 0},  {{0, 4}, 0},      {{2, 0}, 90},   {{1, -1}, 135}};
    for (const auto& c : cases) EXPECT_NEAR(angleOfVector(c.v), c.angle, 1e-4f) << c.v.x << "," << c.v.y;
    // The result is the shorter turn from the first angle to the second, with its sign: from 350
    // to 10 is +20 across the full circle, not -340.
    EXPECT_FLOAT_EQ(angleDifference(350, 10), 20);
    EXPECT_FLOAT_EQ(angleDifference(10, 350), -20);
    EXPECT_FLOAT_EQ(angleDifference(0, 180), 180);
}

TEST(Geometry, ProjectionRoundTrip)
{
    // A simple perspective: w = -z, with a shift so the matrix is not trivial.
    mat4 m;
    m.setTransform({0.5f, -0.25f, 0}, {10, 20, 0});
    mat4 perspective;
    perspective[11] = -1;
    perspective[15] = 0;
    perspective[14] = -0.2f;
    perspective[10] = -1.1f;
    mat4 viewProjection = perspective * m;

    vec3 world(0.3f, -0.2f, -5);
    vec3 ndc = projectPoint(world, viewProjection);
    vec4 clip = viewProjection.transform(world);
    // Only x and y come from projectPoint; the depth is worked out from the clip position, so this
    // round trip says nothing about the z that projectPoint returns.
    vec3 back = unprojectPoint(vec3(ndc.x, ndc.y, clip.z / clip.w), viewProjection);
    EXPECT_NEAR(back.x, world.x, 1e-4f);
    EXPECT_NEAR(back.y, world.y, 1e-4f);
    EXPECT_NEAR(back.z, world.z, 1e-4f);

    vec3 screen = worldToScreen(world, viewProjection, 800, 600);
    EXPECT_NEAR(screen.x, (ndc.x + 1) * 400, 1e-3f);
    // Screen y grows downwards while projected y grows upwards, hence 1 - y. Half of 600 is 300,
    // so the range -1 to 1 covers the full height.
    EXPECT_NEAR(screen.y, (1 - ndc.y) * 300, 1e-3f);
    vec3 centre = worldToScreen(vec3(0, 0, -1), perspective, 800, 600);
    EXPECT_FLOAT_EQ(centre.x, 400);
    EXPECT_FLOAT_EQ(centre.y, 300);
}

TEST(Geometry, ClosestPointOnSegment)
{
    // projection lies on the endless line and nearest is held to the segment. For {2, 1} they are
    // {2, 0} and {1, 0}, and the distance is measured to nearest: the root of 1 + 1. Either output
    // may be null. A segment of one point has no length to divide by and must give the plain
    // distance to that point.
    vec2 projection, nearest;
    EXPECT_FLOAT_EQ(closestPointOnSegment({2, 1}, {0, 0}, {1, 0}, &projection, &nearest), std::sqrt(2.0f));
    EXPECT_EQ(nearest, vec2(1, 0));
    EXPECT_EQ(projection, vec2(2, 0));
    EXPECT_FLOAT_EQ(closestPointOnSegment({0.5f, 2}, {0, 0}, {1, 0}, nullptr, &nearest), 2);
    EXPECT_EQ(nearest, vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(closestPointOnSegment({-3, 4}, {0, 0}, {1, 0}, nullptr, &nearest), 5);
    EXPECT_EQ(nearest, vec2(0, 0));
    // A segment of one point.
    EXPECT_FLOAT_EQ(closestPointOnSegment({3, 4}, {0, 0}, {0, 0}), 5);
}

TEST(Geometry, Easing)
{
    // The result must not pass the target from either side: 9.5 stops at 10 and 0.5 stops at 0.
    // With the same settings, a gap of 10 closes by 2 and a gap of 1 by 0.5.
    EXPECT_FLOAT_EQ(approachValue(0, 10, 0.5f, 2, false), 2);
    EXPECT_FLOAT_EQ(approachValue(9.5f, 10, 0.5f, 2, true), 10);
    EXPECT_FLOAT_EQ(approachValue(9, 10, 0.5f, 2, false), 9.5f);
    EXPECT_FLOAT_EQ(approachValue(10, 0, 0.5f, 2, true), 9);
    EXPECT_FLOAT_EQ(approachValue(0.5f, 0, 0.5f, 2, true), 0);
    EXPECT_FLOAT_EQ(smoothStep(0, 10, 5), 0.5f);
    // Values outside the two edges are held to 0 and 1 instead of following the curve further.
    EXPECT_FLOAT_EQ(smoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(smoothStep(0, 10, 20), 1);
    EXPECT_EQ(lerpVec3({0, 0, 0}, {2, 4, 6}, 0.5f), vec3(1, 2, 3));
}

TEST(Geometry, PointsInPolygons)
{
    // Points on an edge or a corner count as outside. The point at height 7 is inside, because
    // only x and z matter.
    struct {
        vec3 p;
        bool inside;
    } cases[] = {
        {{0.5f, 0, 0.5f}, true},  {{0.5f, 0, 0}, false},     {{0, 0, 0}, false},
        {{1.5f, 0, 0.5f}, false}, {{0.99f, 7, 0.01f}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(pointInConvexPolygon(c.p, kSquare), c.inside) << c.p.x << "," << c.p.z;
    // With the corners reversed, the interior is on the wrong side of the edges, so even the
    // centre is reported as outside.
    EXPECT_FALSE(pointInConvexPolygon({0.5f, 0, 0.5f}, kSquare.reversed()));
    // An empty polygon has no edge to reject the point, so the answer is true; callers must handle
    // empty polygons themselves.
    EXPECT_TRUE(pointInConvexPolygon({5, 0, 5}, chunk_array<vec3>()));

    chunk_array<vec3> upright{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(pointInConvexPolygon2D({0.5f, 0.5f}, upright));
    EXPECT_FALSE(pointInConvexPolygon2D({0.5f, 1}, upright));

    chunk_array<vec3> shifted = kSquare;
    for (vec3& p : shifted) p.x += 5;
    chunk_array<chunk_array<vec3>> both{kSquare, shifted};
    // x 5.5 lies only in the shifted square, which covers 5 to 6, so the search must go past the
    // first polygon. x 3 falls in the gap between the two.
    EXPECT_TRUE(pointInAnyPolygon({5.5f, 0, 0.5f}, both));
    EXPECT_FALSE(pointInAnyPolygon({3, 0, 0.5f}, both));
}

TEST(Geometry, SegmentCrossings)
{
    // Touching ends and overlapping parts of one line count as crossings, while parallel lines
    // that are apart do not. Collinear cases need care because the usual division by the cross
    // product would divide by zero.
    struct {
        const char* what;
        vec3 a, b, c, d;
        bool crosses;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, true},
        {"apart", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 2}, false},
        {"touching at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 5}, true},
        {"short of each other", {0, 0, 0}, {1, 0, 1}, {3, 0, 0}, {2, 0, 1}, false},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false},
        {"collinear sharing an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, true},
        {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true},
        {"collinear inside", {0, 0, 0}, {4, 0, 4}, {1, 0, 1}, {2, 0, 2}, true},
        {"collinear apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false},
        {"height ignored", {0, 5, 0}, {2, -5, 2}, {0, 9, 2}, {2, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segmentsIntersect(c.a, c.b, c.c, c.d), c.crosses) << c.what;
        vec3 point(7, 7, 7);
        // Must agree with segmentsIntersect in each case, including overlaps, where no single
        // point is the crossing.
        EXPECT_EQ(segmentIntersectionPoint(c.a, c.b, c.c, c.d, point), c.crosses) << c.what;
    }
    vec3 point;
    ASSERT_TRUE(segmentIntersectionPoint({0, 3, 0}, {2, 3, 2}, {0, 0, 2}, {2, 0, 0}, point));
    // The first segment runs at height 3 and the second at 0, and the expected point has height 0.
    EXPECT_EQ(point, vec3(1, 0, 1));

    // The flat version follows the same rules in x and y. Swapping the ends of one segment flips
    // the sign of the cross product, so both directions are tried.
    struct {
        const char* what;
        vec2 p1, p2, p3, p4;
        bool crosses;
    } flat[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"crossing the other way", {0, 0}, {2, 2}, {2, 0}, {0, 2}, true},
        {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"one short of the other's line", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false},
        {"touching at an end", {0, 0}, {1, 0}, {1, 0}, {1, 5}, true},
        {"end on the other's middle", {0, 0}, {2, 0}, {1, 0}, {1, 3}, true},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
    };
    for (const auto& c : flat) EXPECT_EQ(segmentsIntersect2D(c.p1, c.p2, c.p3, c.p4), c.crosses) << c.what;

    EXPECT_TRUE(segmentCrossesPolygon({0.5f, 0, 0.5f}, {0.5f, 0, 3}, kSquare));
    // A segment wholly inside meets no edge, so false does not mean that it is outside.
    EXPECT_FALSE(segmentCrossesPolygon({0.2f, 0, 0.2f}, {0.8f, 0, 0.8f}, kSquare));
    EXPECT_TRUE(isPolygonClockwise(kSquare));
    EXPECT_FALSE(isPolygonClockwise(kSquare.reversed()));
}

TEST(Geometry, Simplification)
{
    // Distances are measured to the line between the kept points on either side, not to the first
    // long line. In the nested cases {4, 3} is kept first; {2, 0.1} is then (3 * 2 - 4 * 0.1) / 5
    // = 1.12 from the line {0, 0} to {4, 3}, so tolerance 1.5 drops it and 0.5 keeps it, though it
    // is only 0.1 from the original line.
    struct {
        const char* what;
        chunk_array<vec3> points;
        float tolerance;
        std::vector<std::pair<float, float>> expected;
    } cases[] = {
        {"collinear", ground({{0, 0}, {1, 0}, {2, 0}}), 0.1f, {{0, 0}, {2, 0}}},
        {"two points", ground({{0, 0}, {5, 5}}), 0.1f, {{0, 0}, {5, 5}}},
        {"corner kept", ground({{0, 0}, {5, 5}, {10, 0}}), 1, {{0, 0}, {5, 5}, {10, 0}}},
        {"bump below tolerance", ground({{0, 0}, {5, 0.5f}, {10, 0}}), 1, {{0, 0}, {10, 0}}},
        {"nested split", ground({{0, 0}, {2, 0.1f}, {4, 3}, {6, 0.1f}, {8, 0}}), 1.5f, {{0, 0}, {4, 3}, {8, 0}}},
        {"nested split keeps a far inner point",
         ground({{0, 0}, {2, 0.1f}, {4, 3}, {6, 0.1f}, {8, 0}}),
         0.5f,
         {{0, 0}, {2, 0.1f}, {4, 3}, {6, 0.1f}, {8, 0}}},
        {"two corners", ground({{0, 0}, {0, 5}, {0.1f, 4.9f}, {5, 5}, {5, 0}}), 0.5f, {{0, 0}, {0, 5}, {5, 5}, {5, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(groundPoints(simplifyPolyline(c.points, c.tolerance)), c.expected) << c.what;
}

TEST(Geometry, CornerCuttingAndStrips)
{
    chunk_array<vec2> corner{{0, 0}, {10, 0}, {10, 10}};
    chunk_array<vec2> cut = cutPolylineCorners(corner, 0.25f, 1);
    // The ends stay, and the corner gives way to two points a quarter of the way along its edges:
    // 10 - 2.5 = 7.5 on the first and 2.5 on the second.
    EXPECT_EQ(cut.toVector(), (std::vector<vec2>{{0, 0}, {7.5f, 0}, {10, 2.5f}, {10, 10}}));
    // Each round turns n points into 2n - 2, because inner points are doubled and the ends are
    // not: 3, 4, 6, 10.
    EXPECT_EQ(cutPolylineCorners(corner, 0.25f, 3).size(), 10);
    EXPECT_EQ(cutPolylineCorners(corner, 0.25f, 0).toVector(), corner.toVector());
    // Two equal points make an edge of no length, and cutting it must return that point rather
    // than a division by zero.
    chunk_array<vec2> repeated{{0, 0}, {0, 0}, {5, 0}};
    EXPECT_EQ(cutPolylineCorners(repeated, 0.5f, 1)[1], vec2(0, 0));

    chunk_array<vec2> strip = offsetPolyline2D(corner, 2);
    ASSERT_EQ(strip.size(), 6);
    // Each input point gives two strip points, half the width to either side. The even one is on
    // the right when moving along the line with y up, the odd one on the left.
    EXPECT_EQ(strip[0], vec2(0, -1));
    EXPECT_EQ(strip[1], vec2(0, 1));
    // The inner corner's pair lies on its bisector, one half width from it.
    EXPECT_NEAR(strip[2].distance({10, 0}), 1, 1e-5f);
    // A mitred corner would lie 1.414 away; at distance 1 the strip narrows slightly at the turn.
    EXPECT_NEAR(strip[2].x + strip[2].y, 10, 1e-4f);
    EXPECT_EQ(strip[5], vec2(9, 10));

    chunk_array<vec3> raised{{0, 0, 3}, {10, 0, 4}};
    chunk_array<vec3> strip3 = offsetPolyline(raised, 2);
    ASSERT_EQ(strip3.size(), 4);
    // The offset is made in x and y, and z is carried over unchanged.
    EXPECT_EQ(strip3[0], vec3(0, -1, 3));
    EXPECT_EQ(strip3[3], vec3(10, 1, 4));
}

TEST(Geometry, BoundsAndHull)
{
    chunk_array<vec3> points{{1, 5, -2}, {-3, 0, 4}, {2, 2, 2}};
    EXPECT_EQ(boundsMin(points), vec3(-3, 0, -2));
    EXPECT_EQ(boundsMax(points), vec3(2, 5, 4));
    // With no points the minimum exceeds the maximum, so a caller can recognise an empty box, and
    // extending it by an ordinary point gives that point.
    EXPECT_EQ(boundsMin(chunk_array<vec3>()), vec3(1e14f, 1e14f, 1e14f));
    EXPECT_EQ(boundsMax(chunk_array<vec3>()), vec3(-1e14f, -1e14f, -1e14f));

    chunk_array<vec3> cloud = ground({{1, 1}, {0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}, {1.5f, 0.2f}, {0.5f, 1.5f}});
    // Replaces the array with the corners of its hull on the ground; the four inner points must
    // disappear.
    convexHull(cloud);
    std::vector<std::pair<float, float>> hull = groundPoints(cloud);
    EXPECT_EQ(hull.front(), std::make_pair(0.0f, 0.0f));
    std::vector<std::pair<float, float>> sorted = hull;
    // Sorted because only the first corner's place is fixed above; the order of the rest is
    // checked by the turns below.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::pair<float, float>>{{0, 0}, {0, 2}, {2, 0}, {2, 2}}));
    // The hull turns the same way at every corner.
    for (int i = 0; i < 4; ++i) {
        vec3 a = cloud[i], b = cloud[(i + 1) % 4], c = cloud[(i + 2) % 4];
        // Negative at each corner, whereas the corners of kSquare give +1 by the same formula. A
        // hull therefore runs the opposite way and must be reversed before pointInConvexPolygon
        // accepts its interior. The strict comparison also rules out corners on a straight line.
        float turn = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
        EXPECT_LT(turn, 0) << i;
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/model.h"
#include "core/geometry.h"
#include "ent/agent.h"
#include "render/link_arcs.h"
#include "render/marker_mesh.h"
#include "render/path_ribbon.h"
#include "render/programs/strip_program.h"
#include "render/progress_ring.h"
#include "tests/support/headless_map_view.h"

namespace {

constexpr float kTolerance = 1e-3f;

void expectNear(const vec3& actual, const vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Scales the world by 1/1000 into clip space, so in a 2000-pixel window a
// point (x, y, z) lands on pixel (1000 + x, 1000 - y) with depth z / 1000.
mat4 pixelPerUnit()
{
    mat4 m;
    m[0] = m[5] = m[10] = 0.001f;
    return m;
}
const vec2 kWindow(2000.0f, 2000.0f);
vec3 onScreen(const vec3& p) { return vec3(1000.0f + p.x, 1000.0f - p.y, p.z * 0.001f); }

// ---- arches ---------------------------------------------------------------

TEST(LinkArcs, AnArchRisesOneHundredFiftyAtItsMiddleAndEndsOnItsPoints)
{
    const arcEnds arc{vec3(0, 10, 0), vec3(300, 10, 0)};
    expectNear(archPoint(arc, 0.0f), vec3(0, 10, 0), "start");
    expectNear(archPoint(arc, 0.5f), vec3(150, 160, 0), "top");
    expectNear(archPoint(arc, 1.0f), vec3(300, 10, 0), "end");
    // Slow out of the ends: a quarter of the way along the curve is well
    // short of a quarter of the way across.
    EXPECT_NEAR(archPoint(arc, 0.25f).x, 300.0f * (0.5f - 0.5f * std::cos(M_PI / 4)), kTolerance);
}

TEST(LinkArcs, FanAndPairsChooseTheirArchesAndCoincidentEndsAreMovedApart)
{
    const chunk_array<vec3> points{vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0), vec3(30, 0, 0), vec3(40, 0, 0)};
    const chunk_array<arcEnds> fan = linkArcEnds(points, false);
    ASSERT_EQ(fan.size(), 4);
    for (int i = 0; i < fan.size(); ++i) {
        EXPECT_EQ(fan[i].m_vFrom, points[0]);
        EXPECT_EQ(fan[i].m_vTo, points[i + 1]);
    }
    const chunk_array<arcEnds> pairs = linkArcEnds(points, true);
    ASSERT_EQ(pairs.size(), 2) << "the odd last point links to nothing";
    EXPECT_EQ(pairs[0].m_vTo, points[1]);
    EXPECT_EQ(pairs[1].m_vFrom, points[2]);
    EXPECT_EQ(pairs[1].m_vTo, points[3]);

    const chunk_array<arcEnds> stacked = linkArcEnds({vec3(5, 0, 5), vec3(5, 40, 5)}, false);
    ASSERT_EQ(stacked.size(), 1);
    EXPECT_FLOAT_EQ(stacked[0].m_vFrom.x, 5.01f);
    EXPECT_TRUE(std::isfinite(archPoint(stacked[0], 0.5f).x));
}

// The strip of one arch: 41 left-right pairs, the last vertex again, then
// two joining vertices.
constexpr int kArcStripVertices = 2 * kArcSamples + 1 + 2;

TEST(LinkArcs, AFanIsOneStripOfWidenedArchesJoinedAtTheirSharedStart)
{
    const chunk_array<vec3> points{vec3(0, 0, 0), vec3(300, 0, 0), vec3(-200, 0, 0)};
    chunk_array<vec3> strip;
    buildLinkArcStrip(points, false, pixelPerUnit(), kWindow, 4.0f, strip);
    ASSERT_EQ(strip.size(), 2 * kArcStripVertices);

    for (int arc = 0; arc < 2; ++arc) {
        const int base = arc * kArcStripVertices;
        const vec3 start = onScreen(points[0]);
        // Each pair straddles its arch point, 4 pixels apart.
        expectNear((strip[base] + strip[base + 1]) * 0.5f, start, "strip starts at the shared start");
        EXPECT_NEAR(strip[base].distance(strip[base + 1]), 4.0f, kTolerance);
        const int top = base + 2 * (kArcSamples / 2);
        expectNear((strip[top] + strip[top + 1]) * 0.5f, onScreen(points[arc + 1] * 0.5f + vec3(0, 150, 0)), "top");
        EXPECT_NEAR(strip[top].distance(strip[top + 1]), 4.0f, kTolerance);
        expectNear((strip[base + 80] + strip[base + 81]) * 0.5f, onScreen(points[arc + 1]), "strip ends at its point");
        EXPECT_EQ(strip[base + 82], strip[base + 81]) << "last vertex repeated";
        expectNear(strip[base + 83], start, "joins back to the start");
        EXPECT_EQ(strip[base + 84], strip[base + 83]);
    }
}

TEST(LinkArcs, PairsJoinOnlyTowardTheNextPairAndNothingLinksOneToTwo)
{
    const chunk_array<vec3> points{vec3(0, 0, 0), vec3(100, 0, 0), vec3(400, 0, 0), vec3(600, 0, 0)};
    chunk_array<vec3> strip;
    buildLinkArcStrip(points, true, pixelPerUnit(), kWindow, 2.0f, strip);
    ASSERT_EQ(strip.size(), 2 * kArcStripVertices - 2) << "no joining vertices after the last pair";
    expectNear(strip[kArcStripVertices - 2], onScreen(points[2]), "first join goes to the next pair");
    expectNear(strip[kArcStripVertices - 1], onScreen(points[2]), "twice");
    expectNear((strip[kArcStripVertices] + strip[kArcStripVertices + 1]) * 0.5f, onScreen(points[2]),
               "second arch starts at point 2");
    expectNear((strip.last() + strip[strip.size() - 3]) * 0.5f, onScreen(points[3]), "and ends at point 3");

    // Every visible (non-degenerate) triangle lies within one arch's span:
    // none bridges the 300-unit gap between points 1 and 2 on the ground.
    for (int k = 0; k + 2 < strip.size(); ++k) {
        const vec3 &a = strip[k], &b = strip[k + 1], &c = strip[k + 2];
        const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        if (area < 1e-3f) continue;
        const float lo = std::min({a.x, b.x, c.x}), hi = std::max({a.x, b.x, c.x});
        EXPECT_FALSE(lo < 1000.0f + 100.0f - 3.0f && hi > 1000.0f + 400.0f + 3.0f) << "triangle " << k;
    }
}

// A perspective view looking down -z from the origin: w is the distance
// in front of the eye. An arch to a point behind the eye would fold across
// the whole window; it is left out and the strip joins over it.
TEST(LinkArcs, ArchesReachingBehindTheEyeAreLeftOut)
{
    mat4 perspective;
    perspective[10] = -1.0f, perspective[11] = -1.0f, perspective[14] = -2.0f, perspective[15] = 0.0f;
    const vec3 behind(0, 0, 50);
    chunk_array<vec3> strip;

    buildLinkArcStrip({vec3(0, 0, -400), vec3(100, 0, -500), behind, vec3(-100, 0, -300)}, false, perspective, kWindow,
                      4.0f, strip);
    ASSERT_EQ(strip.size(), 2 * kArcStripVertices);
    for (const vec3& v : strip)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.x < 2000) << v.x << " " << v.y;

    const chunk_array<vec3> pairs{vec3(0, 0, -400), vec3(100, 0, -500),  vec3(0, 0, -400),
                                  behind,           vec3(-100, 0, -300), vec3(-200, 0, -300)};
    buildLinkArcStrip(pairs, true, perspective, kWindow, 4.0f, strip);
    ASSERT_EQ(strip.size(), 2 * kArcStripVertices - 2);
    const vec3 third = worldToScreen(pairs[4], perspective, kWindow.x, kWindow.y);
    expectNear(strip[kArcStripVertices - 1], third, "the first pair joins on to the third");

    buildLinkArcStrip({behind, vec3(0, 0, -400)}, false, perspective, kWindow, 4.0f, strip);
    EXPECT_TRUE(strip.isEmpty());
}

TEST(LinkArcs, FewerThanTwoPointsGiveNoStrip)
{
    chunk_array<vec3> strip{vec3(1, 2, 3)};
    buildLinkArcStrip({vec3(0, 0, 0)}, false, pixelPerUnit(), kWindow, 4.0f, strip);
    EXPECT_TRUE(strip.isEmpty()) << "a stale list is emptied too";
}

// ---- dotted arcs ----------------------------------------------------------

TEST(DottedArcs, OneDotEveryTenUnitsWithAtLeastFortyOneAndTheEndsOnThePoints)
{
    struct row {
        float length;
        int dots;
    };
    for (const row& r : {row{100.0f, 41}, row{0.0f, 41}, row{405.0f, 41}, row{415.0f, 42}, row{1000.0f, 101}}) {
        const chunk_array<vec3> points{vec3(50, 7, 50), vec3(50 + r.length, 7, 50)};
        chunk_array<vec3> dots;
        buildDottedArcs(points, false, 0.0f, dots);
        ASSERT_EQ(dots.size(), r.dots) << "length " << r.length;
        expectNear(dots[0], points[0] + vec3(r.length == 0.0f ? 0.01f : 0.0f, 0, 0), "first dot on A");
        expectNear(dots.last(), points[1], "last dot on B");
        if (r.dots % 2 == 1)
            expectNear(dots[r.dots / 2], (dots[0] + dots.last()) * 0.5f + vec3(0, 150, 0), "middle dot at the top");
    }
}

TEST(DottedArcs, MovingDotsAdvanceAlongTheArchAndAFullStepWrapsOntoTheNextDot)
{
    const chunk_array<vec3> points{vec3(0, 0, 0), vec3(1000, 0, 0), vec3(0, 0, 500)};
    chunk_array<vec3> still, half, full;
    buildDottedArcs(points, false, 0.0f, still);
    buildDottedArcs(points, false, 0.5f, half);
    buildDottedArcs(points, false, 1.0f, full);
    ASSERT_EQ(still.size(), 101 + 51);
    ASSERT_EQ(half.size(), still.size());
    EXPECT_GT(half[0].x, still[0].x);
    EXPECT_LT(half[0].x, still[1].x);
    // At phase 1 each dot stands where the next one stood: wrapping the
    // phase back to 0 shows the same picture.
    for (int j = 0; j < 100; ++j) expectNear(full[j], still[j + 1], "shifted by one");
    expectNear(still[101], points[0], "the second arc starts again at A");
}

// ---- path ribbon ----------------------------------------------------------

TEST(PathRibbon, LongStepsAreHalvedUntilNoneIsLongerThanFifty)
{
    struct row {
        float length;
        std::vector<float> xs;
    };
    const row rows[] = {
        {40.0f, {0, 40}},
        {50.0f, {0, 50}},
        {80.0f, {0, 40, 80}},
        {120.0f, {0, 30, 60, 90, 120}},
    };
    for (const row& r : rows) {
        chunk_array<vec3> points{vec3(0, 0, 0), vec3(r.length, 0, 0)};
        subdividePath(points, 3000);
        ASSERT_EQ(points.size(), static_cast<int>(r.xs.size())) << "length " << r.length;
        for (int i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i].x, r.xs[i], kTolerance) << "length " << r.length << " point " << i;
    }
}

TEST(PathRibbon, AStraightRibbonIsOnePointSixWideAndACornerOffsetsAlongItsBisector)
{
    chunk_array<vec3> straight{vec3(0, 5, 0), vec3(0, 5, 30), vec3(0, 5, 60)};
    chunk_array<vec3> out;
    ribbonPairs(straight, out);
    ASSERT_EQ(out.size(), 6);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(out[2 * j].distance(out[2 * j + 1]), 1.6f, kTolerance);
        expectNear((out[2 * j] + out[2 * j + 1]) * 0.5f, straight[j], "centred on the path");
        EXPECT_NEAR(out[2 * j].z, straight[j].z, kTolerance) << "straight across the path";
    }

    // Along +x, then a right angle to +z: the corner's pair lies on the
    // diagonal through the corner, 0.8 each side.
    chunk_array<vec3> corner{vec3(0, 5, 0), vec3(40, 5, 0), vec3(40, 5, 40)};
    ribbonPairs(corner, out);
    ASSERT_EQ(out.size(), 6);
    const float d = 0.8f / std::sqrt(2.0f);
    expectNear(out[2], vec3(40 + d, 5, -d), "outer side of the corner");
    expectNear(out[3], vec3(40 - d, 5, d), "inner side of the corner");

    // A path that turns straight back, or repeats a point, stays finite.
    chunk_array<vec3> back{vec3(0, 5, 0), vec3(40, 5, 0), vec3(40, 5, 0), vec3(0, 5, 0)};
    ribbonPairs(back, out);
    for (const vec3& v : out) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_NEAR(out[2].distance(out[3]), 1.6f, kTolerance);
}

class PathRibbonOnGround : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A slope that is below zero west of x = 200 and rises east of it.
        hw.buildGround([](float x, float) { return x * 0.1f - 20.0f; });
    }
    static chunk_array<pathPoint> path(std::initializer_list<vec3> positions)
    {
        chunk_array<pathPoint> p;
        for (const vec3& v : positions) {
            pathPoint point;
            point.m_vPos = v;
            p.push(point);
        }
        return p;
    }
    headlessMapView hw;
};

TEST_F(PathRibbonOnGround, TheRibbonLiesFiveAboveTheGroundOrAboveWater)
{
    chunk_array<vec3> out;
    buildPathRibbonVertices(path({vec3(0, 0, 100), vec3(120, 0, 100)}), hw.world(), out);
    ASSERT_EQ(out.size(), 10) << "120 units become five points";
    for (const vec3& v : out) EXPECT_NEAR(v.y, 5.0f, 0.05f) << "ground below zero counts as zero";

    buildPathRibbonVertices(path({vec3(400, 0, 100), vec3(440, 0, 100)}), hw.world(), out);
    ASSERT_EQ(out.size(), 4);
    EXPECT_NEAR(out[0].y, 20.0f + 5.0f, 0.05f);
    EXPECT_NEAR(out[3].y, 24.0f + 5.0f, 0.05f);
}

TEST_F(PathRibbonOnGround, ShortPathsGiveNoRibbonAndLongOnesKeepTheirStartWithinTheBuffer)
{
    chunk_array<vec3> out{vec3(1, 1, 1)};
    buildPathRibbonVertices(path({}), hw.world(), out);
    EXPECT_TRUE(out.isEmpty());
    buildPathRibbonVertices(path({vec3(0, 0, 0)}), hw.world(), out);
    EXPECT_TRUE(out.isEmpty());

    // Seven crossings of the map, each halved into 512 steps: far more
    // points than the strip buffer holds.
    const vec3 west(-9000, 0, 0), east(9000, 0, 0);
    buildPathRibbonVertices(path({west, east, west, east, west, east, west, east}), hw.world(), out);
    ASSERT_EQ(out.size(), kStripBufferVertices);
    expectNear((out[0] + out[1]) * 0.5f, vec3(-9000, 5, 0), "the start is kept");
}

// ---- progress ring --------------------------------------------------------

TEST(ProgressRing, FillsClockwiseFromTwelveOverTheFractionOfATurn)
{
    const vec2 c(100, 50);
    struct row {
        float fraction;
        vec2 lastDirection; // on screen, y down
    };
    const row rows[] = {
        {0.0f, {0, -1}},  // every pair at the top: a ring of no area
        {0.25f, {1, 0}},  // twelve to three o'clock
        {0.5f, {0, 1}},   // to six o'clock
        {1.0f, {0, -1}},  // round to the top again
        {3.0f, {0, -1}},  // more than done is done
        {-1.0f, {0, -1}}, // less than nothing is nothing
        {NAN, {0, -1}},
    };
    for (const row& r : rows) {
        chunk_array<vec3> v;
        progressRingVertices(c, 20.0f, 4.0f, r.fraction, v);
        ASSERT_EQ(v.size(), 2 * kRingPairs) << r.fraction;
        expectNear(v[0], vec3(100, 30, 0), "outer start at the top");
        expectNear(v[1], vec3(100, 34, 0), "inner start at the top");
        expectNear(v[48], vec3(c.x + 20 * r.lastDirection.x, c.y + 20 * r.lastDirection.y, 0), "outer end");
        expectNear(v[49], vec3(c.x + 16 * r.lastDirection.x, c.y + 16 * r.lastDirection.y, 0), "inner end");
    }
    // Clockwise on screen: the second pair of a quarter ring is right of the top.
    chunk_array<vec3> quarter;
    progressRingVertices(c, 20.0f, 4.0f, 0.25f, quarter);
    EXPECT_GT(quarter[2].x, c.x);
    EXPECT_LT(quarter[2].y, c.y);
}

// ---- batches and the marker -----------------------------------------------

TEST(StripBatches, LongListsSplitWithoutLosingATriangle)
{
    struct row {
        int vertices;
        bool strip;
        std::vector<vertexBatch> batches;
    };
    const row rows[] = {
        {0, true, {}},
        {100, true, {{0, 100}}},
        {6000, true, {{0, 6000}}},
        {6001, true, {{0, 6000}, {5998, 3}}},
        {12000, true, {{0, 6000}, {5998, 6000}, {11996, 4}}},
        {6003, false, {{0, 6000}, {6000, 3}}},
    };
    for (const row& r : rows) {
        const chunk_array<vertexBatch> batches = splitVertexBatches(r.vertices, kStripBufferVertices, r.strip);
        EXPECT_EQ(std::vector<vertexBatch>(batches.begin(), batches.end()), r.batches) << r.vertices;
    }
}

TEST(MarkerMesh, TakesTheCornersOfEveryTriangleInOrder)
{
    model marker(0, 0, 0, "marker.png", kMarkerModelName);
    marker.m_aVertices.resize(4);
    for (int i = 0; i < 4; ++i) marker.m_aVertices[i].position = vec3(static_cast<float>(i), 1, 0);
    modelTriangle t;
    t.a = &marker.m_aVertices[0], t.b = &marker.m_aVertices[1], t.c = &marker.m_aVertices[2];
    marker.m_aTriangles.push(t);
    t.a = &marker.m_aVertices[3], t.b = &marker.m_aVertices[2], t.c = &marker.m_aVertices[0];
    marker.m_aTriangles.push(t);
    marker.m_aTriangles.push(modelTriangle{}); // a triangle without corners is left out

    chunk_array<vec3> out;
    markerMeshVertices(marker, out);
    std::vector<float> xs;
    for (const vec3& v : out) xs.push_back(v.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 2, 0}));
}

} // namespace

/*
 * Checks how a fence run between two points is divided into segments, stretched, turned and fitted
 * to the ground. A fence_section takes its measures from the model in setModel(), and place() then
 * works out the transform, the post heights and the index count. The model therefore has to be
 * registered and set before placing.
 */
#include <cmath>
#include <string>

#include "buildings/fence_section.h"
#include "core/log.h"
#include "tests/buildings/building_geometry_fixture.h"

namespace {

class FenceSection : public geometry_test::world {};

TEST_F(FenceSection, PlacingCountsStretchesAndMeasuresTheSegments)
{
    // The wood fence has segments of 50: a run of 120 gets 3, 150 long unstretched, so the stretch
    // is 120 / 150 = 0.8. Indexes are 3 for each triangle: the church segment has 142, giving 426.
    // A closing post adds its own, 1056 - 954 = 102, or 34 triangles.
    const struct {
        const char* model;
        vec3 a, b;
        bool closingPost;
        int segments;
        float stretch;
        int indexes;
    } cases[] = {
        {"fence_wood15sections.tst", vec3(0, 0, 0), vec3(120, 0, 0), false, 3, 0.8f, 954},
        {"fence_wood15sections.tst", vec3(0, 0, 0), vec3(0, 0, 120), true, 3, 0.8f, 1056},
        {"fence14sections.tst", vec3(0, 0, 0), vec3(-300, 0, 400), false, 28, 500.0f / (28 * 12.22f), 2268},
        {"fence4.tst", vec3(10, 0, 10), vec3(510, 0, 10), false, 14, 500.0f / (14 * 25.2f), 2604},
        {"fence_church.tst", vec3(5, 0, 5), vec3(5, 0, 15), false, 1, 0.2f, 426},
        {"fence_low14sections.tst", vec3(0, 0, 0), vec3(12.22f, 0, 0), false, 1, 1.0f, 42},
    };
    for (const auto& c : cases) {
        addModel(c.model);
        fence_section f;
        f.setModel(str(c.model));
        f.m_bClosingPost = c.closingPost;
        f.place(c.a, c.b);
        const std::string label = c.model + (" to " + geometry_test::fmt(c.b));
        EXPECT_EQ(f.segmentCount(), c.segments) << label;
        // There is a height for both ends of the run, so 3 segments give 4 even when no closing
        // post is drawn.
        EXPECT_EQ(f.m_aPostHeights.size(), c.segments + 1) << label;
        EXPECT_EQ(f.m_iIndexCount, c.indexes) << label;
        // The last post stands on the end point.
        const vec3 last = f.m_matTransform.transformPoint(vec3(c.segments * f.m_flSegmentLength, 0, 0));
        EXPECT_NEAR(last.x, c.b.x, 1e-3f) << label;
        EXPECT_NEAR(last.z, c.b.z, 1e-3f) << label;
        // Moving one unit along the model's x axis and subtracting the start leaves just the
        // stretch.
        const vec3 axis = f.m_matTransform.transformPoint(vec3(1, 0, 0)) - c.a;
        EXPECT_NEAR(axis.length(), c.stretch, 1e-4f) << label;
    }
}

TEST_F(FenceSection, HeadingRunsFromZeroToBelow360)
{
    // The angle turns from +x towards +z, and -z gives 270 and not -90. A purely vertical run has
    // no heading and gets 0.
    const struct {
        vec3 b;
        float angle;
    } cases[] = {{vec3(10, 0, 0), 0.0f},
                 {vec3(0, 0, 10), 90.0f},
                 {vec3(-10, 0, 0), 180.0f},
                 {vec3(0, 0, -10), 270.0f},
                 {vec3(0, 5, 0), 0.0f}};
    for (const auto& c : cases) {
        fence_section f;
        f.place(vec3(), c.b);
        EXPECT_NEAR(f.m_flAngle, c.angle, 1e-4f) << geometry_test::fmt(c.b);
    }
}

TEST_F(FenceSection, AnUphillRunStretchesToItsSlantedLengthAndPostsFollowTheGround)
{
    // The ground is 3 + 0.5 * x, so both end points lie on it: 3 at x = 0 and 63 at x = 120.
    planarGround(3.0f, 0.5f);
    addModel("fence_wood15sections.tst");
    fence_section f;
    f.setModel(str("fence_wood15sections.tst"));
    f.place(vec3(0, 3, 0), vec3(120, 63, 0)); // slanted length 134.16: 3 segments
    ASSERT_EQ(f.segmentCount(), 3);
    // About 134.16 / 150 = 0.894, which puts post 1 at x = 44.72 and a height of 25.36.
    const float stretch = std::sqrt(120.0f * 120.0f + 60.0f * 60.0f) / 150.0f;
    EXPECT_NEAR(f.m_matTransform.transformPoint(vec3(1, 0, 0)).x, stretch, 1e-4f);
    for (int j = 0; j <= 3; ++j)
        EXPECT_NEAR(f.m_aPostHeights[j], 3.0f + 0.5f * (j * 50.0f * stretch), 1e-3f) << "post " << j;
}

TEST_F(FenceSection, ARunBetweenEqualPointsShowsAtMostItsClosingPost)
{
    addModel(fence_section::DEFAULT_MODEL);
    fence_section f;
    f.m_bClosingPost = true;
    f.place(vec3(7, 0, 7), vec3(7, 0, 7));
    EXPECT_EQ(f.segmentCount(), 0);
    EXPECT_EQ(f.m_aPostHeights.size(), 1);
    // With no segments, what remains is the closing post of the default model, 19 triangles and so
    // 57 indexes.
    EXPECT_EQ(f.m_iIndexCount, 3 * 19);
    // Length and segment count are both zero here, so an unguarded division would leave NaN or
    // infinity in the matrix.
    for (float v : f.m_matTransform.m) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(geometry_test::fmt(f.m_matTransform.transformPoint(vec3())), "(7,0,7)");
}

TEST_F(FenceSection, ModelMeasuresAndAnUnknownNameKeepingTheDefaultModel)
{
    // Registered before the fence is made, because a new fence_section already refers to the
    // default model.
    const int plain = addModel(fence_section::DEFAULT_MODEL);
    const int church = addModel("fence_church.tst");
    addModel("fence_low14sections.tst");
    fence_section f;
    EXPECT_EQ(f.m_iModel, plain);
    f.setModel(str("fence_church.tst"));
    EXPECT_EQ(f.m_iModel, church);
    EXPECT_EQ(f.m_flSegmentLength, 50.0f);
    EXPECT_EQ(f.m_iSegmentTriangles, 142);
    EXPECT_EQ(f.m_iPostTriangles, 136);

    f.setModel(str("fence_low14sections.tst"));
    // The 50 comes from the church fence set just before. On a new fence the same model keeps the
    // default 12.22, which is why the first test gets a stretch of 1.0 over that length.
    EXPECT_EQ(f.m_flSegmentLength, 50.0f) << "the low fence keeps the length it had";
    EXPECT_EQ(f.m_iSegmentTriangles, 14);
    EXPECT_EQ(f.m_iPostTriangles, 10);

    // The warning is looked for on stdout with verbose logging on; the flag is global and is
    // switched off again afterwards.
    gbVerbose = true;
    testing::internal::CaptureStdout();
    f.setModel(str("fence_gone.tst"));
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_NE(log.find("WARNING: fence model fence_gone.tst"), std::string::npos) << log;
    EXPECT_EQ(f.m_iModel, plain);
    EXPECT_EQ(f.m_strModel, str("fence_gone.tst")) << "a save writes the name it read";
    // The fallback takes the default model's length too, replacing the 50 left from the earlier
    // models.
    EXPECT_EQ(f.m_flSegmentLength, 12.22f);
}

} // namespace

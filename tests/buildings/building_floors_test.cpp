/*
 * Builds small buildings in a headless world and checks the geometry derived from them: floor
 * heights, footprint bounds and samples, ground and path outlines, bounding boxes, ray picking and
 * the view test. A test first fills models with a few triangles, outlines or vertices, then places
 * a building on them, which makes its transforms, and calls updateFootprint() before it asks about
 * bounds, floors or samples. Changes made after that, such as mirroring, need the same refresh in
 * the same order. Two tests skip the world and call the triangle and hull helpers directly. The
 * expected numbers are worked out by hand from the model coordinates plus the building's position.
 */
#include <cstring>

#include "assets/point_list.h"
#include "buildings/building_floors.h"
#include "buildings/yard_rules.h"
#include "core/geometry.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "world/terrain/ray_tests.h"

namespace {

using ent::building;
using geometry_test::fmt;
using geometry_test::kind;

// Two triangles covering the square from lo to hi (x and z) at height y.
chunk_array<vec3> square(float lo, float hi, float y)
{
    return {vec3(lo, y, lo), vec3(hi, y, lo), vec3(hi, y, hi), vec3(lo, y, lo), vec3(hi, y, hi), vec3(lo, y, hi)};
}

// x from x0 to x1, z from -40 to 40.
chunk_array<vec3> strip(float x0, float x1, float y)
{
    return {vec3(x0, y, -40), vec3(x1, y, -40), vec3(x1, y, 40), vec3(x0, y, -40), vec3(x1, y, 40), vec3(x0, y, 40)};
}

// gtest makes a new fixture object for each test, and the world is a member of it, so point lists
// and models added in one test do not reach the next through it.
class BuildingFloors : public geometry_test::world {
protected:
    // The name is the only link between a list and a building: the staged floor cases expect a
    // list to be found by class name plus "_floor1.floor" or "_floor2.floor". The points are read
    // as triangles, three in a row.
    void addPointList(const char* name, chunk_array<vec3> points)
    {
        auto* list = new pointList();
        list->m_sName = name;
        list->m_aPoints = std::move(points);
        map().m_assets.m_aPointLists.push(list);
    }

    // A building at (100, 0, 0) whose own floor (height 3) covers local x < 0
    // and whose outline covers -40 .. 40; its part stands 2 units high.
    kind* floored(const char* typeName, int state, int standingOrdered)
    {
        // All 20 stages exist before any step is made, because the steps keep raw pointers into
        // this array and a later resize could leave them dangling. Only stage 0 carries the flag;
        // the others keep the default.
        const int m = addModel("floored.tst", [](model& md) {
            md.m_aMaskTriangles = strip(-40, 0, 3);
            md.m_aGroundOutlines = {{vec3(-40, 0, -40), vec3(40, 0, -40), vec3(40, 0, 40), vec3(-40, 0, 40)}};
            md.m_aBuildStages.resize(20);
            md.m_aBuildStages[0].m_bBarrier = true;
        });
        kind* b = place(vec3(100, 0, 0), {m}, typeName);
        // Set after place(), which has already made the transforms. Floor heights are expected
        // relative to this value: the own floor at 3 is found at 3 + 2 = 5, and the staged lists
        // at 7 and 9 are found at 9 and 11.
        b->m_aParts[0]->m_aInstances[0] = 2.0f;
        b->m_eState = state;
        const model* md = map().getModel(m);
        // Two unfinished steps follow the standing ones, so a count that ignored the step state
        // would come out two too high. For standingOrdered = 8 the part ends up with 8 built and 2
        // unfinished flagged steps, plus the loose one below; only the 8 may count, or the kiln
        // would reach its limit of 9.
        for (int i = 0; i < standingOrdered + 2; ++i) {
            buildStep step;
            step.m_iState = i < standingOrdered ? buildStep::BUILT : buildStep::BUILDING;
            step.m_pStage = &md->m_aBuildStages[0];
            b->m_aParts[0]->m_aBuildSteps.push(step);
        }
        // A standing step without the ordering flag does not count.
        buildStep loose;
        loose.m_iState = buildStep::BUILT;
        loose.m_pStage = &md->m_aBuildStages[1];
        b->m_aParts[0]->m_aBuildSteps.push(loose);
        b->updateFootprint();
        return b;
    }
};

TEST_F(BuildingFloors, SitesStandOnTheirStagedFloorsAndTheOwnFloorLastWins)
{
    // Both lists span local x from -40 to 40, while the building's own floor ends at 0. That
    // leaves a half where only the staged floor can answer.
    for (const char* stage : {"building_lime_kiln", "building_fulling_mill", "building_smeltery"}) {
        addPointList((std::string(stage) + "_floor1.floor").c_str(), strip(-40, 40, 7));
        addPointList((std::string(stage) + "_floor2.floor").c_str(), strip(-40, 40, 9));
    }
    const float none = NO_FLOOR_HEIGHT;
    // The number of standing flagged steps picks the floor. The kiln has none at 8, not even its
    // own, gets the first list at 9 and the second at 15. On the own side the lower 5 replaces 9
    // or 11, since the floor applied last wins and not the highest; the smeltery is the exception
    // and keeps the staged height there while under construction. An active building uses its own
    // floor alone, whatever lists bear its name.
    const struct {
        const char* typeName;
        int state;
        int standing;
        float stageSide; // a point over the staged floors only
        float ownSide;   // a point over the building's own floor too
    } cases[] = {
        {"building_lime_kiln", building::CONSTRUCTION, 8, none, none},
        {"building_lime_kiln", building::CONSTRUCTION, 9, 9, 5},
        {"building_lime_kiln", building::CONSTRUCTION, 14, 9, 5},
        {"building_lime_kiln", building::CONSTRUCTION, 15, 11, 5},
        {"building_fulling_mill", building::CONSTRUCTION, 1, none, none},
        {"building_fulling_mill", building::CONSTRUCTION, 2, 9, 5},
        {"building_fulling_mill", building::CONSTRUCTION, 7, 11, 5},
        {"building_smeltery", building::CONSTRUCTION, 1, none, none},
        {"building_smeltery", building::CONSTRUCTION, 2, 9, 9},
        {"building_smeltery", building::CONSTRUCTION, 3, 11, 11},
        {"building_test", building::CONSTRUCTION, 1, none, none},
        {"building_test", building::CONSTRUCTION, 2, none, 5},
        {"building_smeltery", building::ACTIVE, 0, none, 5},
        {"building_lime_kiln", building::ACTIVE, 0, none, 5},
    };
    for (const auto& c : cases) {
        kind* b = floored(c.typeName, c.state, c.standing);
        const std::string label =
            std::string(c.typeName) + " state " + std::to_string(c.state) + " with " + std::to_string(c.standing);
        // With the building at x = 100, world x = 120 is local 20, past the end of the own floor,
        // and x = 80 is local -20, where both kinds of floor lie.
        EXPECT_EQ(b->getFloorHeight(vec3(120, 0, 0)), c.stageSide) << label;
        EXPECT_EQ(b->getFloorHeight(vec3(80, 0, 0)), c.ownSide) << label;
    }
}

TEST_F(BuildingFloors, FootprintBoundsCountTheirEdgesAndALaterPartOverridesAHigherFloor)
{
    // The floor reaches 60 units out but the outline only 20, so the checks at 20.01 can tell
    // whether the footprint bounds cut off a floor whose triangles still cover the point.
    const int high = addModel("high.tst", [](model& m) {
        m.m_aMaskTriangles = square(-60, 60, 10);
        m.m_aGroundOutlines = {{vec3(-20, 0, -20), vec3(20, 0, -20), vec3(20, 0, 20), vec3(-20, 0, 20)}};
    });
    const int low = addModel("low.tst", [](model& m) { m.m_aMaskTriangles = square(-60, 0, 1); });
    kind* b = place(vec3(0, 0, 0), {high, low});
    b->updateFootprint();
    // Only x and z are gathered from the outlines. The y values stay at their opposite starting
    // extremes, so the footprint must not be used as a box with a height.
    EXPECT_EQ(fmt(b->m_vFootprintMin), "(-20,1e+09,-20)");
    EXPECT_EQ(fmt(b->m_vFootprintMax), "(20,-1e+09,20)");
    EXPECT_EQ(b->getFloorHeight(vec3(-20, 0, -20)), 1.0f) << "on the bound, over both floors: the later part";
    EXPECT_EQ(b->getFloorHeight(vec3(10, 0, 10)), 10.0f) << "over the first part's floor only";
    EXPECT_EQ(b->getFloorHeight(vec3(20.01f, 0, 0)), NO_FLOOR_HEIGHT);
    EXPECT_EQ(b->getFloorHeight(vec3(0, 0, -20.01f)), NO_FLOOR_HEIGHT);
}

TEST(FloorTriangles, TheFirstTriangleHoldingThePointGivesItsPlaneHeight)
{
    // The first triangle lies on the plane y = x, so the point (4, 2) has height 4. The second has
    // the same outline seen from above and lies at 50; getting 4 shows that list order decides,
    // not height.
    const chunk_array<vec3> tris = {vec3(0, 0, 0),  vec3(10, 10, 0), vec3(0, 0, 10),   // sloped in x
                                    vec3(0, 50, 0), vec3(10, 50, 0), vec3(0, 50, 10)}; // flat, later
    const vec3 down(0, -200, 0);
    EXPECT_NEAR(floorTriangleHeight(tris, vec3(4, 1000, 2), vec3(4, -200, 2)), 4.0f, 1e-3f);
    // x + z is 18 here, beyond the slanted side where x + z = 10, so neither triangle holds the
    // point.
    EXPECT_EQ(floorTriangleHeight(tris, vec3(9, 1000, 9), vec3(9, -200, 9)), NO_FLOOR_HEIGHT);
    EXPECT_EQ(floorTriangleHeight({}, vec3(1, 1000, 1), down), NO_FLOOR_HEIGHT);
}

TEST(FootprintSamples, EachHullEdgeAddsEvenlySpacedStartPoints)
{
    const struct {
        float length;
        // The last offset stays one full step short of the edge's end, because that corner is the
        // start of the next edge and would otherwise be sampled twice. Length 120 gives two points
        // 60 apart, 151 gives three at 151 / 3 = 50.333, and an edge of no length gives none.
        std::vector<float> offsets; // along the edge from its start
    } cases[] = {{0.0f, {}}, {40.0f, {0}}, {100.0f, {0}}, {120.0f, {0, 60}}, {151.0f, {0, 50.333f, 100.667f}}};
    for (const auto& c : cases) {
        // A closed two-point hull: out along x and back.
        const chunk_array<vec3> hull = {vec3(5, 0, 7), vec3(5 + c.length, 0, 7)};
        const chunk_array<vec3> samples = hullEdgeSamples(hull);
        ASSERT_EQ(samples.size(), static_cast<int>(2 * c.offsets.size())) << c.length;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_NEAR(samples[i].x, 5 + c.offsets[i], 1e-3f) << c.length;
            // The second half of the samples belongs to the way back, so its offsets are taken off
            // the far end at 5 + length.
            EXPECT_NEAR(samples[c.offsets.size() + i].x, 5 + c.length - c.offsets[i], 1e-3f) << c.length;
        }
    }
}

TEST_F(BuildingFloors, SamplesInDeepWaterAreLeftOut)
{
    planarGround(0.0f, 0.1f); // x = -20 is 2 units deep
    const int m = addModel("shore.tst", [](model& md) {
        md.m_aGroundOutlines = {{vec3(-100, 0, -50), vec3(100, 0, -50), vec3(100, 0, 50), vec3(-100, 0, 50)}};
    });
    kind* b = place(vec3(0, 0, 0), {m});
    b->updateFootprint();
    ASSERT_FALSE(b->m_aFootprintSamples.isEmpty());
    // The bound of -20 above would still allow shallow points west of zero, but none exist on this
    // hull. The samples fall at x = -100, -33.3, 33.3 and 100, and the ground at -33.3 is already
    // 3.3 deep, so the whole western half drops out.
    int west = 0;
    for (const vec3& s : b->m_aFootprintSamples) {
        EXPECT_GE(s.x, -20.0f);
        EXPECT_NEAR(s.y, 0.1f * s.x, 1e-3f);
        west += s.x < 0;
    }
    EXPECT_EQ(west, 0);
    EXPECT_EQ(b->m_aFootprintSamples.size(), 4); // of 8 along the 200 x 100 hull
}

TEST_F(BuildingFloors, OutlinesAreClockwiseHullsWithTheDefaultSquareForGround)
{
    const int drawn = addModel("drawn.tst", [](model& m) {
        // Counter-clockwise, with a repeated point and an inner point.
        m.m_aGroundOutlines = {
            {vec3(0, 0, 0), vec3(0, 0, 10), vec3(0, 0, 10), vec3(10, 0, 10), vec3(5, 0, 5), vec3(10, 0, 0)},
            {vec3(1, 0, 1), vec3(2, 0, 2)}};
        m.m_aPathOutlines = {{vec3(0, 0, 0), vec3(30, 0, 0), vec3(0, 0, 30)}};
    });
    const int bare = addModel("bare.tst");
    kind* b = place(vec3(100, 0, 0), {drawn}, "building_test", 90.0f);
    const auto ground = b->getGroundOutlines();
    ASSERT_EQ(ground.size(), 1) << "a two-point line is no outline";
    EXPECT_EQ(ground[0].size(), 4);
    EXPECT_TRUE(isPolygonClockwise(ground[0]));
    // A quarter turn about the building's position moves the 10 x 10 square into another quadrant,
    // yet no corner gets further than 10 from the centre on either axis. The extra 0.01 takes up
    // rounding in the rotation.
    for (const vec3& p : ground[0]) EXPECT_TRUE(std::fabs(p.x - 100) <= 10.01f && std::fabs(p.z) <= 10.01f) << fmt(p);
    const auto paths = b->getPathOutlines();
    ASSERT_EQ(paths.size(), 1);
    EXPECT_TRUE(isPolygonClockwise(paths[0]));

    kind* plain = place(vec3(-50, 0, 20), {bare});
    const auto fallback = plain->getGroundOutlines();
    ASSERT_EQ(fallback.size(), 1);
    ASSERT_EQ(fallback[0].size(), 4);
    EXPECT_TRUE(isPolygonClockwise(fallback[0]));
    for (const vec3& p : fallback[0])
        EXPECT_TRUE(std::fabs(std::fabs(p.x + 50) - 4) < 1e-4f && std::fabs(std::fabs(p.z - 20) - 4) < 1e-4f) << fmt(p);
    EXPECT_TRUE(plain->getPathOutlines().isEmpty());
}

// The answer read off the outline lists themselves.
bool outlinesInsideByLists(building& b, const chunk_array<vec3>& convex)
{
    // The qualified calls bind to the versions in building itself, even if the object's class
    // overrides them. A building with no path outlines adds nothing to check, so an empty list
    // counts as inside.
    for (const auto& outlines : {b.building::getGroundOutlines(), b.building::getPathOutlines()})
        for (const chunk_array<vec3>& outline : outlines)
            for (const vec3& p : outline)
                if (!pointInConvexPolygon(p, convex)) return false;
    return true;
}

TEST_F(BuildingFloors, OwnOutlinesInsideAnswersAsTheOutlineListsDo)
{
    const int drawn = addModel("held.tst", [](model& m) {
        // A two-point line reaching far out is no outline and must not count.
        m.m_aGroundOutlines = {{vec3(-20, 0, -20), vec3(20, 0, -20), vec3(20, 0, 20), vec3(-20, 0, 20)},
                               {vec3(0, 0, 0), vec3(300, 0, 0), vec3(300, 0, 0)}};
        m.m_aPathOutlines = {{vec3(20, 0, -5), vec3(40, 0, -5), vec3(40, 0, 5)}};
    });
    // Only lines without a hull: the building stands on the stand-in square.
    const int degenerate = addModel("thin.tst", [](model& m) {
        m.m_aGroundOutlines = {{vec3(0, 0, 0), vec3(0, 0, 0), vec3(50, 0, 50)}};
    });
    const int bare = addModel("bare.tst");
    kind* held = place(vec3(100, 0, 0), {drawn});
    kind* turned = place(vec3(-300, 0, 0), {drawn}, "building_test", 30.0f);
    kind* thin = place(vec3(0, 0, 300), {degenerate});
    kind* plain = place(vec3(0, 0, -300), {bare});
    // Corners are put in clockwise order here, so the reversed yard given to yardHoldsBuilding()
    // below is certain to run the other way.
    const auto squareYard = [](float cx, float cz, float half) {
        chunk_array<vec3> yard = {vec3(cx - half, 0, cz - half), vec3(cx + half, 0, cz - half),
                                  vec3(cx + half, 0, cz + half), vec3(cx - half, 0, cz + half)};
        makeClockwise(yard);
        return yard;
    };
    struct yardCase {
        kind* b;
        float cx, cz, half;
        bool holds;
    };
    // clang-format off
    const yardCase cases[] = {
        {held,   100,    0, 60, true},   // ground, path and not the far line
        {held,   100,    0, 30, false},  // the path reaches out of it
        {held,   115,    0, 30, false},  // the ground's west side is out
        {held,   500,    0, 60, false},
        {turned, -300,   0, 60, true},
        {turned, -300,   0, 25, false},
        {thin,     0,  300, 10, true},   // the stand-in square only
        {thin,     0,  300,  3, false},  // the square is wider
        {plain,    0, -300, 10, true},
        {plain,    0, -300,  3, false},
    };
    // clang-format on
    for (const yardCase& c : cases) {
        // Worked for the first building, whose ground spans x from 80 to 120 and whose path runs
        // on to 140: a half size of 60 reaches 160 and holds both, 30 stops at 130 and cuts the
        // path. Centred on 115 the yard spans 85 to 145, which holds the path but loses the
        // ground's west side at 80.
        const chunk_array<vec3> yard = squareYard(c.cx, c.cz, c.half);
        SCOPED_TRACE(testing::Message() << c.b->m_vPos.x << "," << c.b->m_vPos.z << " in " << c.cx << "," << c.cz
                                        << " +-" << c.half);
        EXPECT_EQ(outlinesInsideByLists(*c.b, yard), c.holds);
        EXPECT_EQ(ownOutlinesInside(*c.b, yard), c.holds);
        EXPECT_EQ(yardHoldsBuilding(*c.b, yard.reversed()), c.holds) << "either order of corners";
    }
}

TEST_F(BuildingFloors, LocalBoundsOfAMirroredBuildingNegateModelZ)
{
    // Two vertices without triangles are enough, as the boxes are taken from vertex positions.
    const int m = addModel("box.tst", [](model& md) {
        md.m_aVertices.resize(2);
        md.m_aVertices[0].position = vec3(-5, 0, 2);
        md.m_aVertices[1].position = vec3(7, 12, 30);
    });
    kind* b = place(vec3(100, 0, 0), {m});
    b->updateFootprint();
    EXPECT_EQ(fmt(b->m_vBoxMin), "(-5,1e+09,2)");
    EXPECT_EQ(fmt(b->m_vBoxMax), "(7,-1e+09,30)");
    EXPECT_EQ(fmt(b->m_BoundingVolume.m_vMin), "(95,0,2)");
    EXPECT_EQ(fmt(b->m_BoundingVolume.m_vMax), "(107,12,30)");
    b->m_bMirrored = true;
    // The transforms are remade before the footprint, which builds on them. Negating z turns the
    // range 2 to 30 into -30 to -2, so the old maximum supplies the new minimum. The result also
    // shows that the bounds start afresh on each call, otherwise the old 30 would remain as the
    // maximum.
    b->updateTransforms();
    b->updateFootprint();
    EXPECT_EQ(fmt(b->m_vBoxMin), "(-5,1e+09,-30)");
    EXPECT_EQ(fmt(b->m_vBoxMax), "(7,-1e+09,-2)");
}

// Holds one building with a finished model, a separate site model and a fence, so that a test can
// switch state and see which of the three a ray meets. SetUp() makes it anew for each test.
class BuildingPicking : public geometry_test::world {
protected:
    void SetUp() override
    {
        // A flat triangle 10 units up; the site model has one triangle per stage.
        const int body = addModel("body.tst", [](model& m) { flatTriangles(m, {10.0f}); });
        const int site = addModel("site.tst", [](model& m) { flatTriangles(m, {4.0f, 6.0f}); });
        const int fence = addModel("fence_wood15sections.tst", [](model& m) {
            // The vertices get their final size before the triangle stores their addresses.
            m.m_aVertices.resize(3);
            m.m_aVertices[0].position = vec3(0, 0, 0);
            m.m_aVertices[1].position = vec3(50, 0, 0);
            m.m_aVertices[2].position = vec3(0, 20, 0);
            m.m_aTriangles.resize(1);
            m.m_aTriangles[0] = modelTriangle{&m.m_aVertices[0], &m.m_aVertices[1], &m.m_aVertices[2], vec3(0, 0, 1)};
        });
        (void)fence;
        // The site model is passed as the part's build model, and the two steps added next match
        // its two stages by index.
        b = place(vec3(100, 0, 0), {body}, "building_test", 0.0f, site);
        for (int s = 0; s < 2; ++s) b->m_aParts[0]->m_aBuildSteps.push(buildStep{});
        b->m_aFenceSections.resize(1);
        // The section finds its model by name, so the fence model has to be in the world's list by
        // now; its index is not needed.
        b->m_aFenceSections[0].setModel(str("fence_wood15sections.tst"));
        b->m_aFenceSections[0].place(vec3(60, 0, 100), vec3(160, 0, 100));
        // Runs after the fence is placed so that the box takes it in. The body alone ends at x =
        // 150, the fence at 160.
        b->updateFootprint();
    }

    // One flat triangle per height, stage i for the i-th, all around the
    // origin, and a loose vertex at the origin so the box reaches the ground.
    static void flatTriangles(model& m, std::vector<float> heights)
    {
        // The triangles below point into this array, so it must not grow once they are filled. The
        // one extra vertex is left at its default position and belongs to no triangle.
        m.m_aVertices.resize(3 * static_cast<int>(heights.size()) + 1);
        m.m_aTriangles.resize(static_cast<int>(heights.size()));
        for (int i = 0; i < static_cast<int>(heights.size()); ++i) {
            m.m_aVertices[3 * i].position = vec3(-50, heights[i], -50);
            m.m_aVertices[3 * i + 1].position = vec3(50, heights[i], -50);
            m.m_aVertices[3 * i + 2].position = vec3(0, heights[i], 50);
            triangle t{&m.m_aVertices[3 * i].position, &m.m_aVertices[3 * i + 1].position,
                       &m.m_aVertices[3 * i + 2].position, vec3()};
            t.computeNormal(); // as the loader does
            m.m_aTriangles[i] =
                modelTriangle{&m.m_aVertices[3 * i], &m.m_aVertices[3 * i + 1], &m.m_aVertices[3 * i + 2], t.normal, i};
        }
    }

    // Gives the distance from the start of the ray to the hit, or -1 for a miss, which no real
    // distance can equal.
    float pick(const vec3& a, const vec3& z)
    {
        float d = -1.0f;
        return b->intersectsRay(a, z, d) ? d : -1.0f;
    }

    kind* b = nullptr;
};

TEST_F(BuildingPicking, VisiblePartsStandingStepsAndActiveFencesAreHit)
{
    const vec3 top(100, 100, 0), bottom(100, -100, 0);
    const vec3 fenceFront(70, 5, -80), fenceBack(70, 5, 150);
    b->m_eState = building::ACTIVE;
    // From y = 100 down to the body at 10 is 90. The fence ray runs at height 5, below the body,
    // from z = -80 to the fence at z = 100, hence 180.
    EXPECT_NEAR(pick(top, bottom), 90.0f, 1e-3f);
    EXPECT_NEAR(pick(fenceFront, fenceBack), 180.0f, 1e-3f);
    EXPECT_EQ(pick(vec3(300, 100, 300), vec3(300, -100, 300)), -1.0f) << "outside the bounding box";

    b->m_aParts[0]->m_bVisible = false;
    EXPECT_EQ(pick(top, bottom), -1.0f);
    // A hidden part can still be hit if it is marked pickable. Both flags keep these values for
    // the construction checks that follow.
    b->m_aParts[0]->m_bPickable = true;
    EXPECT_NEAR(pick(top, bottom), 90.0f, 1e-3f);

    b->m_eState = building::CONSTRUCTION;
    EXPECT_EQ(pick(top, bottom), -1.0f) << "no step stands yet";
    b->m_aParts[0]->m_aBuildSteps[0].m_iState = buildStep::BUILT;
    b->m_aParts[0]->m_aBuildSteps[1].m_iState = buildStep::BUILDING;
    // Only the built stage at height 4 counts, giving 100 - 4 = 96; the unfinished one at 6 is
    // nearer and would have given 94. Once both stand, the nearest hit wins.
    EXPECT_NEAR(pick(top, bottom), 96.0f, 1e-3f);
    b->m_aParts[0]->m_aBuildSteps[1].m_iState = buildStep::BUILT;
    EXPECT_NEAR(pick(top, bottom), 94.0f, 1e-3f);
    EXPECT_EQ(pick(fenceFront, fenceBack), -1.0f) << "a site's fence is not picked";
}

TEST_F(BuildingPicking, OnlyAGhostIsAlwaysInView)
{
    // With a zero normal and a distance of 1 a plane gives 1 for any point, so it shuts nothing
    // out. That leaves plane 0 alone to decide, as x - 1000 and later x - 150.
    for (vec4& plane : map().m_aViewFrustum) plane = vec4(0, 0, 0, 1);
    map().m_aViewFrustum[0] = vec4(1, 0, 0, -1000); // only x > 1000 is in view
    b->m_eState = building::PLACING;
    EXPECT_TRUE(b->isInFrustum());
    b->m_eState = building::ACTIVE;
    EXPECT_FALSE(b->isInFrustum());
    map().m_aViewFrustum[0] = vec4(1, 0, 0, -150);
    EXPECT_TRUE(b->isInFrustum()) << "the box reaches to x = 160";
}

} // namespace

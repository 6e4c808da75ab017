/*
 * Exercises the fenced yards of orchards and hopyards, from the ghost being placed to the finished
 * building. A test builds a townWorld, gets a ghost or finished yard from the helpers, often
 * reshapes it with setYardCorners, and then reads what follows from the corners: gate, fence,
 * route to the gate, planting positions, placement flags, nodes and outlines. Snapping takes place
 * while yardGhost makes the ghost, so neighbours and held keys have to be set up before that call.
 * The expected numbers come from a yard reaching 140 and a hut reaching 40 from the building's
 * centre, with the gate midway between corners 0 and 1. Ground-plane vec2 values carry the world z
 * in their y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/building_placement.h"
#include "buildings/farming/farming_kinds.h"
#include "core/geometry.h"
#include "ent/nav_node.h"
#include "platform/key_state.h"
#include "render/ground_cover_draw.h"
#include "render/terrain_draw.h"
#include "tests/buildings/farming/yard_world.h"
#include "world/occupied_space.h"

namespace {

using ent::building_fenced_yard;
using ent::building_hopyard;
using ent::building_orchard;

// Height is left out, so a corner's y cannot fail a check that is about where it stands on the
// ground.
float groundDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Both kinds go through the base class pointer and must give the same yard, so whatever is
// asserted here belongs to the shared behaviour and not to one kind.
TEST(FencedYard, AnUnsnappedGhostHasTheSquareYardItsGateFenceAndStraightRoute)
{
    townWorld hw;
    for (const char* kind : {"building_orchard", "building_hopyard"}) {
        SCOPED_TRACE(kind);
        auto* b = yardGhost<building_fenced_yard>(hw, kind, vec3(500, 0, 300));
        ASSERT_EQ(b->m_aAreaPolygon.size(), 4);
        EXPECT_TRUE(isPolygonClockwise(b->m_aAreaPolygon));
        // The building stands at (500, 300), so corner 0 at offset (-140, 140) comes to x 500 -
        // 140 = 360 and z 300 + 140 = 440.
        EXPECT_NEAR(b->m_aAreaPolygon[0].x, 360, 0.01f);
        EXPECT_NEAR(b->m_aAreaPolygon[0].z, 440, 0.01f);
        // Corners 0 and 1 share x 360 and have z 440 and 160, which puts the middle of the gate at
        // z 300, level with the building.
        EXPECT_NEAR(b->m_vGateMid.x, 360, 0.01f);
        EXPECT_NEAR(b->m_vGateMid.z, 300, 0.01f);
        ASSERT_EQ(b->m_aCornerPoints.size(), 4);
        // Corner points are flat, so y here is the world z of corner 2: 300 - 140 = 160.
        EXPECT_FLOAT_EQ(b->m_aCornerPoints[2].y, 160.0f);
        // Four edges give five sections because the gate splits edge 0 in two. The fence starts on
        // one side of the gate and ends on the other, so the gap between the last end and the
        // first start is the gate's width of 20.
        ASSERT_EQ(b->m_aFenceSections.size(), 5);
        EXPECT_NEAR(b->m_aFenceSections[4].m_vEnd.distance(b->m_aFenceSections[0].m_vStart), 20.0f, 0.01f);
        EXPECT_TRUE(b->m_aFenceSections[4].m_bClosingPost);
        EXPECT_EQ(b->m_aFenceSections[0].m_strModel, str("fence_wood15sections.tst"));
        EXPECT_EQ(b->m_iVacancySex, 2);
        EXPECT_EQ(b->m_iMaxWorkers, 5);
        bool ok = false;
        const chunk_array<vec3> route = b->buildGatePath(ok);
        EXPECT_TRUE(ok);
        // With the gate straight ahead the route is just the door and the gate. The door is on the
        // hut's face at x 500 - 40 = 460.
        ASSERT_EQ(route.size(), 2);
        EXPECT_NEAR(route[0].x, 460, 0.01f) << "the door";
        placementFlags flags;
        flags.clear();
        b->checkPlacement(flags);
        for (int f : {placementFlags::BUILDING_OUTSIDE_YARD, placementFlags::ENTRANCE_BLOCKED, placementFlags::TOO_LONG,
                      placementFlags::KIND_SPECIFIC})
            EXPECT_FALSE(flags[f]) << f;
    }
}

// A building next door with one snap point and one fence section.
ent::building_orchard* neighbour(townWorld& hw, const vec3& snapPoint, const vec3& fenceStart, const vec3& fenceEnd)
{
    // The building itself stands at (2000, 2000), well away from the ghost at the origin. Its own
    // snap points and fence are replaced, so the two things given by the caller are all it offers
    // for snapping.
    auto* n = placeKind<building_orchard>(hw, "building_orchard", vec3(2000, 0, 2000));
    n->m_aSnapPoints.clear();
    n->m_aSnapPoints.push(snapPoint);
    n->m_aFenceSections.resize(1);
    n->m_aFenceSections[0].m_vStart = fenceStart;
    n->m_aFenceSections[0].m_vEnd = fenceEnd;
    return n;
}

TEST(FencedYard, CornersSnapToSnapPointsAndFenceEndsWithinReach)
{
    // Corner 0 of a ghost at the origin stands at (-140, 140), corner 2 at (140, -140).
    const vec3 far(5000, 0, 5000);
    // In each row the points not under test are put thousands of units away, out of reach. The
    // reach is strict: (-135, 143) is about 5.8 from corner 0 and pulls it, while (-130, 140) is
    // exactly 10 away and does not. Where two candidates are in reach the nearer wins whatever its
    // sort: the snap point at about 1.4 beats the fence start at 4.
    struct row {
        const char* what;
        vec3 snap, fenceStart, fenceEnd;
        bool held, owned;
        vec3 corner0, corner2;
    } rows[] = {
        {"snap point within 10", vec3(-135, 0, 143), far, far, false, false, vec3(-135, 0, 143), vec3(140, 0, -140)},
        {"snap point at 10 stays", vec3(-130, 0, 140), far, far, false, false, vec3(-140, 0, 140), vec3(140, 0, -140)},
        {"fence end", far, vec3(4000, 0, 0), vec3(146, 0, -144), false, false, vec3(-140, 0, 140), vec3(146, 0, -144)},
        {"fence end in an owned space", far, vec3(4000, 0, 0), vec3(146, 0, -144), false, true, vec3(-140, 0, 140),
         vec3(140, 0, -140)},
        {"closer snap after a fence start", vec3(-139, 0, 141), vec3(-136, 0, 140), far, false, false,
         vec3(-139, 0, 141), vec3(140, 0, -140)},
        {"Disable snapping held", vec3(-135, 0, 143), far, far, true, false, vec3(-140, 0, 140), vec3(140, 0, -140)},
    };
    const int noSnapKey = 18;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new world for each row keeps the neighbours and occupied spaces of earlier rows from
        // offering further snap targets.
        townWorld hw;
        neighbour(hw, r.snap, r.fenceStart, r.fenceEnd);
        if (r.owned) {
            occupiedSpace s;
            // A square of half-width 10 is moved over the fence end at (146, -144). That end is
            // about 7.2 from corner 2 and would pull it, as the row before shows, but lying in a
            // space that has an owner rules it out.
            s.m_aPolygon = clockwiseOutline(yardSquare(0, 10.0f));
            for (vec3& p : s.m_aPolygon) p = p + vec3(146, 0, -144);
            s.m_pOwner = hw.world().m_aBuildings[0];
            hw.world().m_aOccupiedSpace.push(s);
        }
        // The key has to be down before the ghost is made, because the ghost comes back with its
        // corners already snapped.
        hw.input().m_abHeld[noSnapKey] = r.held;
        auto* b = yardGhost<building_orchard>(hw, "building_orchard");
        // The snap leaves corner 0 where the row says; the corners are then
        // oriented, which keeps this clockwise square's order.
        EXPECT_NEAR(groundDistance(b->m_aAreaPolygon[0], r.corner0), 0.0f, 0.01f);
        EXPECT_NEAR(groundDistance(b->m_aAreaPolygon[2], r.corner2), 0.0f, 0.01f);
    }
}

// The gate belongs to the edge between corners 0 and 1, so turning the order round moves it to
// another side of the yard. Code that keeps corner indices across setYardCorners has to allow for
// this.
TEST(FencedYard, ACounterClockwiseYardIsReversedAndItsGateMoves)
{
    townWorld hw;
    auto* b = yardGhost<building_orchard>(hw, "building_orchard");
    const chunk_array<vec3> ccw = yardSquare().reversed();
    b->setYardCorners(ccw);
    EXPECT_TRUE(isPolygonClockwise(b->m_aAreaPolygon));
    // The old corners 3 and 2 are now 0 and 1.
    EXPECT_EQ(b->m_aAreaPolygon[0], ccw[3]);
    EXPECT_EQ(b->m_aAreaPolygon[1], ccw[2]);
    EXPECT_NEAR(b->m_vGateMid.distance((ccw[3] + ccw[2]) * 0.5f), 0.0f, 0.01f);
}

// The door is at (-40, 0) and the hut's corners are at 40 each way, so the second point of a
// detour is the hut corner at z 40 or -40. A gate at the side needs one hut corner (3 points), a
// gate behind needs two (4 points). When both ways round are equally long neither is taken: the
// result is then the 2 point fallback with ok false.
TEST(FencedYard, TheGateRouteGoesRoundTheShorterSideOrFallsBack)
{
    struct row {
        const char* what;
        chunk_array<vec3> corners;
        bool ok;
        int points;
        float secondZ; // z of the second point: the side it goes round
    } rows[] = {
        {"gate in front", yardSquare(0), true, 2, 0},
        {"gate on the -z side", yardSquare(1), true, 3, -40},
        {"gate on the +z side", yardSquare(3), true, 3, 40},
        {"gate behind, nearer +z", yardSquare(2, 140, 20), true, 4, 40},
        {"gate behind, nearer -z", yardSquare(2, 140, -20), true, 4, -40},
        {"gate behind, routes of one length", yardSquare(2), false, 2, 0},
        {"a yard hugging the hut", yardSquare(2, 40), false, 2, 0},
    };
    townWorld hw;
    auto* b = yardGhost<building_orchard>(hw, "building_orchard");
    // The ghost's aids keep one list from frame to frame; the rows grow and shrink it.
    chunk_array<vec3> kept;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        b->setYardCorners(r.corners);
        // The flag starts as the opposite of the expected answer, so a buildGatePath that forgot
        // to write it would fail.
        bool ok = !r.ok;
        const chunk_array<vec3> route = b->buildGatePath(ok);
        EXPECT_EQ(ok, r.ok);
        bool keptOk = !r.ok;
        // The overload that fills a caller's list must replace the old contents. The rows go from
        // 2 points up to 4 and back to 2, so leftovers from a longer route would show in the
        // comparison.
        b->buildGatePath(kept, keptOk);
        EXPECT_EQ(keptOk, r.ok);
        EXPECT_EQ(kept.toVector(), route.toVector());
        ASSERT_EQ(route.size(), r.points);
        EXPECT_NEAR(route[0].x, -40, 0.01f);
        // Fallback points are raised 5 above the terrain while the gate's middle is not, hence the
        // tolerance of 5.01 when no route was found.
        EXPECT_NEAR(route[route.size() - 1].distance(b->m_vGateMid), 0.0f, r.ok ? 0.01f : 5.01f);
        if (r.points > 2) {
            EXPECT_NEAR(route[1].z, r.secondZ, 0.01f);
        }
        if (!r.ok) {
            EXPECT_NEAR(route[0].y, hw.world().getTerrainHeight(route[0], true) + 5.0f, 0.01f);
        }
        placementFlags flags;
        flags.clear();
        b->checkPlacement(flags);
        // The entrance flag is compared with the route's result just for yards that contain the
        // hut; with the hut outside, checkPlacement does not decide that flag from the route.
        if (!flags[placementFlags::BUILDING_OUTSIDE_YARD]) {
            EXPECT_EQ(flags[placementFlags::ENTRANCE_BLOCKED], !r.ok);
        }
    }
}

// Each refusal has its own flag, and the rows check that one fault does not raise the other two.
// The length limit is inclusive: half-width 200 gives edges of exactly 400, which pass, while the
// edge from x -140 to x 262 is 402 and fails.
TEST(FencedYard, ThePlacementTestRefusesLongEdgesHutsOutsideAndYardsWithoutPositions)
{
    struct row {
        const char* what;
        chunk_array<vec3> corners;
        bool tooLong, outside, noPositions;
    } rows[] = {
        {"edges of exactly 400", yardSquare(0, 200), false, false, false},
        {"an edge beyond 400",
         {vec3(-140, 0, 140), vec3(-140, 0, -140), vec3(262, 0, -140), vec3(140, 0, 140)},
         true,
         false,
         false},
        {"the hut sticking out", yardSquare(0, 140, 200), false, true, false},
        {"no room for a position", yardSquare(2, 42), false, false, true},
    };
    townWorld hw;
    auto* b = yardGhost<building_orchard>(hw, "building_orchard");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        b->setYardCorners(r.corners);
        placementFlags flags;
        flags.clear();
        // The framework's own verdict on the entrance stays when the hut is outside.
        flags[placementFlags::ENTRANCE_BLOCKED] = false;
        const bool placeable = b->checkPlacement(flags);
        EXPECT_EQ(flags[placementFlags::TOO_LONG], r.tooLong);
        EXPECT_EQ(flags[placementFlags::BUILDING_OUTSIDE_YARD], r.outside);
        EXPECT_EQ(flags[placementFlags::KIND_SPECIFIC], r.noPositions);
        // A raised flag must make the whole verdict false. The opposite is not asserted, so the
        // row without faults says nothing about the return value.
        if (r.tooLong || r.outside || r.noPositions) {
            EXPECT_FALSE(placeable);
        }
    }
}

TEST(FencedYard, RowsArePositionedByEachKindsLayout)
{
    // A rectangle whose shrunk rows are `row` long, `depth` deep after shrinking.
    const auto rectangle = [](float row, float depth, float shrink) {
        // yardRowPositions shrinks the outline before laying rows, so the sizes are divided by the
        // same factor first. A wanted row of 26 is then 26 long again once shrunk.
        const float w = row / shrink * 0.5f, d = depth / shrink * 0.5f;
        // Edge 0 runs along x, so rows do too.
        return chunk_array<vec3>{vec3(w, 0, -d), vec3(-w, 0, -d), vec3(-w, 0, d), vec3(w, 0, d)};
    };
    // The sizes are those after shrinking. Positions are spread from end to end of a row, so their
    // spacing follows from the count: 26 with 4 positions gives steps of about 8.7, 24 with 3
    // gives 12, and 100 with 4 trees gives about 33.3. A row too short for its layout yields
    // nothing instead of a single plant.
    struct row {
        const char* what;
        const ent::yardLayout& layout;
        float length, depth;
        int rows, perRow;
    } rows[] = {
        {"hops, rows of 26 in 4 intervals of 10 and a half", building_hopyard::LAYOUT, 26, 100, 4, 4},
        {"hops, rows of 24", building_hopyard::LAYOUT, 24, 100, 4, 3},
        {"hops, rows of 14 give none", building_hopyard::LAYOUT, 14, 100, 4, 0},
        {"hops, rows under 10 are dropped", building_hopyard::LAYOUT, 9, 100, 4, 0},
        {"trees, rows of 100", building_orchard::LAYOUT, 100, 100, 3, 4},
        {"trees, rows of 50 give none", building_orchard::LAYOUT, 50, 100, 3, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        chunk_array<vec3> positions;
        ent::yardRowPositions(rectangle(r.length, r.depth, r.layout.shrink), r.layout, positions);
        EXPECT_EQ(positions.size(), r.rows * r.perRow);
        // Rows that give no positions leave the list empty, and indexing it would then be out of
        // range.
        if (r.perRow > 1) {
            // Edge 0 runs from +x to -x, so positions along a row step in negative x. Index perRow
            // is the first position of the second row, one rowDistance further in z.
            EXPECT_NEAR(positions[1].x - positions[0].x, -r.length / (r.perRow - 1), 0.01f);
            EXPECT_NEAR(positions[r.perRow].z - positions[0].z, r.layout.rowDistance, 0.01f);
        }
    }
    // A short first row is dropped, the wider rows beyond it still come.
    const chunk_array<vec3> wedge = {vec3(3, 0, -100), vec3(-3, 0, -100), vec3(-100, 0, 100), vec3(100, 0, 100)};
    chunk_array<vec3> positions;
    ent::yardRowPositions(wedge, building_orchard::LAYOUT, positions);
    ASSERT_FALSE(positions.isEmpty());
    // At z = -80 the wedge is about 6 + 194 * 0.1 = 25 wide, less than the 50 that gave no trees
    // above, so the first tree has to stand further on.
    EXPECT_GT(positions[0].z, -80.0f);
}

TEST(FencedYard, PositionsKeepClearOfTheHutAndOfAFoundRouteOnly)
{
    townWorld hw;
    for (const char* kind : {"building_orchard", "building_hopyard"}) {
        SCOPED_TRACE(kind);
        auto* b = yardGhost<building_fenced_yard>(hw, kind);
        // Compares the raw rows with what layoutPositions keeps of them. A failed ASSERT in here
        // leaves the lambda, not the test, so the other yard and kind are still checked.
        const auto check = [&](const chunk_array<vec3>& corners, bool routeCleared) {
            b->setYardCorners(corners);
            chunk_array<vec3> all, kept;
            ent::yardRowPositions(b->m_aAreaPolygon, b->layout(), all);
            b->layoutPositions(kept);
            ASSERT_LT(kept.size(), all.size());
            const auto inHut = [](const vec3& p) { return std::fabs(p.x) < 40 && std::fabs(p.z) < 40; };
            int outsideHut = 0;
            for (const vec3& p : all) outsideHut += inHut(p) ? 0 : 1;
            bool ok = false;
            const chunk_array<vec3> route = b->buildGatePath(ok);
            bool nearRoute = false;
            for (const vec3& p : kept) {
                EXPECT_FALSE(inHut(p)) << p.x << ", " << p.z;
                // Measures in the ground plane against each stretch of the route. The result of
                // closestPointOnSegment is used as a distance, with 15 as the clearance.
                for (int i = 0; i + 1 < route.size(); ++i)
                    nearRoute = nearRoute || closestPointOnSegment(vec2(p.x, p.z), vec2(route[i].x, route[i].z),
                                                                   vec2(route[i + 1].x, route[i + 1].z)) < 15.0f;
            }
            if (routeCleared) {
                EXPECT_FALSE(nearRoute);
            } else {
                // Without a found route the hut is the sole reason to drop a position, so the
                // number kept must equal the number of raw positions outside it.
                EXPECT_EQ(kept.size(), outsideHut) << "the fallback route clears nothing";
            }
        };
        check(yardSquare(0), true);
        // The gate lies straight behind the hut, where both ways round are equally long, so
        // buildGatePath falls back and no strip is kept free.
        check(yardSquare(2), false);
    }
}

TEST(FencedYard, AFinishedYardWallsItsFenceAndLinksItsGate)
{
    townWorld hw;
    auto* b = yardGhost<building_hopyard>(hw, "building_hopyard", vec3(300, 0, 0));
    b->createNodes();
    EXPECT_EQ(b->m_aWalls.size() >= 4, true);
    // The gate is at x 300 - 140 = 160. The wagon node lies 20 outside it, at 140, and the cart
    // node at the door, at 260.
    expectNodeAt(b->m_pWagonNode, 300 - 140 - 20, 0);
    expectNodeAt(b->m_pCartNode, 300 - 40, 0);
    const auto paths = b->getPathOutlines();
    ASSERT_FALSE(paths.isEmpty());
    // The strip through the gate is taken as the last path outline, so appending another outline
    // after it would break this lookup. It reaches 35 beyond the gate, to x 125, and so past the
    // wagon node.
    const chunk_array<vec3>& strip = paths[paths.size() - 1];
    ASSERT_EQ(strip.size(), 4);
    EXPECT_TRUE(isPolygonClockwise(strip));
    float minX = 1e9f;
    for (const vec3& p : strip) minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, 300 - 140 - 35, 0.01f);
    const auto ground = b->getGroundOutlines();
    ASSERT_FALSE(ground.isEmpty());
    // The yard's ground is the last outline as well. Its corner is about 197 from the centre and
    // not 198, as the outline is drawn in by 1.
    EXPECT_NEAR(ground[ground.size() - 1][0].distance(vec3(300, 0, 0)), 140 * std::sqrt(2.0f) - 1.0f, 0.01f);
}

} // namespace

namespace {

TEST(FencedYard, ASelectedOrchardShowsItsYardOnTheGroundAndTheWater)
{
    townWorld hw;
    auto* orchard = finishedYard<ent::building_orchard>(hw, "building_orchard", vec3(100, 0, 0));
    vec2 corners[4];
    ASSERT_TRUE(orchard->getOutlineCorners(corners));
    // With the orchard at x 100, corner 2 is (100 + 140, -140) and corner 0 is (100 - 140, 140).
    // Both queries give corners in world coordinates, in the yard's own order.
    EXPECT_EQ(corners[2], vec2(240, -140));
    const terrainFootprint f = waterFootprint(orchard);
    EXPECT_EQ(f.m_iMode, terrainFootprint::QUADRILATERAL);
    EXPECT_EQ(f.m_aPoints[0], vec2(-40, 140));
}

} // namespace

namespace {

TEST(FencedYard, AnOrchardGhostsWayToItsGateIsShownWhileItsHutIsInside)
{
    townWorld hw;
    uiMapView& w = hw.world();
    auto* ghost = yardGhost<ent::building_orchard>(hw, "building_orchard");
    w.m_pHover = ghost;
    // planYardAids reads the hovered ghost and the problems from the world and does not find the
    // problems itself, so they are set by hand here.
    w.m_problems.clear();
    yardAids aids;
    planYardAids(w, aids);
    EXPECT_TRUE(aids.m_bPath);
    EXPECT_TRUE(aids.m_bRouteFound);
    EXPECT_FALSE(aids.m_aPath.isEmpty());
    w.m_problems[placementFlags::BUILDING_OUTSIDE_YARD] = true;
    // The same aids object is filled again, so the plan has to take back the path flag left from
    // the first call.
    planYardAids(w, aids);
    EXPECT_FALSE(aids.m_bPath);
    w.m_pHover = nullptr;
}

} // namespace

namespace {

// The game's own input: "Disable snapping" counts only while the window has
// the keyboard focus.
TEST(FencedYard, TheHeldKeyStopsSnappingOnlyWhileTheWindowHasTheFocus)
{
    townWorld hw;
    uiMapView& w = hw.world();
    auto* n = placeKind<building_orchard>(hw, "building_orchard", vec3(2000, 0, 2000));
    n->m_aSnapPoints.clear();
    n->m_aSnapPoints.push(vec3(-135, 0, 143));
    // The scripted input is set aside and replaced by the plain one, which takes its keys from the
    // global gKeyState. It goes back into the world at the end.
    std::unique_ptr<tickInput> scripted = std::move(w.m_pInput);
    w.m_pInput = std::make_unique<tickInput>();
    const int noSnapKey = 18;
    gKeyState.press(noSnapKey);
    auto* focused = yardGhost<building_orchard>(hw, "building_orchard");
    // EXPECT and not ASSERT, so a failure still reaches the lines that restore the global key
    // state.
    EXPECT_EQ(focused->m_aAreaPolygon[0], vec3(-140, 0, 140)) << "held in the focused window";
    gKeyState.setFocused(false);
    auto* unfocused = yardGhost<building_orchard>(hw, "building_orchard");
    EXPECT_EQ(unfocused->m_aAreaPolygon[0], vec3(-135, 0, 143)) << "the window lost the focus";
    // gKeyState outlives this test. Focus left off or a key left down would change the snapping in
    // tests that run later in the same process.
    gKeyState.setFocused(true);
    gKeyState.release(noSnapKey);
    w.m_pInput = std::move(scripted);
}

} // namespace

namespace {

// The shaping mode reads the orchard's corners and writes the dragged ones
// back through the kinds' answers; a hopyard is not shaped.
TEST(FencedYard, TheShapingModeReadsAndWritesAnOrchardsCorners)
{
    townWorld hw;
    farmingKinds kinds;
    auto* orchard = yardGhost<building_orchard>(hw, "building_orchard");
    auto* hops = yardGhost<building_hopyard>(hw, "building_hopyard", vec3(1000, 0, 0));
    chunk_array<vec2> corners;
    ASSERT_TRUE(kinds.yardCorners(orchard, corners));
    ASSERT_EQ(corners.size(), 4);
    EXPECT_EQ(corners[0], vec2(-140, 140));
    corners.clear();
    // A false answer is how a kind says that its yard cannot be shaped.
    EXPECT_FALSE(kinds.yardCorners(hops, corners));
    const chunk_array<vec3> dragged = {vec3(-150, 0, 120), vec3(-160, 0, -130), vec3(140, 0, -140), vec3(130, 0, 150)};
    kinds.setYardOutline(orchard, dragged);
    // The dragged corners are already clockwise, so they keep their indices. The gate follows
    // them: its middle is at x (-150 - 160) / 2 = -155.
    EXPECT_EQ(orchard->m_aAreaPolygon[1], vec3(-160, 0, -130));
    EXPECT_EQ(orchard->m_aCornerPoints[3], vec2(130, 150));
    EXPECT_NEAR(orchard->m_vGateMid.x, -155, 0.01f);
}

} // namespace

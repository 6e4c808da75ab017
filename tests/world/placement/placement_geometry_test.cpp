/*
 * Checks the geometry behind placement: snapping a point to fences, testing points and segments
 * against claimed ground, and snapping to the shore. Fence sections, outlines and walls are put
 * into the world or a list directly, and positions are compared as formatted text. The shore tests
 * climb from the plain function over a given wall list, to the world's wall snapshot, to moving
 * and turning a building.
 */
#include "tests/buildings/building_geometry_fixture.h"

#include "world/shore_snap.h"

namespace {

using geometry_test::fmt;

// The corners run around the square at height 0 and the first is not repeated: square(100, 100,
// 20) covers x and z from 100 to 120.
chunk_array<vec3> square(float x0, float z0, float side)
{
    chunk_array<vec3> s;
    for (const vec3& p :
         {vec3(x0, 0, z0), vec3(x0 + side, 0, z0), vec3(x0 + side, 0, z0 + side), vec3(x0, 0, z0 + side)})
        s.push(p);
    return s;
}

class PlacementGeometry : public geometry_test::world {
protected:
    geometry_test::kind* fenced(std::initializer_list<std::pair<vec3, vec3>> sections)
    {
        geometry_test::kind* b = place(vec3(0, 0, 0), {});
        for (const auto& s : sections) {
            b->m_aFenceSections.push(fence_section());
            b->m_aFenceSections.last().m_vStart = s.first;
            b->m_aFenceSections.last().m_vEnd = s.second;
        }
        return b;
    }
    // Adds to the world's list directly, so an outline need not match its owner's footprint; the
    // owner may be null.
    void occupy(const chunk_array<vec3>& outline, ent::base* owner, bool path = false)
    {
        occupiedSpace space;
        space.m_aPolygon = outline;
        space.m_pOwner = owner;
        space.m_bPath = path;
        map().m_aOccupiedSpace.push(space);
    }
};

// Results lie at height 0 whatever the heights of the fence and of the point.
TEST_F(PlacementGeometry, FenceEndsBeatInteriorsAndTheNearestEndWins)
{
    // The interior that would win on distance comes first in the list, so an
    // end found later must still take over.
    fenced({{vec3(-50, 3, 11), vec3(50, 3, 11)}});
    // The third section differs only in height, so it has no length on the ground: from (302, 4,
    // 300) it is 2 away, yet it must not attract. From (0, 0, -7) the ends at z = 0 and z = -12
    // are 7 and 5 away, so the second wins.
    geometry_test::kind* yard = fenced({{vec3(0, 5, 0), vec3(100, 5, 0)},
                                        {vec3(0, 5, -12), vec3(-100, 5, -12)},
                                        {vec3(300, 0, 300), vec3(300, 7, 300)}});
    const struct {
        const char* what;
        vec3 point;
        const char* result;
        bool snapped;
    } cases[] = {
        {"an end 9 away beats an interior 2 away", vec3(0, 0, 9), "(0,0,0)", true},
        {"the nearer of two ends", vec3(0, 0, -7), "(0,0,-12)", true},
        {"the second end", vec3(100, 0, 8), "(100,0,0)", true},
        {"an interior when no end is near, at height 0", vec3(50, 7, -3), "(50,0,0)", true},
        {"a section whose ends coincide", vec3(302, 4, 300), "(302,0,300)", false},
        {"nothing within 10", vec3(500, 4, 500), "(500,0,500)", false},
    };
    for (const auto& c : cases) {
        // Starts away from every expected answer, so an output left unwritten fails even in the
        // rows where nothing snaps.
        vec3 result(1, 1, 1);
        bool snapped = false;
        const vec3 answer = map().snapToFences(result, c.point, snapped, nullptr);
        EXPECT_EQ(fmt(result), c.result) << c.what;
        EXPECT_EQ(fmt(answer), c.result) << c.what;
        EXPECT_EQ(snapped, c.snapped) << c.what;
    }
    vec3 result;
    bool snapped = false;
    // This point snapped to z = -12 above. With the yard ignored, the nearest fence is at z = 11,
    // 18 away and out of reach.
    map().snapToFences(result, vec3(0, 0, -7), snapped, yard);
    EXPECT_FALSE(snapped) << "the ignored building's fences do not attract";
}

// With activeOnly, an owned outline blocks only if its owner is an active building, while an
// outline without an owner still blocks.
TEST_F(PlacementGeometry, ClearanceSkipsPathIgnoredAndInactiveOutlines)
{
    geometry_test::kind* active = place(vec3(10, 0, 10), {});
    active->m_eState = ent::building::ACTIVE;
    geometry_test::kind* site = place(vec3(210, 0, 210), {});
    site->m_eState = ent::building::CONSTRUCTION;
    auto* walker = hw.spawn(new testEntity(testEntity::AGENT));
    occupy(square(0, 0, 20), active);
    occupy(square(100, 100, 20), nullptr, true);
    occupy(square(200, 200, 20), site);
    occupy(square(300, 300, 20), nullptr);
    occupy(square(400, 400, 20), walker);
    const struct {
        const char* what;
        vec3 point;
        ent::base* ignore;
        bool activeOnly;
        bool clear;
    } cases[] = {
        {"inside", vec3(10, 0, 10), nullptr, false, false},
        {"on the border", vec3(0, 0, 10), nullptr, false, true},
        {"inside the ignored owner's", vec3(10, 0, 10), active, false, true},
        {"inside a path outline", vec3(110, 0, 110), nullptr, false, true},
        {"a site", vec3(210, 0, 210), nullptr, false, false},
        {"a site, active only", vec3(210, 0, 210), nullptr, true, true},
        {"an active building, active only", vec3(10, 0, 10), nullptr, true, false},
        {"no owner, active only", vec3(310, 0, 310), nullptr, true, false},
        {"an agent's, active only", vec3(410, 0, 410), nullptr, true, true},
        {"an agent's", vec3(410, 0, 410), nullptr, false, false},
    };
    for (const auto& c : cases) {
        const bool activeOnly = c.activeOnly;
        EXPECT_EQ(map().isPlacementClear(c.point, c.ignore, activeOnly), c.clear) << c.what;
    }

    // Segments are stricter than points: the path outline passed over above blocks here. In the
    // first row the ends at x = -10 and x = 30 are both clear, so testing the ends alone would
    // miss the outline from 0 to 20.
    const struct {
        const char* what;
        vec3 a, b;
        bool clear;
    } segments[] = {
        {"through an outline, both ends outside", vec3(-10, 0, 10), vec3(30, 0, 10), false},
        {"an end in a path outline", vec3(110, 0, 110), vec3(150, 0, 150), false},
        {"between outlines", vec3(50, 0, -50), vec3(50, 0, 500), true},
    };
    for (const auto& s : segments) EXPECT_EQ(map().isSegmentClear(s.a, s.b), s.clear) << s.what;
}

// A wall attracts only if it is shore, not deleted, long enough and within 100; null entries are
// skipped. Otherwise the pointer comes back as the result with angle 0.
TEST_F(PlacementGeometry, ShoreSnapFollowsTheNearestLongShoreWallAndTurnsNearItsEnd)
{
    chunk_array<NavWall*, 2048> walls;
    // The wall list holds raw pointers, so these owners must outlive the calls below.
    std::vector<std::unique_ptr<NavWall>> owned;
    const auto wall = [&](vec3 a, vec3 b, bool shore = true, bool deleted = false) {
        owned.push_back(std::make_unique<NavWall>(a, b));
        owned.back()->bShore = shore;
        owned.back()->bDeleted = deleted;
        walls.push(owned.back().get());
    };
    wall(vec3(0, 0, 0), vec3(400, 0, 0));
    wall(vec3(400, 0, 0), vec3(400, 0, 400));
    wall(vec3(400, 0, 100), vec3(0, 0, 100)); // parallel, 100 away
    wall(vec3(1000, 0, 0), vec3(1060, 0, 0)); // too short
    wall(vec3(2000, 0, 0), vec3(2400, 0, 0), false);
    wall(vec3(3000, 0, 0), vec3(3400, 0, 0), true, true);
    walls.push(nullptr);
    // Angles are in degrees from +z towards +x: direction (-1, 0) gives -90, and the blend (-0.8,
    // -1) gives -(180 - 38.66) = -141.34.
    const struct {
        const char* what;
        vec3 pointer;
        bool snapped;
        const char* result;
        float angle;
    } cases[] = {
        // The parallel wall is second nearest but the point is far from the
        // first wall's ends: the first wall's own direction (-400, 0).
        {"mid-wall", vec3(200, 0, 30), true, "(200,0,0)", -90.0f},
        // Nearest is the wall at x = 400 (direction (0, -400)), 20 from its
        // end: w = 1 - 20 / 100, blended (0, -1) + 0.8 (-1, 0).
        {"near a corner", vec3(390, 0, 20), true, "(400,0,20)", -141.3402f},
        {"only a short wall", vec3(1030, 0, 10), false, "(1030,0,10)", 0.0f},
        {"only a wall that is not shore", vec3(2200, 0, 10), false, "(2200,0,10)", 0.0f},
        {"only a deleted wall", vec3(3200, 0, 10), false, "(3200,0,10)", 0.0f},
        {"nothing within 100", vec3(200, 0, -150), false, "(200,0,-150)", 0.0f},
    };
    for (const auto& c : cases) {
        vec3 result;
        // No row expects 55, so the rows that do not snap also prove that the angle is reset.
        float angle = 55.0f;
        EXPECT_EQ(snapToShoreWalls(walls, c.pointer, result, angle), c.snapped) << c.what;
        EXPECT_EQ(fmt(result), c.result) << c.what;
        EXPECT_NEAR(angle, c.angle, 0.001f) << c.what;
    }
}

// The pointer comes from m_vMouseTerrainPos and the walls from the last rebuildWallSnapshot, so
// moving a live wall has no effect until the next rebuild.
TEST_F(PlacementGeometry, ShoreSnapReadsTheSnapshotNotTheLiveWalls)
{
    NavWall* live = hw.addWall(vec3(0, 0, 0), vec3(400, 0, 0));
    live->bShore = true;
    map().rebuildWallSnapshot();
    ASSERT_EQ(map().m_aWallCopies.size(), 1);
    EXPECT_NE(map().m_aWallCopies[0], live) << "the snapshot owns copies";
    map().m_vMouseTerrainPos = vec3(200, 0, 30);
    // The live wall goes to z = 5000 while its copy stays at z = 0, 30 from the pointer, so the
    // first call still snaps.
    live->p1 = vec3(0, 0, 5000);
    live->p2 = vec3(400, 0, 5000);
    vec3 result;
    float angle = 0.0f;
    EXPECT_TRUE(snapToShore(result, angle));
    EXPECT_EQ(fmt(result), "(200,0,0)");
    map().rebuildWallSnapshot();
    EXPECT_FALSE(snapToShore(result, angle)) << "a new snapshot sees the moved wall";
}

// Position, world matrix and angle have to change together. The second half reuses the turned
// ghost, so its angle must return from -90 to 0 once the shore is out of reach.
TEST_F(PlacementGeometry, AWatersideGhostSitsOnTheShoreTurnedAlongItOrStaysAtThePointer)
{
    NavWall* shore = hw.addWall(vec3(0, 0, 0), vec3(400, 0, 0));
    shore->bShore = true;
    map().rebuildWallSnapshot();
    geometry_test::kind ghost;
    map().m_vMouseTerrainPos = vec3(200, 0, 30);
    EXPECT_TRUE(snapBuildingToShore(ghost));
    EXPECT_EQ(fmt(ghost.m_vPos), "(200,0,0)");
    EXPECT_EQ(fmt(ghost.m_matWorld.transformPoint(vec3(0, 0, 0))), "(200,0,0)");
    EXPECT_NEAR(ghost.m_flAngle, -90.0f, 0.001f);
    map().m_vMouseTerrainPos = vec3(200, 0, -150);
    EXPECT_FALSE(snapBuildingToShore(ghost));
    EXPECT_EQ(fmt(ghost.m_vPos), "(200,0,-150)");
    EXPECT_NEAR(ghost.m_flAngle, 0.0f, 0.001f);
}

} // namespace

/*
 * Builds fences in a headless town and checks how a run is laid: where its two ends snap, which
 * runs placement refuses, and what update, updateFootprint and createNodes derive from its end
 * points. Tests put their fences in the world through fenceRun. The snapping tests treat a fence
 * in the PLACING state as the ghost under the pointer and call snapToFences on it repeatedly, so
 * each call starts from what the previous one left. The placement test instead rewrites the
 * ghost's end points before each check.
 */
#include <gtest/gtest.h>

#include "buildings/building_placement.h"
#include "buildings/town/building_fence.h"
#include "settings/hotkey.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_fence;

// A fence run standing between two points.
building_fence* fenceRun(townWorld& hw, const vec3& from, const vec3& to, int state = building::ACTIVE)
{
    // The fence goes through the queue of new entities and is merged at once, so it is already in
    // the world when a test makes its next call.
    auto* f = new building_fence();
    f->setFenceModel(str("fence4.tst"));
    f->setTypeName();
    hw.world().m_aNewEnts.push(f);
    hw.world().mergeNewEntities();
    f->setPosition(from);
    f->m_vEnd = to;
    // The section keeps end points of its own beside m_vPos and m_vEnd, so the run has to be
    // written in both places or the two disagree.
    f->m_aFenceSections[0].place(from, to);
    f->m_eState = state;
    return f;
}

// A building with only snap points (an arch's posts).
building* posts(townWorld& hw, std::initializer_list<vec3> points)
{
    auto* b = hw.spawn(new building());
    for (const vec3& p : points) b->m_aSnapPoints.push(p);
    return b;
}

// One height for every point, so the ground cannot vary along a run.
float flat(float, float) { return 20.0f; }

} // namespace

TEST(Fence, TheStartSnapsToTheNearestEndOrPostWithinReach)
{
    townWorld hw;
    fenceRun(hw, vec3(0, 3, 0), vec3(100, 4, 0));
    posts(hw, {vec3(200, 9, 0), vec3(206, 9, 0)});
    building_fence* ghost = fenceRun(hw, vec3(), vec3(), building::PLACING);

    const struct {
        const char* name;
        vec3 pointer;
        bool snaps;
        vec3 start;
    } rows[] = {
        {"a section start, its height kept", vec3(4, 0, 3), true, vec3(0, 0, 0)},
        {"a section end", vec3(97, 0, 0), true, vec3(100, 0, 0)},
        {"a post, at height 0", vec3(201, 0, 1), true, vec3(200, 0, 0)},
        {"the nearer of two posts", vec3(204, 0, 0), true, vec3(206, 0, 0)},
        {"equally near: the first examined", vec3(203, 0, 0), true, vec3(200, 0, 0)},
        {"out of reach", vec3(50, 0, 12), false, vec3(50, 0, 12)},
        {"just out of reach", vec3(110, 0, 0), false, vec3(110, 0, 0)},
    };
    // Measured on the ground plane, the snapping pointers lie at most 5 from their target ((4, 3)
    // to the origin), while a pointer 10 away from (100, 0) stays free. Height does not count: the
    // posts stand at 9, yet (201, 1) reaches one. The start has y 0 in each row, although the
    // targets stand at 3, 4 and 9.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ghost->snapToFences(row.pointer, false), row.snaps);
        EXPECT_FLOAT_EQ(ghost->m_vPos.x, row.start.x);
        EXPECT_FLOAT_EQ(ghost->m_vPos.z, row.start.z);
        EXPECT_EQ(ghost->m_vPos.y, 0.0f);
        EXPECT_FLOAT_EQ(ghost->m_vEnd.x, row.start.x);
        // The far end follows the start but is lifted by a thousandth, so the two points never
        // coincide.
        EXPECT_EQ(ghost->m_vEnd.y, 0.001f);
    }

    // The second step moves only the far end.
    ghost->snapToFences(vec3(4, 0, 3), false);
    // With true the start stays at the fence it snapped to, and only the far end searches: (99, 2)
    // is about 2.2 from the section end at 100. The ghost's own section must follow as well.
    EXPECT_TRUE(ghost->snapToFences(vec3(99, 0, 2), true));
    EXPECT_FLOAT_EQ(ghost->m_vPos.x, 0.0f);
    EXPECT_FLOAT_EQ(ghost->m_vEnd.x, 100.0f);
    EXPECT_FLOAT_EQ(ghost->m_aFenceSections[0].m_vEnd.x, 100.0f);
}

TEST(Fence, HoldingTheKeyPlacesTheStartAtThePointer)
{
    townWorld hw;
    fenceRun(hw, vec3(0, 0, 0), vec3(100, 0, 0));
    building_fence* ghost = fenceRun(hw, vec3(), vec3(), building::PLACING);
    const hotkey* noSnap = findHotkey(gHotkeys, "Disable snapping", 16);
    ASSERT_NE(noSnap, nullptr);
    hw.input().m_abHeld[noSnap->m_iKey] = true;
    // The pointer is about 3.6 from the fence's start, well within reach, so only the held key can
    // keep it from snapping. Once released, the same pointer snaps again.
    EXPECT_FALSE(ghost->snapToFences(vec3(3, 0, 2), false));
    EXPECT_FLOAT_EQ(ghost->m_vPos.x, 3.0f);
    hw.input().m_abHeld[noSnap->m_iKey] = false;
    EXPECT_TRUE(ghost->snapToFences(vec3(3, 0, 2), false));
    EXPECT_FLOAT_EQ(ghost->m_vPos.x, 0.0f);
}

TEST(Fence, PlacementRefusesLongShortAndWetRuns)
{
    townWorld hw;
    hw.buildGround();
    building_fence* ghost = fenceRun(hw, vec3(), vec3(), building::PLACING);
    const struct {
        const char* name;
        vec3 from, to;
        int step;
        int flag; // -1: accepted
    } rows[] = {
        {"a fair run", vec3(0, 0, 1000), vec3(300, 0, 1000), 2, -1},
        {"too long", vec3(0, 0, 1000), vec3(401, 0, 1000), 2, placementFlags::TOO_LONG},
        {"short in the second step", vec3(0, 0, 1000), vec3(4, 0, 1000), 2, placementFlags::TOO_SHORT},
        {"short is fine in the first step", vec3(0, 0, 1000), vec3(0, 0, 1000), 1, -1},
        {"its middle in the river", vec3(0, 0, -100), vec3(0, 0, 100), 2, placementFlags::ON_WATER},
        {"a quarter in the river", vec3(0, 0, -40), vec3(0, 0, 200), 2, placementFlags::ON_WATER},
    };
    // checkPlacement takes the step from the world's m_iHoverStage, not from an argument, so it is
    // set first. Both wet runs, 200 and 240 long, have a permitted length. The last one has its
    // middle at z = 80 and a quarter point at -40 + 60 = 20, so testing the middle alone would not
    // find the water.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hw.world().m_iHoverStage = row.step;
        ghost->setPosition(row.from);
        ghost->m_vEnd = row.to;
        ghost->m_aFenceSections[0].place(row.from, row.to);
        placementFlags flags;
        // Set before the call, so that access does not enter into a test about length and water.
        flags[placementFlags::ACCESS_WAIVED] = true;
        EXPECT_EQ(ghost->checkPlacement(flags), row.flag < 0);
        if (row.flag >= 0) {
            EXPECT_TRUE(flags[row.flag]);
        }
    }
}

TEST(Fence, AZeroLengthRunIsNudgedOnEachUpdate)
{
    townWorld hw;
    building_fence* f = fenceRun(hw, vec3(10, 0, 10), vec3(10, 0, 10));
    f->update();
    EXPECT_FLOAT_EQ(f->m_vEnd.x, 10.001f);
    EXPECT_FLOAT_EQ(f->m_vEnd.y, 0.001f);
    EXPECT_FLOAT_EQ(f->m_vEnd.z, 10.001f);
    // The nudge does not add up: a second update leaves x at 10.001 instead of moving it to
    // 10.002.
    f->update();
    EXPECT_FLOAT_EQ(f->m_vEnd.x, 10.001f);
}

TEST(Fence, WallAndNodesFollowTheRunAndItsLength)
{
    townWorld hw;
    hw.buildGround(flat);
    // The lengths lie on either side of 340, where the run goes from four nodes to six. For 100
    // the footprint spans z 495 to 610: 5 before the start and 10 beyond the end.
    for (float length : {100.0f, 341.0f}) {
        SCOPED_TRACE(length);
        building_fence* f = fenceRun(hw, vec3(0, 0, 500), vec3(0, 0, 500 + length));
        f->updateFootprint();
        EXPECT_NEAR(f->m_flAngle, 0.0f, 0.001f);
        EXPECT_NEAR(f->m_vFootprintMin.x, -5.0f, 0.01f);
        EXPECT_NEAR(f->m_vFootprintMax.x, 5.0f, 0.01f);
        EXPECT_NEAR(f->m_vFootprintMin.z, 495.0f, 0.01f);
        EXPECT_NEAR(f->m_vFootprintMax.z, 510.0f + length, 0.01f);
        f->createNodes();
        ASSERT_EQ(f->m_aWalls.size(), 1);
        // Stops the test on a wrong count, since nodes 0 and 3 are indexed below.
        ASSERT_EQ(f->m_aNodes.size(), length > 340.0f ? 6 : 4);
        EXPECT_NEAR(f->m_aNodes[0]->vPos.z, 500.0f - 5.11f, 0.01f);
        EXPECT_NEAR(std::fabs(f->m_aNodes[0]->vPos.x), 10.0f, 0.01f);
        EXPECT_NEAR(f->m_aNodes[3]->vPos.z, 500.0f + length + 5.11f, 0.01f);
        EXPECT_EQ(f->m_pEntrance, nullptr);
    }
    // Turned a quarter: the angle follows the run.
    building_fence* east = fenceRun(hw, vec3(0, 0, 800), vec3(50, 0, 800));
    east->updateFootprint();
    // The angle is measured from the z axis: the runs along z above gave 0, this one along x gives
    // 90.
    EXPECT_NEAR(east->m_flAngle, 90.0f, 0.001f);
}

/*
 * Tests benches and gazebos: where their seats lie, which way a sitter faces, which seat is
 * offered and when a visit ends. A seat counts as taken while something holds a reference to its
 * node, and it rests for a short time after its last use. isVisitOver refreshes that time as long
 * as the visit is being checked, and getFreeSeat reads it. Gazebos are handled through the bench
 * type throughout, so the same calls serve both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "buildings/town/building_bench.h"
#include "buildings/town/building_gazebo.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_bench;
using ent::building_gazebo;

// A seat building standing at (100, 0, 200) with the given heading, its
// nodes made as placing it makes them.
template <class T>
T* standing(townWorld& hw, int variant, float angle, int state = building::ACTIVE)
{
    auto* b = new T();
    b->setVariant(variant);
    b->setTypeName();
    hw.world().m_aNewEnts.push(b);
    hw.world().mergeNewEntities();
    // Position and heading have to be set before the transforms are updated and the nodes created,
    // since the seat nodes are laid out in world coordinates from them.
    b->setPosition(vec3(100.0f, 0.0f, 200.0f));
    b->setRotation(angle);
    b->updateTransforms();
    b->createNodes();
    b->m_eState = state;
    return b;
}

} // namespace

TEST(Seats, SeatNodesLieWhereEachVariantHasItsSeats)
{
    townWorld hw;
    // Seats are given as x and z around the centre at (100, 200). A turn of 180 degrees flips the
    // sign of both offsets: the round gazebo's first seat at (-10, -10) from the centre moves to
    // (+10, +10), from (90, 190) to (110, 210). The order of the seats stays the same.
    const struct {
        bool gazebo;
        int variant;
        float angle;
        float seats[6][2];
        int count;
    } rows[] = {
        {false, 0, 0.0f, {{105, 192}, {105, 200}, {105, 208}}, 3},
        {false, 1, 180.0f, {{95, 208}, {95, 200}, {95, 192}}, 3},
        {true, 2, 0.0f, {{92, 192}, {92, 200}, {92, 208}, {108, 208}, {108, 200}, {108, 192}}, 6},
        {true, 1, 0.0f, {{90, 190}, {86, 200}, {90, 210}, {110, 210}, {114, 200}, {110, 190}}, 6},
        {true, 1, 180.0f, {{110, 210}, {114, 200}, {110, 190}, {90, 190}, {86, 200}, {90, 210}}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.gazebo ? "gazebo " : "bench ") << row.variant << " at " << row.angle);
        building_bench* b = row.gazebo ? standing<building_gazebo>(hw, row.variant, row.angle)
                                       : standing<building_bench>(hw, row.variant, row.angle);
        ASSERT_EQ(b->m_aSeats.size(), row.count);
        for (int i = 0; i < row.count; ++i) expectNodeAt(b->m_aSeats[i].m_pNode, row.seats[i][0], row.seats[i][1]);
        // A bench has no entrance and no site; a gazebo's entrance lies before it.
        if (row.gazebo)
            expectNodeAt(b->m_pEntrance, 100.0f,
                         row.angle == 0.0f ? 200.0f - (row.variant == 2 ? 40.0f : 45.0f) : 245.0f);
        else
            EXPECT_EQ(b->m_pEntrance, nullptr);
    }
}

TEST(Seats, SittersFaceTheWayTheirSeatLooks)
{
    townWorld hw;
    NavNode stranger(vec3(0, 0, 0));
    const float a = 30.0f;
    building_bench* bench = standing<building_bench>(hw, 2, a);
    for (const ent::seat& s : bench->m_aSeats) EXPECT_FLOAT_EQ(bench->getSeatAngle(s.m_pNode), a + 90.0f);

    building_bench* small = standing<building_gazebo>(hw, 2, a);
    building_bench* round = standing<building_gazebo>(hw, 1, a);
    // Angles are relative to the building's heading and follow the order of the seats. The small
    // gazebo has two facing rows of three, while in the round one the turn changes from seat to
    // seat.
    const float smallTurns[6] = {90, 90, 90, -90, -90, -90};
    const float roundTurns[6] = {45, 90, 135, -135, -90, -45};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(small->getSeatAngle(small->m_aSeats[i].m_pNode), a + smallTurns[i]) << i;
        EXPECT_FLOAT_EQ(round->getSeatAngle(round->m_aSeats[i].m_pNode), a + roundTurns[i]) << i;
    }
    // A node that is none of the seats still gets an angle, and that fallback depends on the
    // variant.
    EXPECT_FLOAT_EQ(small->getSeatAngle(&stranger), a - 90.0f);
    EXPECT_FLOAT_EQ(round->getSeatAngle(&stranger), a + 45.0f);
    float heading = 0.0f;
    EXPECT_TRUE(round->getSeatHeading(round->m_aSeats[4].m_pNode, heading));
    EXPECT_FLOAT_EQ(heading, a - 90.0f);
}

TEST(Seats, OnlyAnUnheldSeatNotJustLeftOfABuildingInUseIsFree)
{
    townWorld hw;
    // Free seats are picked at random; the fixed seed makes each run draw the same ones.
    seedGameRandom(7);
    hw.setGameTime(5000.0);
    // The rest after use is measured in frame steps: at 2.0 a step, three steps are 6 time units.
    // A seat left 4 units ago is still resting, and one left 6.5 units ago is free.
    hw.world().m_dFrameTime = 2.0;

    for (int state : {building::PLACING, building::CONSTRUCTION, building::FADE_OUT, building::APPEAR})
        EXPECT_EQ(standing<building_gazebo>(hw, 1, 0.0f, state)->getFreeSeat(), nullptr) << state;

    building_bench* bench = standing<building_bench>(hw, 0, 0.0f);
    std::set<NavNode*> offered;
    // Draws often enough for each of the three seats to turn up. A null answer would count as an
    // extra entry in the set and fail the check.
    for (int i = 0; i < 60; ++i) offered.insert(bench->getFreeSeat());
    EXPECT_EQ(offered.size(), 3u);

    // Seat 0 held by a walk, seat 1 left two frame steps ago: only seat 2.
    bench->m_aSeats[0].m_pNode->addRef();
    bench->m_aSeats[1].m_flLastUsed = 5000.0f - 4.0f;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bench->getFreeSeat(), bench->m_aSeats[2].m_pNode);
    EXPECT_EQ(bench->getFreeSeat(0), bench->m_aSeats[2].m_pNode);

    // More than three frame steps later seat 1 is offered again; a seat
    // without a node never is.
    bench->m_aSeats[1].m_flLastUsed = 5000.0f - 6.5f;
    bench->m_aSeats[2].m_pNode = nullptr;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bench->getFreeSeat(), bench->m_aSeats[1].m_pNode);
    bench->m_aSeats[1].m_pNode->addRef();
    EXPECT_EQ(bench->getFreeSeat(), nullptr);
    // Gives back the references taken above, so that no node is still held when the town is torn
    // down.
    bench->m_aSeats[0].m_pNode->release();
    bench->m_aSeats[1].m_pNode->release();
}

TEST(Seats, EachReasonEndsAVisitAndStampsTheSeat)
{
    townWorld hw;
    hw.setGameTime(8000.0);
    building_bench* gazebo = standing<building_gazebo>(hw, 1, 0.0f);
    NavNode* seat = gazebo->m_aSeats[3].m_pNode;

    auto* mother = hw.spawn(new ent::citizen());
    auto* family = new ent::family();
    hw.world().m_aFamilies.push(family);
    mother->m_pFamily = family;
    mother->m_iSex = ent::citizen::FEMALE;
    mother->m_flLastHomeTime = 7950.0f;
    family->m_pWife = mother;

    EXPECT_FALSE(gazebo->isVisitOver(mother, seat));
    // A visit that goes on stamps the seat too, so the rest period counts from the last check made
    // while somebody sat there.
    EXPECT_FLOAT_EQ(gazebo->m_aSeats[3].m_flLastUsed, 8000.0f);

    // A baby at home calls its mother back.
    auto* baby = hw.spawn(new ent::citizen());
    baby->m_flAge = 0.5f;
    family->m_aChildren.push(baby);
    EXPECT_TRUE(gazebo->isVisitOver(mother, seat));
    // At 2 the child no longer needs its mother at home, so the same seat and the same visitor may
    // stay.
    baby->m_flAge = 2.0f;
    EXPECT_FALSE(gazebo->isVisitOver(mother, seat));

    // Something else to do.
    mother->m_aTaskQueue.push(std::make_shared<ai::task>());
    EXPECT_TRUE(gazebo->isVisitOver(mother, seat));
    mother->m_aTaskQueue.clear();

    // Two days away from home.
    mother->m_flLastHomeTime = 8000.0f - 112.0f;
    EXPECT_TRUE(gazebo->isVisitOver(mother, seat));
    mother->m_flLastHomeTime = 8000.0f - 110.0f;
    EXPECT_FALSE(gazebo->isVisitOver(mother, seat));

    // A building being removed sends everyone off without a stamp.
    hw.setGameTime(8100.0);
    gazebo->m_eState = building::FADE_OUT;
    EXPECT_TRUE(gazebo->isVisitOver(mother, seat));
    // The clock already shows 8100, so the old value proves that this exit left the stamp alone.
    EXPECT_FLOAT_EQ(gazebo->m_aSeats[3].m_flLastUsed, 8000.0f);
    // The baby was spawned into the town as well, so the family lets go of it before the teardown.
    family->m_aChildren.clear();
}

TEST(Seats, ARemovedBenchWaitsUntilItsSitterStandsUp)
{
    townWorld hw;
    building_bench* bench = standing<building_bench>(hw, 0, 0.0f, building::FADE_OUT);
    // The reference stands in for a sitter. Each update looks at the seats again, so the hold on
    // fading ends with the first update after the release.
    bench->m_aSeats[1].m_pNode->addRef();
    bench->update();
    EXPECT_TRUE(bench->m_bFadeHeld);
    bench->m_aSeats[1].m_pNode->release();
    bench->update();
    EXPECT_FALSE(bench->m_bFadeHeld);
}

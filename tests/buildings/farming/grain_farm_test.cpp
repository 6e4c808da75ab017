/*
 * Exercises the grain farm's choice of work and its care for ploughs and oxen. The fixture
 * supplies a town with one farm; a test fills stocks, fields, ploughs and piles, asks the farm for
 * a plan or runs update, and checks the outcome. Plans carry a numeric type, here 36 for
 * ploughing, 37 for threshing, 41 for a row in the field and 42 for carrying piles. Planning
 * already changes the farm and its fields by reserving things, so tests that plan repeatedly put
 * that state back between rounds.
 */
#include <gtest/gtest.h>

#include "buildings/building_resource.h"
#include "core/calendar.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "tests/support/recording_seams.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_grain_farm;
using ent::building_grain_field;
using ent::resource;

// GoogleTest makes a new fixture for each test, so every test starts with its own town. The farm
// pointer is borrowed from the town, which owns the world it stands in.
class GrainFarm : public ::testing::Test {
protected:
    grainFieldTown t;
    building_grain_farm* farm = nullptr;

    void SetUp() override { farm = t.farm; }

    void stock(int type, float amount) { farm->addResource(static_cast<resource::type>(type), amount); }
    // Months count from 0 and may be fractional: 2.5 is the middle of March and 5.5 the middle of
    // June.
    void setMonth(double month)
    {
        t.world().m_iYear = 2;
        t.world().m_dYearTime = month * MONTH_LENGTH;
    }
};

// The farm has a manager's place in its panel; the post opens when the
// player opens it, not by itself.
TEST_F(GrainFarm, AManagersPlaceWaitsForThePlayerToOpenIt)
{
    EXPECT_TRUE(farm->m_bHasManager);
    EXPECT_FALSE(farm->m_bManagerVacant);
}

// Barley harvest goes first whenever there is some; among the others the
// harvest whose grain is scarcer, ties to the earlier.
TEST_F(GrainFarm, ThreshingTakesTheHarvestWhoseGrainIsScarcest)
{
    // Each pair is a resource type and its amount, and 0 means that there is nothing to thresh. In
    // the second case 89 wins although its grain, 87, stands at 500 and the wheat at 0, which
    // shows that barley skips the comparison. In the third, grain 7 at 20 is scarcer than grain 6
    // at 50, so harvest 2 is chosen over harvest 1.
    const struct {
        const char* what;
        std::vector<std::pair<int, float>> stocks;
        int chosen;
    } cases[] = {
        {"nothing", {}, 0},
        {"barley before wheat", {{1, 10}, {89, 10}, {87, 500}, {6, 0}}, 89},
        {"less buckwheat than wheat", {{1, 10}, {2, 10}, {6, 50}, {7, 20}}, 2},
        {"a tie keeps wheat", {{1, 10}, {2, 10}, {6, 20}, {7, 20}}, 1},
        {"sunflower", {{5, 10}}, 5},
        {"potatoes are never threshed", {{3, 10}, {4, 10}, {88, 10}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stock adds to what is there, so the amounts of the case before have to go first.
        farm->m_aResources.clear();
        for (const auto& [type, amount] : c.stocks) stock(type, amount);
        EXPECT_EQ(farm->chooseHarvestToThresh(), c.chosen);
    }
}

TEST_F(GrainFarm, AThreshingBatchTakesAtMostFiftyAndFlaxGivesLinseed)
{
    t.room.hw.spawn(new ent::citizen());
    stock(resource::FLAX_HARVEST, 80.0f);
    // September lies outside the ploughing months, which leaves threshing as the work to plan.
    setMonth(8.0);
    auto plan = farm->getNextTask(nullptr);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->m_iType, 37);
    float taken = 0.0f, flax = 0.0f, linseed = 0.0f;
    // Transfers are signed: what the worker takes for threshing is negative, what he brings back
    // is positive. The sums cover the whole plan, so they hold however the batch is split into
    // actions. Of the 80 in stock 50 are taken, giving 50 flax and a tenth of that, 5, as linseed.
    for (const ai::action* a : plan->m_aActions) {
        if (a->m_iKind != ai::action::TRANSFER_RESOURCE) continue;
        if (a->m_iResource == resource::FLAX_HARVEST) taken += a->m_flAmount;
        if (a->m_iResource == resource::FLAX) flax += a->m_flAmount;
        if (a->m_iResource == resource::LINSEED) linseed += a->m_flAmount;
    }
    EXPECT_EQ(taken, -50.0f);
    EXPECT_EQ(flax, 50.0f);
    EXPECT_NEAR(linseed, 5.0f, 1e-5f);
}

// Ploughing goes only in March to June, with a plough of two oxen, to the
// first field waiting for it; it comes before threshing.
TEST_F(GrainFarm, PloughingIsPlannedInItsMonthsWithTwoOxenFirst)
{
    building_grain_field* f = t.drawField(squareCorners(0, 300, 200, 200), 6, farm);
    f->m_ePhase = ent::PHASE_PLOUGHING;
    // Harvest in stock gives the farm something to do in every row. When ploughing is not possible
    // the plan is therefore threshing and not null.
    stock(resource::WHEAT_HARVEST, 10.0f);
    // The rows sit on both sides of each limit: 1.5 is too early and 2.5 in time, 5.5 in time and
    // 6.5 too late. The last has the right month but one ox short.
    const struct {
        double month;
        int oxen;
        int type;
    } cases[] = {{0.5, 2, 37}, {1.5, 2, 37}, {2.5, 2, 36}, {5.5, 2, 36}, {6.5, 2, 37}, {3.5, 1, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        ent::plough_wagon* p = t.putPlough(0, c.oxen);
        // A ploughing plan reserves the field, and a field still reserved from an earlier row
        // would not be offered again.
        f->m_bPloughReserved = false;
        setMonth(c.month);
        auto plan = farm->getNextTask(nullptr);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->m_iType, c.type);
        EXPECT_EQ(f->m_bPloughReserved, c.type == 36);
        if (c.type == 36) {
            EXPECT_EQ(p->m_eMode, ent::transport::MODE_PARKED_AWAY);
        }
        // Gives back what the threshing plan holds, so the next row finds the harvest available
        // again.
        if (plan->m_iType == 37) plan->releaseReservations();
    }
}

// Rows come before piles unless gathering is put first.
TEST_F(GrainFarm, RowsAndPilesFollowThePrioritySwitch)
{
    building_grain_field* f = t.drawField(squareCorners(0, 300, 200, 200), 6, farm);
    f->m_bActive = true;
    f->m_ePhase = ent::PHASE_SOWING;
    auto* pile = t.room.hw.spawn(new ent::building_resource());
    pile->setPosition(vec3(50.0f, 0.0f, 350.0f));
    pile->m_eState = ent::building::ACTIVE;
    pile->addResource(resource::WHEAT_HARVEST, 30.0f);
    pile->m_pSource = f;
    auto* laborer = t.room.hw.spawn(new ent::citizen());
    for (bool gatheringFirst : {false, true}) {
        SCOPED_TRACE(gatheringFirst);
        // Planning a trip takes piles off the farm's list, and planning a row counts up the
        // field's started units. Both are reset so that the two rounds differ in the switch alone.
        farm->m_aHarvestStacks.clear();
        farm->m_aHarvestStacks.push(pile);
        f->m_iWorkUnitsStarted = 0;
        farm->m_bPrioritizeGathering = gatheringFirst;
        auto plan = farm->getTransportTask(laborer);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->m_iType, gatheringFirst ? 42 : 41);
        // Shows that the choice reached the field: a row is counted as started when it is planned,
        // and stays at 0 when the pile wins.
        EXPECT_EQ(f->m_iWorkUnitsStarted, gatheringFirst ? 0 : 1);
        plan->releaseReservations();
    }
}

// Two piles of one crop within 500 of each other go home in one trip, as
// their sum; potatoes arrive as potatoes. A worker far from any pile after
// his row gets nothing to carry.
TEST_F(GrainFarm, HarvestPilesAreCarriedHomeTogether)
{
    building_grain_field* f = t.drawField(squareCorners(0, 300, 300, 300), 8, farm);
    const auto pileAt = [&](const vec3& at, float amount) {
        auto* p = t.room.hw.spawn(new ent::building_resource());
        p->setPosition(at);
        p->m_eState = ent::building::ACTIVE;
        p->addResource(resource::POTATO_HARVEST, amount);
        p->m_pSource = f;
        farm->m_aHarvestStacks.push(p);
        return p;
    };
    pileAt(vec3(50, 0, 350), 30.0f);
    // The piles are 200 apart in x and in z, about 283 in a straight line and so within 500.
    pileAt(vec3(250, 0, 550), 20.0f);
    auto* worker = t.room.hw.spawn(new ent::citizen());
    worker->setPosition(vec3(2000, 0, 2000));
    // The second argument tells that the worker has just finished a row. The refusal must leave
    // the piles on the list, since the next call plans them for the same distant worker.
    EXPECT_EQ(farm->planHarvestTransport(worker, true), nullptr) << "too far after a row";
    auto plan = farm->planHarvestTransport(worker, false);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->m_iType, 42);
    const ai::action* put = plan->m_aActions.last();
    // The last action puts the load down at home: POTATO and no longer POTATO_HARVEST, with 30 +
    // 20 = 50.
    EXPECT_EQ(put->m_iResource, resource::POTATO);
    EXPECT_EQ(put->m_flAmount, 50.0f);
    EXPECT_TRUE(farm->m_aHarvestStacks.isEmpty()) << "no second worker plans them";
    plan->releaseReservations();
}

// Oxen go to a plough with one first, then to an empty one; the farm asks
// for no more than its ploughs have room for.
TEST_F(GrainFarm, OxenFillHalfHarnessedPloughsFirst)
{
    EXPECT_FALSE(farm->needsOxen()) << "no plough";
    ent::plough_wagon* empty = t.putPlough(0, 0);
    ent::plough_wagon* half = t.putPlough(1, 1);
    EXPECT_TRUE(farm->needsOxen());
    auto* ox = t.room.hw.spawn(new ent::cow());
    ox->m_flAge = 6.0f;
    farm->addOx(ox);
    // The half-harnessed plough has its ox in place 0, so the new one takes place 1. An age of -1
    // marks a free place. The animal itself is discarded, and its age lives on in the plough.
    EXPECT_EQ(half->m_aflHarnessedAge[1], 6.0f);
    EXPECT_EQ(empty->m_aflHarnessedAge[0], -1.0f);
    EXPECT_TRUE(ox->m_bTrash);
    // After the first ox two places are left, both on the empty plough. Animals on their way count
    // against them, so the farm must stop asking before they arrive.
    for (int i = 0; i < 2; ++i) farm->m_aIncomingAnimals.push(t.room.hw.spawn(new ent::cow()));
    EXPECT_FALSE(farm->needsOxen()) << "two on their way fill the empty plough";
}

// A shortage kills one ox at its deadline, but only if it still lasts;
// unlimited water never runs out.
TEST_F(GrainFarm, OxenDieOnlyOfAShortageThatStillLasts)
{
    recordingFrontEnd frontEnd;
    // The recorder is declared before the seam that refers to it, so it is destroyed after the
    // seam has been undone.
    scopedSeam<frontEndSeam> useFrontEnd(t.world().m_seams, frontEnd);
    ent::plough_wagon* p = t.putPlough(0, 2);
    setMonth(5.0);
    t.world().m_dFrameTime = 0.01;
    farm->update();
    // The first update without water only sets a deadline; -1 means that none is running.
    ASSERT_NE(farm->m_flShortageDeadline, -1.0f) << "no water";
    stock(resource::WATER, 100.0f);
    // This jump passes the deadline, as the same step further down costs an ox. With water back,
    // the update clears the deadline instead.
    t.world().m_dYearTime += 200.0;
    farm->update();
    EXPECT_EQ(farm->m_flShortageDeadline, -1.0f);
    EXPECT_EQ(p->m_aflHarnessedAge[0], 3.0f) << "water came back in time";
    EXPECT_TRUE(frontEnd.m_aMessages.empty());

    farm->m_aResources.clear();
    // Two updates are needed again: this one sets a new deadline, and the one after the jump finds
    // it passed with the water still missing.
    farm->update();
    t.world().m_dYearTime += 200.0;
    farm->update();
    EXPECT_EQ(p->m_aflHarnessedAge[0], -1.0f);
    ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_pTarget, farm);

    farm->m_aResources.clear();
    stock(resource::WATER, 1e9f);
    // The deadline is cleared by hand, so that the check sees whether this update starts a new one
    // and not what the shortage before left behind.
    farm->m_flShortageDeadline = -1.0f;
    farm->update();
    EXPECT_EQ(farm->m_flShortageDeadline, -1.0f);
}

TEST_F(GrainFarm, DemolitionWaitsForPloughsOrdersFieldsAndPiles)
{
    order untaken;
    order taken;
    taken.m_bTaken = true;
    // Each arrangement is a function run inside the loop, after the clean-up, so one obstacle
    // stands alone at a time. A null refusal means that demolition is allowed. An order already
    // taken counts as a plough to relocate, while a plough without oxen does not stand in the way.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* refusal;
    } cases[] = {
        {"an untaken order", [&] { farm->m_aVehicleSlots[0].m_pOrder = &untaken; }, "Need to cancel orders first"},
        {"a taken order", [&] { farm->m_aVehicleSlots[0].m_pOrder = &taken; }, "Need to relocate ploughs first"},
        {"a plough with an ox", [&] { t.putPlough(1, 1); }, "Need to relocate ploughs first"},
        {"a field", [&] { t.drawField(squareCorners(0, 300, 200, 200), 6, farm); },
         "Need to unassign all fields first"},
        {"a pile", [&] { farm->m_aHarvestStacks.push(t.room.hw.spawn(new ent::building_resource())); },
         "Need to finish gathering harvest first"},
        {"a plough with no ox", [&] { t.putPlough(2, 0); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (vehicleSlot& s : farm->m_aVehicleSlots) s = vehicleSlot();
        farm->m_aFields.clear();
        farm->m_aHarvestStacks.clear();
        c.arrange();
        wstr reason;
        const bool allowed = farm->canDemolish(reason);
        if (c.refusal) {
            EXPECT_FALSE(allowed);
            EXPECT_EQ(wideToUtf8(reason), str(c.refusal));
        } else {
            EXPECT_TRUE(allowed) << wideToUtf8(reason).c_str();
        }
    }
    // The orders are locals and die when this body ends, before the fixture's farm does. Emptying
    // the slots keeps the farm from holding pointers to them.
    for (vehicleSlot& s : farm->m_aVehicleSlots) s = vehicleSlot();
}

// The count is rounded to the nearest hundred, with halves going up: 40 gives 0, 50 gives 1, 149
// gives 1 and 650 gives 7. The cap comes in for 5000, which would otherwise be 50 sacks.
TEST(GrainFarmSacks, OneSackPerHundredWheatUpToTwelveAndNoneForNone)
{
    const struct {
        float wheat;
        int sacks;
    } cases[] = {{0, 0}, {40, 0}, {50, 1}, {149, 1}, {650, 7}, {5000, 12}};
    for (const auto& c : cases) EXPECT_EQ(ent::grainFarmSackCount(c.wheat), c.sacks) << c.wheat;
}

} // namespace

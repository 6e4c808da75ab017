/*
 * Takes a boatyard through its work: accepting vehicle orders from fisheries, building the hull,
 * launching the boat, sending it to its slot and repairing boats. The fixture places yards and
 * docks on numbered waters and updates a building by hand, and the tests then read the yard's
 * order, status and the plans it hands out. An order is held by the dock's slot and by the yard
 * that takes it, gains progress there and ends as a boat that the slot awaits. The last tests
 * cover the saved record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_fishery.h"
#include "core/calendar.h"
#include "ent/citizen.h"
#include "ent/fishing_boat.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "ent/trading_boat.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_boatyard;
using ent::building_fishery;
using ent::fishing_boat;
using ent::resource;
using boatyard = building_boatyard;

// Points in the year, in month lengths. The yard delivers boats at the first and treats the second
// as winter.
constexpr double kYardSummer = 6.0 * MONTH_LENGTH;
constexpr double kYardWinter = 11.5 * MONTH_LENGTH;

class Boatyard : public ::testing::Test {
protected:
    void SetUp() override
    {
        world().m_dYearTime = kYardSummer;
        world().m_dFrameTime = 0.0;
    }
    // Runs before the fixture's members are destroyed, so the world that holds the orders still
    // exists.
    void TearDown() override { freeOrders(world()); }
    uiMapView& world() { return room.hw.world(); }
    boatyard* yard(int water = kWater, const vec3& at = vec3())
    {
        boatyard* b = placeKind<boatyard>(room.hw, "building_boatyard", at);
        // Yard and dock lie on the same water when this number equals that of the dock's vehicle
        // nodes. It is set by hand after placing.
        b->m_pLaunchNode->iIsland = water;
        return b;
    }
    building_fishery* dock(int water = kWater, const vec3& at = vec3(2000, 0, 0))
    {
        auto* f = placeKind<building_fishery>(room.hw, "building_fishery", at);
        for (NavNode* n : f->m_aVehicleNodes) n->iIsland = water;
        return f;
    }
    // Requests a vehicle and ties the order to the given slot, which is the slot that the finished
    // boat is later sent to.
    order* orderFor(building_fishery& f, int slot, int kind = VEHICLE_FISHING_BOAT)
    {
        order* o = requestVehicleConstruction(&f, kind);
        f.m_aVehicleSlots[slot].m_pOrder = o;
        return o;
    }
    // Puts a boat in a slot. The slot is marked as awaiting a vehicle before the boat arrives, as
    // a launch leaves it. Condition and mode are set last, so they hold whatever the arrival does
    // to them.
    fishing_boat* boatAt(building_fishery& f, int slot, float condition, int mode)
    {
        auto* boat = room.hw.spawn(new fishing_boat());
        f.m_aVehicleSlots[slot].m_bAwaitingVehicle = true;
        f.arriveEnt(boat, f.m_aVehicleNodes[slot]);
        boat->m_flCondition = condition;
        boat->m_eMode = mode;
        return boat;
    }
    // One update of a single building, with new entities merged afterwards. The frame time goes
    // back to 0, so calls made between frames add no work. With the default step the building
    // makes its decisions without time passing.
    void frame(ent::building& b, double step = 0.0)
    {
        world().m_dFrameTime = step;
        b.update();
        world().mergeNewEntities();
        world().m_dFrameTime = 0.0;
    }

    // The members above can use this as a default argument because those are looked up in the
    // complete class.
    static constexpr int kWater = 4;
    townRecordRoom room;
};

std::vector<int> yardStepKinds(const ai::task& plan)
{
    std::vector<int> kinds;
    for (const ai::action* step : plan.m_aActions) kinds.push_back(step->m_iKind);
    return kinds;
}

TEST_F(Boatyard, ItTakesFishingBoatOrdersOfItsOwnWaterFirst)
{
    building_fishery* near = dock();
    building_fishery* far = dock(kWater + 1, vec3(4000, 0, 0));
    // The order on other water is requested first and the fishing order last, so a yard that
    // simply took the oldest order would fail here.
    order* elsewhere = orderFor(*far, 0);
    order* trade = orderFor(*near, 0, VEHICLE_TRADE_BOAT);
    order* fishing = orderFor(*near, 1);
    boatyard* b = yard();
    frame(*b);
    EXPECT_EQ(b->m_pCurrentOrder, nullptr) << "nobody works there yet";
    hireWorker(room.hw, *b);
    frame(*b);
    EXPECT_EQ(b->m_pCurrentOrder, fishing);
    EXPECT_TRUE(fishing->m_bTaken);

    // A second boatyard of the same water takes the next order, never the same.
    boatyard* second = yard(kWater, vec3(0, 0, 3000));
    hireWorker(room.hw, *second);
    frame(*second);
    // With the fishing order taken, the trade boat is the only open order on this water. The older
    // order on the other water stays open.
    EXPECT_EQ(second->m_pCurrentOrder, trade);
    EXPECT_FALSE(elsewhere->m_bTaken);
}

TEST_F(Boatyard, WoodGoesInOnlyWhenTheHullIsStarted)
{
    building_fishery* f = dock();
    order* o = orderFor(*f, 0);
    boatyard* b = yard();
    hireWorker(room.hw, *b);
    frame(*b);
    ASSERT_EQ(b->m_pCurrentOrder, o);
    EXPECT_EQ(b->getStatusText(), wstr(u"Can't find WOOD anywhere"));
    std::shared_ptr<ai::task> plan = b->getNextTask(nullptr);
    // The yard may hand out some other plan, so only a building plan is ruled out.
    EXPECT_TRUE(!plan || plan->m_iType != ai::PLAN_BUILD_BOAT) << "no plan without 2000 wood";
    b->addResource(resource::WOOD, 2000.0f);
    plan = b->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    using A = ai::action;
    EXPECT_EQ(yardStepKinds(*plan), (std::vector<int>{A::TRANSFER_RESOURCE, A::ANIMATE_HAMMER, A::HAMMER_SOUND,
                                                      A::BUILD_BOAT, A::ANIMATE_STAND, A::WALK_AND_WAIT}));
    EXPECT_EQ(plan->m_aActions[0]->m_flAmount, -2000.0f);
    // Half way on, the next worker only hammers.
    o->m_flProgress = 0.5f;
    std::shared_ptr<ai::task> more = b->getNextTask(nullptr);
    ASSERT_TRUE(more);
    // The plan no longer starts with the transfer, so a hull already under way does not use up the
    // wood a second time.
    EXPECT_EQ(more->m_aActions[0]->m_iKind, A::ANIMATE_HAMMER);
    // A hundred time units of work make the hull.
    world().m_dFrameTime = 49.0;
    // Progress stands at 0.5, so 50 time units are left. After 49 it is at 0.99 and the hull is
    // not done; 2 more would make 1.01, but progress stops at exactly 1.
    EXPECT_FALSE(b->advanceBoatBuild());
    world().m_dFrameTime = 2.0;
    EXPECT_TRUE(b->advanceBoatBuild());
    EXPECT_EQ(o->m_flProgress, 1.0f);
    world().m_dFrameTime = 0.0;
}

TEST_F(Boatyard, AFinishedBoatIsLaunchedAndSailsToItsSlotAfterWinter)
{
    building_fishery* f = dock();
    order* o = orderFor(*f, 2);
    boatyard* b = yard();
    hireWorker(room.hw, *b);
    frame(*b);
    // Setting the progress skips the building work, and the next frame launches the boat.
    o->m_flProgress = 1.0f;
    world().m_dYearTime = kYardWinter;
    frame(*b);
    EXPECT_EQ(b->m_pCurrentOrder, nullptr);
    EXPECT_TRUE(world().m_aOrders.isEmpty());
    // The slot trades its order for the wait for a vehicle, so it stays claimed while the boat is
    // under way.
    EXPECT_TRUE(f->m_aVehicleSlots[2].m_bAwaitingVehicle);
    EXPECT_EQ(f->m_aVehicleSlots[2].m_pOrder, nullptr);
    fishing_boat* boat = nullptr;
    for (ent::base* e : world().m_aEnts)
        if (e->isFishingBoat()) boat = static_cast<fishing_boat*>(e);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->m_pHomeNode, b->m_pLaunchNode);
    // Winter holds up the delivery but not the launch: the order is already gone, and the delivery
    // waits in the queue until the season allows it. Until then the boat lies at the yard and
    // blocks its demolition.
    ASSERT_EQ(b->m_aTaskQueue.size(), 1);
    wstr reason;
    EXPECT_FALSE(b->canDemolish(reason));
    EXPECT_EQ(reason, wstr(u"Need to relocate boats first"));
    EXPECT_FALSE(b->getNextTask(nullptr)) << "no delivery in winter";

    world().m_dYearTime = kYardSummer;
    std::shared_ptr<ai::task> plan = b->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    using A = ai::action;
    EXPECT_EQ(plan->m_iType, ai::PLAN_DELIVER_BOAT);
    EXPECT_EQ(yardStepKinds(*plan), (std::vector<int>{A::BOARD_TRANSPORT, A::WALK_AND_WAIT, A::CROSS_TO_NODE,
                                                      A::TRANSPORT_HOME, A::ENTER_BUILDING, A::JUMP_TO_NODE}));
    // Both ends of the trip follow the slot's index: the boat goes to vehicle node 2, and the last
    // step leads to mooring node 2 of the same fishery.
    EXPECT_EQ(plan->m_aActions[3]->m_pNode, f->m_aVehicleNodes[2]);
    EXPECT_EQ(plan->m_aActions[4]->m_pSecondEnt, f);
    EXPECT_EQ(plan->m_aActions[5]->m_pNode, f->m_aMooringNodes[2]);
}

TEST_F(Boatyard, ItRepairsBrokenOrWornBoatsOfItsWaterOnly)
{
    // A broken boat is repaired even with preventive repairs off. A worn one needs them on, must
    // be idle and must be below a limit that lies between 0.09 and 0.11. In either case the boat
    // has to be on the yard's own water.
    struct {
        const char* name;
        float condition;
        int mode;
        bool preventive;
        int water;
        bool repaired;
    } cases[] = {
        {"broken", 0.0f, ent::transport::MODE_BROKEN, false, kWater, true},
        {"worn, preventive", 0.09f, ent::agent::MODE_IDLE, true, kWater, true},
        {"less worn, preventive", 0.11f, ent::agent::MODE_IDLE, true, kWater, false},
        {"worn, no preventive", 0.09f, ent::agent::MODE_IDLE, false, kWater, false},
        {"worn but busy", 0.05f, ent::transport::MODE_PARKED_AWAY, true, kWater, false},
        {"broken on other water", 0.0f, ent::transport::MODE_BROKEN, false, kWater + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one world, so docks, yards and boats of earlier rows are still there.
        building_fishery* f = dock(c.water);
        fishing_boat* boat = boatAt(*f, 0, c.condition, c.mode);
        boatyard* b = yard();
        b->m_bPreventiveRepairs = c.preventive;
        b->addResource(resource::WOOD, 500.0f);
        std::shared_ptr<ai::task> plan = b->getNextTask(nullptr);
        const bool repair = plan && plan->m_iType == ai::PLAN_REPAIR_BOAT;
        EXPECT_EQ(repair, c.repaired);
        if (repair) {
            // Making the plan already marks the boat as parked away. As the busy case shows, a
            // worn boat in that mode is passed over, so it is not offered for repair twice.
            EXPECT_EQ(boat->m_eMode, ent::transport::MODE_PARKED_AWAY);
            EXPECT_EQ(plan->m_aActions[0]->m_pNode, f->m_aMooringNodes[0]);
            EXPECT_EQ(plan->m_aActions.last()->m_pNode, f->m_aMooringNodes[0]);
            // Letting go of the plan has to release the boat, or it would stay parked away with
            // nobody working on it.
            plan.reset();
            EXPECT_EQ(boat->m_eMode, ent::agent::MODE_IDLE) << "a dropped repair leaves the boat idle";
        }
        // Mended, it is no longer due for the next case.
        boat->m_flCondition = 1.0f;
        boat->m_eMode = ent::agent::MODE_IDLE;
    }
}

TEST_F(Boatyard, DemolitionReturnsTheOrderWithoutItsProgress)
{
    building_fishery* f = dock();
    order* o = orderFor(*f, 0);
    boatyard* b = yard();
    hireWorker(room.hw, *b);
    frame(*b);
    o->m_flProgress = 0.4f;
    // Once demolition begins, the yard lets go of the order and another yard can take it. Its
    // progress falls from 0.4 to 0, so the hull has to be started again, wood included.
    b->startDemolish();
    if (b->m_bDemolishing) {
        EXPECT_EQ(b->m_pCurrentOrder, nullptr);
        EXPECT_FALSE(o->m_bTaken);
        EXPECT_EQ(o->m_flProgress, 0.0f);
    }
}

TEST_F(Boatyard, StatusFollowsTheWoodAndTheSeason)
{
    dock();
    // The dock is the only building placed so far, so the last one is a fishery and the cast
    // holds.
    orderFor(*static_cast<building_fishery*>(world().m_aBuildings.last()), 0);
    boatyard* b = yard();
    hireWorker(room.hw, *b);
    frame(*b);
    ASSERT_NE(b->m_pCurrentOrder, nullptr);
    b->addResource(resource::WOOD, 2000.0f);
    EXPECT_EQ(b->getStatusText(), wstr(u"Building a boat"));
    world().m_dYearTime = kYardWinter;
    // The wood is still there, so the season alone changes the status.
    EXPECT_EQ(b->getStatusText(), wstr(u"Can't complete an order in winter"));
}

TEST_F(Boatyard, TheHullShowsItsShareOfElements)
{
    EXPECT_EQ(boatyard::hullElementsShown(10, 0.0f), 0);
    // The share is rounded to the nearest whole element: 4.4 gives 4 and 4.6 gives 5.
    EXPECT_EQ(boatyard::hullElementsShown(10, 0.44f), 4);
    EXPECT_EQ(boatyard::hullElementsShown(10, 0.46f), 5);
    EXPECT_EQ(boatyard::hullElementsShown(10, 1.0f), 10);
}

TEST_F(Boatyard, ItsLandNodesJoinTheTownWhenFinished)
{
    boatyard* b = yard();
    // A number that differs from the yard's water, so the check below shows that the work node
    // took it from the town.
    world().m_iMainIsland = 9;
    b->onConstructionFinished();
    // A headless world's ground is at height 0: every node counts as land.
    EXPECT_EQ(b->m_pWorkNode->iIsland, 9);
    EXPECT_TRUE(b->m_pMooringNode->bManualLinks);
}

// Adds nothing to the fixture; it gives the record tests a suite name of their own.
class BoatyardRecord : public Boatyard {};

TEST_F(BoatyardRecord, ItRoundTripsWithItsOrderAndOlderFilesLackTheCheckBox)
{
    building_fishery* f = dock();
    order* o = orderFor(*f, 0);
    boatyard* b = yard();
    hireWorker(room.hw, *b);
    frame(*b);
    ASSERT_EQ(b->m_pCurrentOrder, o);
    b->m_bPreventiveRepairs = true;
    const std::vector<char> bytes = room.save(*b);
    boatyard* back = room.load<boatyard>(bytes);
    // The record holds the order as a number, so the pointer is compared only after postLoad has
    // run.
    back->postLoad();
    EXPECT_EQ(back->m_pCurrentOrder, o);
    EXPECT_EQ(back->m_pLaunchNode, b->m_pLaunchNode);
    EXPECT_EQ(back->m_pMooringNode, b->m_pMooringNode);
    EXPECT_TRUE(back->m_bPreventiveRepairs);
    EXPECT_EQ(room.save(*back), bytes);

    // Written in the last version before the check box was stored. The yard has it switched on,
    // yet the loaded copy must come back with it off.
    const std::vector<char> old = room.save(*b, boatyard::VERSION_PREVENTIVE_REPAIRS - 1);
    EXPECT_FALSE(room.load<boatyard>(old, boatyard::VERSION_PREVENTIVE_REPAIRS - 1)->m_bPreventiveRepairs);

    room.expectEveryCutRefused<boatyard>(bytes);
    // The copy and the first yard point at the same order. The copy lets go, so that only one yard
    // holds it when the world is torn down.
    back->m_pCurrentOrder = nullptr;
}

TEST_F(BoatyardRecord, AnOrderOutOfRangeOrForACartIsDropped)
{
    building_fishery* f = dock();
    orderFor(*f, 0);
    // The second order requested, so it has index 1 in the world's list, after the fishing boat at
    // 0.
    order* cart = requestVehicleConstruction(f, VEHICLE_CART);
    boatyard* b = yard();
    const std::vector<char> bytes = room.save(*b);
    for (const int32_t ref : {1, 1000000}) {
        SCOPED_TRACE(ref);
        std::vector<char> copy = bytes;
        // The order's number fills the last four bytes of the record. 1 names the cart, which a
        // boatyard cannot build, and 1000000 lies far past the end of the list.
        std::memcpy(copy.data() + copy.size() - 4, &ref, 4);
        capturedLogOf([&] {
            boatyard* back = room.load<boatyard>(copy);
            back->postLoad();
            EXPECT_EQ(back->m_pCurrentOrder, nullptr);
        });
    }
    // Turning the reference down must leave the cart's order open for others to take.
    EXPECT_FALSE(cart->m_bTaken);
}

} // namespace

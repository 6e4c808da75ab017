/*
 * Tests a fishing dock end to end against a small in-memory world: its boat slots, the plans it
 * hands to workers, fish drying, boat relocation, placement on a shore, and its saved record.
 * Fixtures build the dock, its boats, spots and workers by hand, then the tests set the clock and
 * stock directly and ask the dock for its next task or advance it with update(). Planning already
 * changes shared state (spots, boats, drying batches), so several tests drop a plan and check that
 * the change is undone. Orders live in the world apart from the dock, so a test clears the slot's
 * pointer before it frees them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buildings/building_placement.h"
#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_fishery.h"
#include "core/calendar.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/fishing_boat.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/record_patch.h"
#include "tests/support/town_record_fixture.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_fishery;
using ent::fishing_boat;
using ent::resource;
using fishery = building_fishery;

// Year times are multiples of MONTH_LENGTH: 6.0 lands in the middle of the year, when boats may
// leave, and 0.5 lands halfway through the first month, which the dock treats as winter.
constexpr double kFishingSummer = 6.0 * MONTH_LENGTH;
constexpr double kFishingWinter = 0.5 * MONTH_LENGTH;

// Base of the other fixtures here. Each test starts in summer with a frame time of zero, so a test
// that needs winter or passing time has to set it itself.
class Fishery : public ::testing::Test {
protected:
    void SetUp() override
    {
        world().m_dYearTime = kFishingSummer;
        // With no frame time, update() moves no drying batch forward until a test chooses a step.
        world().m_dFrameTime = 0.0;
    }
    uiMapView& world() { return room.hw.world(); }
    fishery* place(const vec3& at = vec3())
    {
        // Placing the building does not give its boat nodes the water id the tests use. They are
        // stamped by hand so that the dock and the spots from spotAt() share one body of water;
        // with differing ids no spot would be chosen.
        fishery* f = placeKind<fishery>(room.hw, "building_fishery", at);
        // The boat places lie on the dock's water.
        for (NavNode* n : f->m_aVehicleNodes) n->iIsland = kWater;
        return f;
    }
    // A boat idling in slot i of the dock, as a delivery leaves it.
    fishing_boat* boatIn(fishery& f, int slot)
    {
        auto* boat = room.hw.spawn(new fishing_boat());
        NavNode* node = f.m_aVehicleNodes[slot];
        f.reserveVehicleSlotFor(nullptr);
        f.m_aVehicleSlots[slot].m_bAwaitingVehicle = true;
        // Arrival puts the boat in the slot that owns this node, clears the awaiting mark and sets
        // the boat's home node and dock.
        f.arriveEnt(boat, node);
        boat->m_eMode = ent::agent::MODE_IDLE;
        return boat;
    }
    // Spots are appended, so their index is the order of the calls. chooseFishingSpot() answers
    // with that index, which lets tests compare against 0 or 1 directly.
    NavNode* spotAt(const vec3& at, float stock = fishingSpot::READY, int island = kWater)
    {
        NavNode* node = room.hw.addNode(at, island);
        world().m_aFishingSpots.push(fishingSpot{stock, at, node});
        return node;
    }
    ent::citizen* worker(fishery& f) { return hireWorker(room.hw, f); }

    // An arbitrary water id; it only has to differ from the land island, which the placement tests
    // number 1.
    static constexpr int kWater = 7;
    townRecordRoom room;
};

// Reduces a plan to the kinds of its steps, so a test can compare the whole sequence at once and a
// missing, extra or swapped step shows up.
std::vector<int> fishingStepKinds(const ai::task& plan)
{
    std::vector<int> kinds;
    for (const ai::action* step : plan.m_aActions) kinds.push_back(step->m_iKind);
    return kinds;
}

// --- slots ----------------------------------------------------------------------

TEST_F(Fishery, ItStandsOnItsPierWithThreeBoatPlacesAndDryMooringNodes)
{
    fishery* f = place();
    ASSERT_EQ(f->m_aVehicleNodes.size(), fishery::SLOTS);
    ASSERT_EQ(f->m_aMooringNodes.size(), fishery::SLOTS);
    ASSERT_EQ(f->m_aShoreNodes.size(), fishery::SLOTS);
    expectNodeAt(f->m_aVehicleNodes[0], 90, 10);
    expectNodeAt(f->m_aShoreNodes[2], 50, -20);
    for (int i = 0; i < fishery::SLOTS; ++i) {
        SCOPED_TRACE(i);
        const NavNode* mooring = f->m_aMooringNodes[i];
        expectNodeAt(mooring, f->m_aVehicleNodes[i]->vPos.x, f->m_aVehicleNodes[i]->vPos.z);
        EXPECT_FALSE(mooring->bWater) << "boarding happens on the pier";
        EXPECT_TRUE(mooring->bManualLinks) << "reached only from its shore node";
        EXPECT_EQ(f->getMooringNode(f->m_aVehicleNodes[i]), mooring);
    }
    EXPECT_EQ(f->getMooringNode(f->m_aShoreNodes[0]), nullptr);
    EXPECT_EQ(f->m_aWalls.size(), 1) << "the pier wall goes with the building";
    EXPECT_EQ(f->getBoatIslandId(), kWater);
    // A new dock makes no dried fish and so fetches no salt.
    EXPECT_EQ(f->driedFishLimit(), 0.0f);
    EXPECT_EQ(f->chooseResourceToFetch().m_eType, resource::NONE);
    EXPECT_EQ(f->m_iMaxWorkers, 5);
}

// Follows slots through their states: ordered, awaiting a boat, occupied, relocating and free
// again. The steps build on each other, so their order matters.
TEST_F(Fishery, SlotOperationsFollowTheSlotsStates)
{
    fishery* f = place();
    fishery* other = place(vec3(1000, 0, 0));
    order* o = requestVehicleConstruction(f, VEHICLE_FISHING_BOAT);
    f->m_aVehicleSlots[0].m_pOrder = o;
    // Slot 0 is bound to the order, but slots 1 and 2 are still free.
    EXPECT_TRUE(f->hasFreeVehicleSlot(VEHICLE_FISHING_BOAT));

    // With the order: its slot, incoming, the order let go.
    EXPECT_EQ(f->reserveVehicleSlotFor(o), f->m_aVehicleNodes[0]);
    EXPECT_TRUE(f->m_aVehicleSlots[0].m_bAwaitingVehicle);
    EXPECT_FALSE(f->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_EQ(f->m_aVehicleSlots[0].m_pOrder, nullptr);
    // Without: the first free slot, marked as a boat moved in.
    EXPECT_EQ(f->reserveVehicleSlotFor(nullptr), f->m_aVehicleNodes[1]);
    EXPECT_TRUE(f->m_aVehicleSlots[1].m_bAwaitingRelocation);

    auto* boat = room.hw.spawn(new fishing_boat());
    f->arriveEnt(boat, f->m_aShoreNodes[0]);
    EXPECT_EQ(f->m_aVehicleSlots[0].m_pVehicle, nullptr) << "a node of no slot takes nothing";
    f->arriveEnt(boat, f->m_aVehicleNodes[0]);
    EXPECT_EQ(f->m_aVehicleSlots[0].m_pVehicle, boat);
    EXPECT_FALSE(f->m_aVehicleSlots[0].m_bAwaitingVehicle);
    EXPECT_EQ(boat->m_pHomeNode, f->m_aVehicleNodes[0]);
    EXPECT_EQ(boat->m_pFishery, f);

    const int vacancies = f->getLaborerVacancies();
    // The slot belongs to the other dock, so the call must change nothing there.
    f->relocateVehicle(&other->m_aVehicleSlots[0], other);
    EXPECT_FALSE(other->m_aVehicleSlots[0].m_bRelocating) << "only the dock's own slots";
    // Marking works on both ends: the boat's slot remembers the target node, and the first free
    // slot of the other dock is held for it, so no other boat can be given that place meanwhile.
    f->relocateVehicle(&f->m_aVehicleSlots[0], other);
    EXPECT_TRUE(f->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(f->m_aVehicleSlots[0].m_pRelocationNode, other->m_aVehicleNodes[0]);
    EXPECT_TRUE(other->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_EQ(f->getLaborerVacancies(), vacancies + 1) << "a laborer may move it";

    // Taking the boat out also ends the relocation mark. Slot 1 is still reserved at this point,
    // so the free places are 0 and 2.
    f->removeEnt(boat, f->m_aVehicleNodes[0]);
    EXPECT_EQ(f->m_aVehicleSlots[0].m_pVehicle, nullptr);
    EXPECT_FALSE(f->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_TRUE(f->hasFreeVehicleSlot(VEHICLE_FISHING_BOAT));
    removeOrder(o);
}

// Boats, expected boats and orders already taken up all count as boats to relocate. Only an order
// nobody has started gets the other message, since it can still be cancelled.
TEST_F(Fishery, DemolitionWaitsForBoatsAndOrders)
{
    struct {
        const char* name;
        bool boat, incoming, openOrder, takenOrder;
        const char16_t* refusal;
    } cases[] = {
        {"a boat", true, false, false, false, u"Need to relocate boats first"},
        {"a boat on its way", false, true, false, false, u"Need to relocate boats first"},
        {"an order being built", false, false, false, true, u"Need to relocate boats first"},
        {"an open order", false, false, true, false, u"Need to cancel orders first"},
        {"nothing", false, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fishery* f = place();
        if (c.boat) boatIn(*f, 0);
        f->m_aVehicleSlots[1].m_bAwaitingVehicle = c.incoming;
        order* o = nullptr;
        if (c.openOrder || c.takenOrder) {
            o = requestVehicleConstruction(f, VEHICLE_FISHING_BOAT);
            // The taken flag alone separates the two order cases; the order is otherwise the same.
            o->m_bTaken = c.takenOrder;
            f->m_aVehicleSlots[2].m_pOrder = o;
        }
        wstr reason;
        EXPECT_EQ(f->canDemolish(reason), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(reason, wstr(c.refusal));
        }
        // The slot lets go first, so the dock is not left pointing at a removed order.
        f->m_aVehicleSlots[2].m_pOrder = nullptr;
        removeOrder(o);
    }
}

// --- fishing ----------------------------------------------------------------------

TEST_F(Fishery, TheSpotIsTheNearestFullOneOnTheDocksWaterWithinReach)
{
    fishery* f = place();
    const vec3 from = f->m_aVehicleNodes[0]->vPos;
    struct {
        const char* name;
        vec3 offset;
        float stock;
        int island;
        bool chosen;
    } cases[] = {
        {"full and near", vec3(300, 0, 0), 1.0f, kWater, true},
        {"recovering", vec3(100, 0, 0), 0.99f, kWater, false},
        {"taken", vec3(100, 0, 0), -1.0f, kWater, false},
        {"other water", vec3(100, 0, 0), 1.0f, kWater + 1, false},
        {"out of reach", vec3(3600, 0, 0), 1.0f, kWater, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().m_aFishingSpots.clear();
        spotAt(from + c.offset, c.stock, c.island);
        EXPECT_EQ(f->chooseFishingSpot(), c.chosen ? 0 : -1);
    }
    // Among several, the nearer full one wins.
    world().m_aFishingSpots.clear();
    // Distances from the first boat place are 900, 400 and 600, so the second spot, index 1, wins
    // although it is neither first nor last in the list.
    spotAt(from + vec3(900, 0, 0));
    spotAt(from + vec3(0, 0, 400));
    spotAt(from + vec3(0, 0, 600));
    EXPECT_EQ(f->chooseFishingSpot(), 1);
}

// Checks the full trip and its side effects. Making the plan already marks the spot as taken and
// the boat as away, which is what keeps a second worker from choosing the same pair.
TEST_F(Fishery, TheFishingPlanRowsOutFishesAndBringsTheCatchHome)
{
    fishery* f = place();
    worker(*f);
    fishing_boat* first = boatIn(*f, 0);
    fishing_boat* second = boatIn(*f, 1);
    NavNode* spot = spotAt(f->m_aVehicleNodes[0]->vPos + vec3(500, 0, 0));
    spotAt(f->m_aVehicleNodes[0]->vPos + vec3(800, 0, 0));
    // The catch size is drawn at random; a fixed seed makes the run repeatable, while the checks
    // below accept the whole range from 15 to 23.
    seedGameRandom(3);
    std::shared_ptr<ai::task> plan = f->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_FISH);
    using A = ai::action;
    EXPECT_EQ(fishingStepKinds(*plan),
              (std::vector<int>{A::WALK_AND_WAIT, A::BOARD_TRANSPORT, A::WALK_AND_WAIT, A::TRANSFER_RESOURCE,
                                A::RELEASE_FISHING_SPOT, A::TRANSPORT_HOME, A::TRANSFER_RESOURCE, A::WALK_AND_WAIT,
                                A::JUMP_TO_NODE, A::TRANSFER_RESOURCE}));
    const ai::action& board = *plan->m_aActions[1];
    EXPECT_EQ(board.m_pNode, f->m_aMooringNodes[0]);
    EXPECT_EQ(board._pEnt, first) << "only the first slot's boat";
    EXPECT_EQ(plan->m_aActions[3]->m_pNode, spot);
    // Step 3 takes the catch at the spot and step 9 puts it into the dock. Both must carry the
    // same amount, or fish would appear or vanish on the way, and the delivery is the step that
    // counts as production.
    const float catchSize = plan->m_aActions[3]->m_flAmount;
    EXPECT_GE(catchSize, 15.0f);
    EXPECT_LE(catchSize, 23.0f);
    EXPECT_EQ(plan->m_aActions[9]->_pEnt, f);
    EXPECT_EQ(plan->m_aActions[9]->m_flAmount, catchSize);
    EXPECT_EQ(plan->m_aActions[9]->m_iStatMode, A::STAT_PRODUCED);
    EXPECT_EQ(world().m_aFishingSpots[0].m_flStock, fishingSpot::TAKEN);
    EXPECT_EQ(first->m_eMode, ent::transport::MODE_PARKED_AWAY);

    // The next worker takes the second boat to the other spot.
    std::shared_ptr<ai::task> next = f->getNextTask(nullptr);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->m_aActions[1]->_pEnt, second);

    // Given up on the way: the spot grows back and the boat lies idle.
    plan.reset();
    EXPECT_EQ(world().m_aFishingSpots[0].m_flStock, 0.0f);
    EXPECT_EQ(first->m_eMode, ent::agent::MODE_IDLE);
    next.reset();
}

// Two separate reasons to stay home: first a full spot in winter, then summer with the spot at
// half stock. The dock may still offer other work, so the checks rule out only a fishing plan, not
// a plan as such.
TEST_F(Fishery, NoBoatLeavesInWinterOrWithoutAFullSpot)
{
    fishery* f = place();
    worker(*f);
    boatIn(*f, 0);
    world().m_dYearTime = kFishingWinter;
    spotAt(f->m_aVehicleNodes[0]->vPos + vec3(500, 0, 0));
    std::shared_ptr<ai::task> plan = f->getNextTask(nullptr);
    EXPECT_TRUE(!plan || plan->m_iType != ai::PLAN_FISH);
    EXPECT_EQ(f->getStatusText(), wstr(u"Can't fish in winter"));
    world().m_dYearTime = kFishingSummer;
    world().m_aFishingSpots[0].m_flStock = 0.5f;
    plan = f->getNextTask(nullptr);
    EXPECT_TRUE(!plan || plan->m_iType != ai::PLAN_FISH);
}

// --- salting and drying ---------------------------------------------------------

TEST_F(Fishery, SaltingStartsABatchOnlyBelowTheLimitWithSaltAndFish)
{
    // With two batches drying, 900 + 2 * 50 = 1000 leaves no room, while 849 + 2 * 50 + 50 = 999
    // still fits under 1000. The case with three drying has a huge limit and ample stock, so only
    // the number of batches can refuse it. The last two cases are one unit short of salt or fish.
    struct {
        const char* name;
        float limit, dried, salt, fish;
        int drying;
        bool starts;
    } cases[] = {
        {"room for one", 1000, 0, 30, 50, 0, true},
        {"a new dock's limit", 0, 0, 30, 50, 0, false},
        {"full with the drying ones", 1000, 900, 30, 50, 2, false},
        {"one more fits", 1000, 849, 30, 50, 2, true},
        {"three drying", 1e9f, 0, 300, 500, 3, false},
        {"short of salt", 1000, 0, 29, 50, 0, false},
        {"short of fish", 1000, 0, 30, 49, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fishery* f = place();
        worker(*f);
        // The first stock limit is the one for dried fish. It is 0 on a new dock, so without this
        // line no salting would start.
        f->m_aStockLimits[0].m_flAmount = c.limit;
        if (c.dried > 0) f->addResource(resource::DRIED_FISH, c.dried);
        f->addResource(resource::SALT, c.salt);
        f->addResource(resource::FISH, c.fish);
        // The batches are put in directly, with 50 fish each, so they count towards the limit
        // without using up the stock set above.
        for (int i = 0; i < c.drying; ++i) f->m_aDryingBatches.push(ent::dryingBatch{0.2f, 50.0f});
        std::shared_ptr<ai::task> plan = f->getNextTask(nullptr);
        const bool salting = plan && plan->m_iType == ai::PLAN_SALT_FISH;
        EXPECT_EQ(salting, c.starts);
        if (salting) {
            // The batch joins the list when the plan is made, not when the worker finishes, so the
            // next call already counts it against the limit and the three places.
            EXPECT_EQ(f->m_aDryingBatches.size(), c.drying + 1) << "the batch dries from planning on";
            EXPECT_EQ(plan->m_aActions[0]->m_flAmount, -30.0f);
            EXPECT_EQ(plan->m_aActions[1]->m_flAmount, -50.0f);
        }
    }
}

// Since planning adds the batch early, dropping the plan must take it out again, even when the
// worker has already done part of the job.
TEST_F(Fishery, ADroppedSaltingPlanTakesItsBatchAlong)
{
    fishery* f = place();
    worker(*f);
    f->m_aStockLimits[0].m_flAmount = 1000.0f;
    f->addResource(resource::SALT, 30.0f);
    f->addResource(resource::FISH, 50.0f);
    std::shared_ptr<ai::task> plan = f->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    ASSERT_EQ(f->m_aDryingBatches.size(), 1);
    // Removing the first step imitates a worker who has used the salt but not yet the fish. The
    // fish was only set aside by the remaining step, so all 50 count as available once the plan is
    // gone.
    plan->removeAction(0); // the salt was taken
    plan.reset();
    EXPECT_TRUE(f->m_aDryingBatches.isEmpty()) << "no dried fish from nothing";
    EXPECT_EQ(f->getResourceAmount(resource::FISH, false, false), 50.0f) << "the fish is free again";
}

// Progress grows by frame time divided by MONTH_LENGTH, and the season plays no part.
TEST_F(Fishery, BatchesDryForAMonthEvenInWinterAndAreStored)
{
    fishery* f = place();
    worker(*f);
    f->m_aDryingBatches.push(ent::dryingBatch{0.0f, 50.0f});
    world().m_dYearTime = kFishingWinter;
    // Half a month per update gives 0.5, then 1.0; the third update shows that progress stops at
    // 1.0 instead of running on to 1.5.
    world().m_dFrameTime = MONTH_LENGTH / 2.0;
    f->update();
    EXPECT_NEAR(f->m_aDryingBatches[0].m_flProgress, 0.5f, 1e-4);
    f->update();
    f->update();
    EXPECT_EQ(f->m_aDryingBatches[0].m_flProgress, 1.0f);
    world().m_dFrameTime = 0.0;
    // Asking for a task turns the finished batch into a storing plan. The batch leaves the list at
    // once, so a second worker cannot be sent to store the same 50 fish.
    std::shared_ptr<ai::task> store = f->getNextTask(nullptr);
    ASSERT_TRUE(store);
    EXPECT_TRUE(f->m_aDryingBatches.isEmpty());
    ASSERT_EQ(store->m_aActions.size(), 1);
    EXPECT_EQ(store->m_aActions[0]->m_iResource, resource::DRIED_FISH);
    EXPECT_EQ(store->m_aActions[0]->m_flAmount, 50.0f);

    f->m_aDryingBatches.push(ent::dryingBatch{0.0f, 50.0f});
    f->m_eState = ent::building::CONSTRUCTION;
    world().m_dFrameTime = 100.0;
    f->update();
    EXPECT_EQ(f->m_aDryingBatches[0].m_flProgress, 0.0f) << "only an active dock dries";
    world().m_dFrameTime = 0.0;
}

// A raised wall sends every active dock to ask again for the paths to its
// nearest spots at the tick's path restarts; a dock still being built asks
// once it is finished.
TEST_F(Fishery, RaisedWallsMakeActiveDocksAskForTheirSpotPathsAgain)
{
    fishery* active = place();
    fishery* unfinished = place(vec3(1000, 0, 0));
    unfinished->m_eState = ent::building::CONSTRUCTION;
    // The first restart runs with no raised wall waiting, to show that the flag comes from the
    // wall and not from the restart itself.
    world().restartPaths();
    EXPECT_FALSE(active->m_bRefreshSpotPaths) << "no wall raised";
    world().m_aRestartWalls.push(NavWall(vec3(-50, 0, 300), vec3(50, 0, 300)));
    world().restartPaths();
    EXPECT_TRUE(active->m_bRefreshSpotPaths);
    EXPECT_FALSE(unfinished->m_bRefreshSpotPaths);
    // The restart uses up the list of walls; one left in it would make the docks ask again at
    // every later restart.
    EXPECT_TRUE(world().m_aRestartWalls.isEmpty());
    active->update();
    EXPECT_FALSE(active->m_bRefreshSpotPaths) << "asked on its next update";
}

// The switch affects only raw fish. Dried fish stays on offer, and salt is not offered to the town
// because the dock fetches it for its own use.
TEST_F(Fishery, OnlyDriedFishHidesTheFishFromTheTown)
{
    fishery* f = place();
    EXPECT_TRUE(f->isSourceOf(resource::FISH));
    f->m_bOnlyDriedFish = true;
    EXPECT_FALSE(f->isSourceOf(resource::FISH));
    EXPECT_TRUE(f->isSourceOf(resource::DRIED_FISH));
    EXPECT_FALSE(f->isSourceOf(resource::SALT));
}

// Each stage clears the reason shown before and sets up the next one: a boat arrives, then salt.
// With a limit of 1000 and 50 fish in stock, the missing salt is what holds up drying.
TEST_F(Fishery, StatusTellsTheFirstReason)
{
    fishery* f = place();
    worker(*f);
    EXPECT_EQ(f->getStatusText(), wstr(u"No boats for fishing"));
    fishing_boat* boat = boatIn(*f, 0);
    f->m_aStockLimits[0].m_flAmount = 1000.0f;
    f->addResource(resource::FISH, 50.0f);
    EXPECT_EQ(f->getStatusText(), wstr(u"No salt for dried fish production"));
    f->addResource(resource::SALT, 30.0f);
    boat->m_eMode = ent::transport::MODE_BROKEN;
    boat->m_flCondition = 0.0f;
    EXPECT_EQ(f->getStatusText(), wstr(u"All boats need repair"));
}

// --- relocation -------------------------------------------------------------------

TEST_F(Fishery, AMarkedBoatIsRowedToItsNewDock)
{
    fishery* f = place();
    fishery* other = place(vec3(1000, 0, 0));
    fishing_boat* boat = boatIn(*f, 0);
    f->relocateVehicle(&f->m_aVehicleSlots[0], other);
    world().m_dYearTime = kFishingWinter;
    // Winter only postpones the move. The slot keeps its mark, so the same call succeeds in summer
    // without marking the boat again.
    EXPECT_FALSE(f->getRelocationTask()) << "no move in winter";
    world().m_dYearTime = kFishingSummer;
    std::shared_ptr<ai::task> plan = f->getRelocationTask();
    ASSERT_TRUE(plan);
    using A = ai::action;
    EXPECT_EQ(plan->m_iType, ai::PLAN_RELOCATE_BOAT);
    EXPECT_EQ(fishingStepKinds(*plan), (std::vector<int>{A::BOARD_TRANSPORT, A::LEAVE_BUILDING, A::TRANSPORT_HOME,
                                                         A::ENTER_BUILDING, A::JUMP_TO_NODE}));
    EXPECT_EQ(plan->m_aActions[2]->m_pNode, other->m_aVehicleNodes[0]);
    EXPECT_EQ(plan->m_aActions[3]->m_pSecondEnt, other);
    EXPECT_EQ(plan->m_aActions[4]->m_pNode, other->m_aMooringNodes[0]);
    EXPECT_EQ(boat->m_eMode, ent::transport::MODE_PARKED_AWAY);
    // Given up before the boat set off: it is idle again at its dock.
    plan.reset();
    EXPECT_EQ(boat->m_eMode, ent::agent::MODE_IDLE);
}

// --- placement on a synthetic shore ---------------------------------------------

// Land west of x = 0, water east of it; a small islet may sit where the
// dock's last water test point falls.
class DockPlacement : public Fishery {
protected:
    void shore(float bank, bool islet)
    {
        room.hw.buildGround([bank, islet](float x, float z) {
            // The islet is a square reaching 30 to each side of (140, -45) and standing at height
            // 5, where the bed would otherwise be at -20. It is small enough to leave the bank
            // unchanged.
            if (islet && std::fabs(x - 140.0f) < 30.0f && std::fabs(z + 45.0f) < 30.0f) return 5.0f;
            return x < 0.0f ? bank : -20.0f;
        });
        world().m_iMainIsland = 1;
        // Two land nodes on the main island lie behind the bank and one water node lies off it, so
        // that the shore itself gives the dock neither an access problem nor a lack of water.
        nodeAt(vec3(-100, 0, 0), 1, false);
        nodeAt(vec3(-60, 0, -30), 1, false);
        nodeAt(vec3(150, 0, 40), kWater, true);
    }
    NavNode* nodeAt(const vec3& at, int island, bool water)
    {
        NavNode* n = room.hw.addNode(at, island);
        n->bWater = water;
        n->iChunk = world().getTerrainChunkIndex(at);
        return n;
    }
    template <class Kind>
    placementFlags check(const char* kind, bool onWater, bool& accepted)
    {
        Kind* b = placeKind<Kind>(room.hw, kind, vec3(), ent::building::PLACING);
        b->m_bOnWater = onWater;
        placementFlags flags;
        accepted = b->checkPlacement(flags);
        return flags;
    }
};

// Every case changes one thing about the good shore and expects exactly one flag. A refusal that
// also raised a second flag would fail, just like one that raised none.
TEST_F(DockPlacement, EachRefusalOfTheFishingDockStandsAlone)
{
    using F = placementFlags;
    struct {
        const char* name;
        float bank;
        bool islet, onWater, spot;
        int flag; // -1: accepted
    } cases[] = {
        {"a good shore", 10.0f, false, true, true, -1},
        {"away from the water", 10.0f, false, false, true, F::NEEDS_WATER},
        {"a high bank", 40.0f, false, true, true, F::UNEVEN},
        {"a bank at the water line", 0.0f, false, true, true, F::UNEVEN},
        {"land in the boats' way", 10.0f, true, true, true, F::NO_SPACE_ON_WATER},
        {"a lake without fish", 10.0f, false, true, false, F::NO_FISHING_SPOTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shore(c.bank, c.islet);
        world().m_aFishingSpots.clear();
        if (c.spot) spotAt(vec3(600, 0, 0));
        bool accepted = false;
        const placementFlags flags = check<fishery>("building_fishery", c.onWater, accepted);
        EXPECT_EQ(accepted, c.flag < 0);
        for (int f : {F::NEEDS_WATER, F::ON_WATER, F::UNEVEN, F::NO_SPACE_ON_WATER, F::NO_FISHING_SPOTS,
                      F::INACCESSIBLE, F::OCCUPIED})
            EXPECT_EQ(flags[f], f == c.flag) << "flag " << f;
    }
}

// The spots are cleared in every case, so the accepted one shows that a boatyard, unlike the
// fishing dock, does not ask for fish nearby.
TEST_F(DockPlacement, TheBoatyardNeedsOnlyTheWaterAndAnEvenBank)
{
    using F = placementFlags;
    struct {
        const char* name;
        float bank;
        bool onWater;
        int flag;
    } cases[] = {
        {"a good shore", 10.0f, true, -1},
        {"away from the water", 10.0f, false, F::NEEDS_WATER},
        {"a high bank", 40.0f, true, F::UNEVEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shore(c.bank, false);
        world().m_aFishingSpots.clear();
        bool accepted = false;
        const placementFlags flags = check<ent::building_boatyard>("building_boatyard", c.onWater, accepted);
        EXPECT_EQ(accepted, c.flag < 0);
        for (int f : {F::NEEDS_WATER, F::UNEVEN, F::NO_FISHING_SPOTS, F::INACCESSIBLE})
            EXPECT_EQ(flags[f], f == c.flag) << "flag " << f;
    }
}

// --- saved record -----------------------------------------------------------------

class FisheryRecord : public Fishery {
protected:
    // Puts the three slots into different states: a boat marked for relocation, an open order and
    // an expected boat. Both switches are on, so a loader that skips them is noticed. Callers must
    // clear slot 1's order before freeOrders().
    fishery* busy()
    {
        fishery* f = place();
        fishery* other = place(vec3(1000, 0, 0));
        boatIn(*f, 0);
        f->relocateVehicle(&f->m_aVehicleSlots[0], other);
        f->m_aVehicleSlots[1].m_pOrder = requestVehicleConstruction(f, VEHICLE_FISHING_BOAT);
        f->m_aVehicleSlots[2].m_bAwaitingVehicle = true;
        f->m_aDryingBatches.push(ent::dryingBatch{0.25f, 50.0f});
        f->m_aDryingBatches.push(ent::dryingBatch{1.0f, 50.0f});
        f->m_bOnlyDriedFish = true;
        f->m_bRefreshSpotPaths = true;
        return f;
    }
    // Where the dock's own fields start: after the building's record.
    static size_t ownStart(const std::vector<char>& bytes)
    {
        const size_t own = 24 + 1 + 3 * (4 + 4 + 3 + 4 + 4) + 2 * (4 + 3 * 4) + 4 + 2 * 8 + 1;
        return bytes.size() - own;
    }
};

TEST_F(FisheryRecord, ItRoundTripsByteForByteWithEverySlotState)
{
    fishery* f = busy();
    const std::vector<char> bytes = room.save(*f);
    fishery* back = room.load<fishery>(bytes);
    // The links to other objects are checked only after this second stage of loading.
    back->postLoad();
    EXPECT_EQ(back->m_aVehicleSlots[0].m_pVehicle, f->m_aVehicleSlots[0].m_pVehicle);
    EXPECT_TRUE(back->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(back->m_aVehicleSlots[1].m_pOrder, f->m_aVehicleSlots[1].m_pOrder);
    EXPECT_TRUE(back->m_aVehicleSlots[2].m_bAwaitingVehicle);
    ASSERT_EQ(back->m_aMooringNodes.size(), 3);
    EXPECT_EQ(back->m_aMooringNodes[1], f->m_aMooringNodes[1]);
    EXPECT_EQ(back->m_aShoreNodes[2], f->m_aShoreNodes[2]);
    ASSERT_EQ(back->m_aDryingBatches.size(), 2);
    EXPECT_FLOAT_EQ(back->m_aDryingBatches[0].m_flProgress, 0.25f);
    EXPECT_TRUE(back->m_bOnlyDriedFish);
    EXPECT_TRUE(back->m_bRefreshSpotPaths);
    EXPECT_EQ(back->m_vWallStart, f->m_vWallStart);
    // Saving the loaded dock again must give the same bytes, which also covers fields that are not
    // compared one by one above.
    EXPECT_EQ(room.save(*back), bytes);
    // The saved and the loaded dock both point to the same order, so both must let go before the
    // orders are freed.
    f->m_aVehicleSlots[1].m_pOrder = nullptr;
    back->m_aVehicleSlots[1].m_pOrder = nullptr;
    freeOrders(world());
}

// Saves the same dock in three versions. The record just before the check box has neither flag,
// the one just before the refresh flag has only the check box, and the next has both. Absent flags
// load as false, and finding both batches shows that the reader stays in step with the shorter
// layout.
TEST_F(FisheryRecord, OlderVersionsLackTheCheckBoxAndTheRefreshFlag)
{
    fishery* f = busy();
    struct {
        int32_t version;
        bool onlyDried, refresh;
    } cases[] = {{fishery::VERSION_ONLY_DRIED_FISH - 1, false, false},
                 {fishery::VERSION_SPOT_REFRESH - 1, true, false},
                 {fishery::VERSION_SPOT_REFRESH, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<char> bytes = room.save(*f, c.version);
        fishery* back = room.load<fishery>(bytes, c.version);
        EXPECT_EQ(back->m_bOnlyDriedFish, c.onlyDried);
        EXPECT_EQ(back->m_bRefreshSpotPaths, c.refresh);
        EXPECT_EQ(back->m_aDryingBatches.size(), 2);
    }
    f->m_aVehicleSlots[1].m_pOrder = nullptr;
    freeOrders(world());
}

// A record that ends early must be refused wherever the cut falls, not loaded as a half-filled
// dock.
TEST_F(FisheryRecord, EveryCutOfTheRecordIsRefused)
{
    fishery* f = busy();
    const std::vector<char> bytes = room.save(*f);
    room.expectEveryCutRefused<fishery>(bytes);
    f->m_aVehicleSlots[1].m_pOrder = nullptr;
    freeOrders(world());
}

// Damage is handled in two ways. A wrong count makes the length of the rest unknown, so loading
// throws an int and logs an error; a bad single value leaves the layout intact, so it is replaced
// and loading goes on.
TEST_F(FisheryRecord, BadCountsFailAndBadValuesAreRepaired)
{
    fishery* f = busy();
    const std::vector<char> bytes = room.save(*f);
    const size_t own = ownStart(bytes);
    // Offsets follow the sum in ownStart(): the slots begin after 25 bytes, each takes 19 and
    // starts with its boat reference. The mooring count follows at 25 + 57 = 82, and the batch
    // count after two lists of 16 bytes, at 114.
    const size_t firstBoatAt = own + 25;
    const size_t mooringCountAt = own + 25 + 3 * 19;
    const size_t batchCountAt = mooringCountAt + 2 * 16;
    // One too many, negative and absurdly large. The dock has three mooring nodes and dries at
    // most three batches, so 4 is the smallest count that must fail for both lists.
    for (const int32_t count : {4, -1, 1000000}) {
        SCOPED_TRACE(count);
        std::string log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<fishery>(patchedRecord(bytes, mooringCountAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_fishery: mooring"), std::string::npos) << log;
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<fishery>(patchedRecord(bytes, batchCountAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_fishery: drying"), std::string::npos) << log;
    }
    const float notANumber = std::nanf("");
    std::string log = capturedLogOf([&] {
        // Four bytes past the batch count lies the progress of the first batch. Not-a-number would
        // stay so through every later addition and the batch would never finish, so it is reset to
        // 0 with a warning.
        fishery* back = room.load<fishery>(patchedRecord(bytes, batchCountAt + 4, &notANumber, 4));
        EXPECT_EQ(back->m_aDryingBatches[0].m_flProgress, 0.0f);
    });
    EXPECT_NE(log.find("WARNING: building_fishery"), std::string::npos) << log;

    // A slot naming the dock itself, or nothing, holds no boat after loading.
    room.number();
    // The first reference names a real object of the wrong kind and the second is an index far
    // beyond the few saved objects. Both must end as an empty slot, not as a pointer to something
    // that is no boat.
    for (const int32_t ref : {f->m_iSaveIndex, 1000000}) {
        SCOPED_TRACE(ref);
        capturedLogOf([&] {
            fishery* back = room.load<fishery>(patchedRecord(bytes, firstBoatAt, &ref, 4));
            back->postLoad();
            EXPECT_EQ(back->m_aVehicleSlots[0].m_pVehicle, nullptr);
        });
    }
    f->m_aVehicleSlots[1].m_pOrder = nullptr;
    freeOrders(world());
}

} // namespace

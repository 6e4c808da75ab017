/*
 * Checks how plans are put together: which fields a builder method sets on its step, when the
 * plan's clock starts, how loads are split into trips, and which counts and reservations a plan
 * holds. A plan takes a count on the node of a step and reserves or announces goods at the moment
 * a transfer is added. The later tests follow these holdings until they are given back, be it by
 * removing steps, by an explicit release, by cancelling a queue or by dropping the last shared
 * pointer. The world's clearing flag is the one case here in which a release must do nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/headless_world.h"

namespace {

using ai::action;
using ai::task;

// Reads the node's reference count, which steps raise while they point at the node.
int16_t countOf(const NavNode* node) { return node->_iRefCount.load(); }

// Two stores with a path between them, as planners build on.
struct twoStores {
    // Has to stay the first member: members are initialised in order of declaration, and the
    // stores and nodes below are made through it.
    headlessWorld h;
    testEntity* source = h.spawn(new testEntity(testEntity::BUILDING));
    testEntity* target = h.spawn(new testEntity(testEntity::BUILDING));
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(100, 0, 0));
    NavNode* c = h.addNode(vec3(200, 0, 50));

    twoStores()
    {
        source->addResource(ent::resource::WOOD, 100.0f);
        // A clock far from zero lets a start time of 5000 plus a wait be told apart from the unset
        // value -1 and from the bare wait.
        h.setGameTime(5000.0);
    }
};

} // namespace

TEST(TaskBuilders, StartTimeComesFromTheFirstStepOnly)
{
    twoStores w;
    task t;
    EXPECT_EQ(t.m_flStartTime, -1.0f);
    t.addWalkAndWait(w.a, 7.5f, 3);
    // Game time plus the step's wait: 5000 + 7.5.
    EXPECT_EQ(t.m_flStartTime, 5007.5f);
    // Moves the clock so that a builder which wrongly restarted the plan would show, for example,
    // 6001 instead of 5007.5.
    w.h.setGameTime(6000.0);
    t.addWalkAndWait(w.b, 1.0f, -1);
    // The fifth argument puts the step at the front. Even then the start time of a plan that
    // already has steps stays as it was.
    t.addAction(w.c, 50.0f, w.target, action::WORK_LOOP, true, -1, nullptr, 0.0f);
    t.addEntAction(w.target, action::ARRIVE_HOME);
    EXPECT_EQ(t.m_flStartTime, 5007.5f);
    ASSERT_EQ(t.m_aActions.size(), 4);
    EXPECT_EQ(t.m_aActions[0]->m_pNode, w.c); // inserted first
    EXPECT_EQ(t.m_aActions[1]->m_iHeldModel, 3);
    EXPECT_EQ(t.m_aActions[3]->m_pNode, nullptr);

    // On an empty task the inserted step starts the clock with its own wait.
    task inserted;
    inserted.addAction(w.a, 2.0f, nullptr, action::WORK_LOOP, true, -1, nullptr, 0.0f);
    // Taken from the moved clock: 6000 + 2.
    EXPECT_EQ(inserted.m_flStartTime, 6002.0f);
}

TEST(TaskBuilders, StepFieldsOfEachBuilder)
{
    twoStores w;
    task t;
    // The held model -7 and the parameter 2003 are values that no default would produce, so a
    // field left unset or mixed up with another shows below.
    t.addAction(w.a, 1.0f, w.source, action::REMOVE_BUILD_STEP, false, -7, w.target, 2003.0f);
    t.addAction(w.a, 0.0f, w.source, action::COMPLETE_BUILD_STEP, false, -1, w.target, 2003.0f);
    t.addBuildingAction(w.b, w.target, w.source, nullptr);
    t.addResourceTransfer(w.c, 2.0f, 4, w.source, res(ent::resource::WOOD), -10.0f, 3.0f, action::STAT_PRODUCED);

    const action& remove = *t.m_aActions[0];
    EXPECT_EQ(remove.m_iKind, action::REMOVE_BUILD_STEP);
    EXPECT_EQ(remove.m_iParam, 2003); // the build step code, as an int for this kind only
    EXPECT_EQ(remove.m_flParam, 2003.0f);
    EXPECT_EQ(remove.m_iHeldModel, -7);
    EXPECT_EQ(remove._pEnt, w.source);
    EXPECT_EQ(remove.m_pSecondEnt, w.target);
    // Built with the same 2003 as the step before, yet the integer parameter keeps its -1, because
    // this kind does not get the conversion.
    EXPECT_EQ(t.m_aActions[1]->m_iParam, -1);

    const action& handover = *t.m_aActions[2];
    EXPECT_EQ(handover.m_iKind, action::TRADER_HANDOVER);
    EXPECT_EQ(handover.m_flWait, 0.0f);
    // The builder takes the building first and the entity second, but the step stores the building
    // as second entity and the entity as its main one.
    EXPECT_EQ(handover.m_pSecondEnt, w.target);
    EXPECT_EQ(handover._pEnt, w.source);

    const action& transfer = *t.m_aActions[3];
    EXPECT_EQ(transfer.m_iKind, action::TRANSFER_RESOURCE);
    EXPECT_EQ(transfer.m_iResource, ent::resource::WOOD);
    EXPECT_EQ(transfer.m_flAmount, -10.0f);
    EXPECT_EQ(transfer.m_flStatValue, 3.0f);
    EXPECT_EQ(transfer.m_iStatMode, action::STAT_PRODUCED);
    EXPECT_EQ(transfer.m_iHeldModel, 4);
    EXPECT_EQ(transfer.m_flWait, 2.0f);
    // Fields the transfer builder has no argument for: a neutral factor of 1 and no straight
    // walking.
    EXPECT_EQ(transfer.m_flFactor, 1.0f);
    EXPECT_FALSE(transfer.m_bWalkStraight);

    EXPECT_TRUE(t.usesNode(w.c));
    EXPECT_FALSE(t.usesNode(w.h.world().m_pLandEntryNode));
    EXPECT_TRUE(t.usesEnt(w.source));
    EXPECT_FALSE(t.usesEnt(w.target)); // only as a second entity
    EXPECT_EQ(t.getFirstHeldModel(), -7);
    EXPECT_EQ(t.getFirstNode(), w.a);
    EXPECT_EQ(t.getLastNode(), w.c);
    EXPECT_EQ(task().getFirstHeldModel(), -1);

    // Reaches the steps already in the plan, whichever builder made them.
    t.setWalkStraight();
    for (const action* step : t.m_aActions) EXPECT_TRUE(step->m_bWalkStraight);
}

TEST(TaskBuilders, TripsSplitByCarryAmountAndFactor)
{
    struct tripCase {
        float amount, carry;
        double factor;
        std::vector<float> trips;
    };
    // A trip carries the carry amount times the factor, and the last one takes the rest: with a
    // carry of 3 the cart moves 4.5, so 10 becomes 4.5, 4.5 and 1. A load that divides evenly gets
    // no empty last trip, as 600 gives 300 and 300. An amount or a carry of zero or less gives no
    // trips at all, which also keeps a carry of 0 from splitting without end.
    const std::vector<tripCase> cases = {
        {10.0f, 3.0f, task::CART_TRIP_FACTOR, {4.5f, 4.5f, 1.0f}},
        {600.0f, 100.0f, task::CARRY_TRIP_FACTOR, {300.0f, 300.0f}},
        {700.0f, 50.0f, task::TRADING_BOAT_TRIP_FACTOR, {300.0f, 300.0f, 100.0f}},
        {0.5f, 200.0f, task::CART_TRIP_FACTOR, {0.5f}},
        {0.0f, 50.0f, task::CARRY_TRIP_FACTOR, {}},
        {-20.0f, 50.0f, task::CARRY_TRIP_FACTOR, {}},
        {20.0f, 0.0f, task::CARRY_TRIP_FACTOR, {}},
    };
    for (const tripCase& c : cases) {
        const chunk_array<float> trips = ai::splitIntoTrips(c.amount, c.carry, c.factor);
        EXPECT_EQ(trips.toVector(), c.trips) << c.amount << " by " << c.carry << " x " << c.factor;
    }
}

// Every holder of a node keeps exactly one count on it, whatever happens to
// the steps; a node two tasks share keeps the other task's share.
TEST(TaskNodeCounts, ComeBackAfterBuildingRemovingAndDestroying)
{
    twoStores w;
    {
        auto first = std::make_shared<task>();
        first->addWalkAndWait(w.a, 0.0f, -1);
        first->addAction(w.b, 0.0f, nullptr, action::WORK_LOOP, true, -1, nullptr, 0.0f);
        first->addResourceTransfer(w.a, 0.0f, -1, w.source, res(ent::resource::WOOD), -5.0f, 0.0f, 0);
        first->addEntAction(w.target, action::ARRIVE_HOME);
        // Two steps stand at this node, and a count is held for each step, not one for the whole
        // plan.
        EXPECT_EQ(countOf(w.a), 2);
        EXPECT_EQ(countOf(w.b), 1);

        auto second = std::make_shared<task>();
        second->addWalkAndWait(w.a, 0.0f, -1);
        second->addWalkAndWait(w.c, 0.0f, -1);
        EXPECT_EQ(countOf(w.a), 3);

        first->removeAction(0); // the inserted step at b
        EXPECT_EQ(countOf(w.b), 0);
        // With the front step gone the list is a, a, no node, so index 2 is the step without a
        // node. Removing it must cope with having no count to give back.
        first->removeAction(2); // the step without a node
        EXPECT_EQ(first->m_aActions.size(), 2);
        EXPECT_EQ(first->m_aActions.capacity(), 64);

        // This pointer is the last holder, so the plan is destroyed here and its two counts on the
        // node go, from 3 down to 1.
        first.reset();
        EXPECT_EQ(countOf(w.a), 1); // the second task's share stays
        EXPECT_EQ(countOf(w.c), 1);
    }
    EXPECT_EQ(countOf(w.a), 0);
    EXPECT_EQ(countOf(w.b), 0);
    EXPECT_EQ(countOf(w.c), 0);
}

TEST(TaskReservations, PlacedAtBuildTimeOnBothSides)
{
    twoStores w;
    auto t = std::make_shared<task>();
    // A negative amount takes from the entity, so 30 of the 100 become reserved: 70 free, still
    // 100 in total.
    t->addResourceTransfer(w.a, 0.0f, -1, w.source, res(ent::resource::WOOD), -30.0f, 0.0f, 0);
    // A positive amount delivers, so the target gets an announcement of 30 that does not count as
    // present stock.
    t->addResourceTransfer(w.b, 0.0f, 5, w.target, res(ent::resource::WOOD), 30.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 70.0f);
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, true, false), 100.0f);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, true), 30.0f);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, false), 0.0f);

    // A transfer of nothing reserves nothing.
    t->addResourceTransfer(w.b, 0.0f, -1, w.target, res(ent::resource::CLAY), 0.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::CLAY, true, true), 0.0f);

    // Released once, however often asked; placed again on demand.
    for (int i = 0; i < 2; ++i) {
        t->releaseReservations();
        EXPECT_TRUE(t->m_bReservationsReleased);
        EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 100.0f);
        EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, true), 0.0f);
    }
    // Places both sides again and clears the flag, so that the destruction further down has
    // something to release.
    t->makeReservations();
    EXPECT_FALSE(t->m_bReservationsReleased);
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 70.0f);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, true), 30.0f);

    // The last holder letting go gives them back.
    t.reset();
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 100.0f);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, true), 0.0f);
    // The returned 30 has joined the free record; a second record would show that released goods
    // pile up unmerged.
    EXPECT_EQ(w.source->m_aResources.size(), 1);
}

TEST(TaskReservations, UntouchedWhileTheWorldClears)
{
    twoStores w;
    task t;
    t.addResourceTransfer(w.a, 0.0f, -1, w.source, res(ent::resource::WOOD), -30.0f, 0.0f, 0);
    w.h.world().m_bClearing = true;
    t.releaseReservations();
    EXPECT_FALSE(t.m_bReservationsReleased);
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 70.0f);
    // Switched back before the end of the test, because the task is destroyed ahead of the world
    // and then releases in the normal way.
    w.h.world().m_bClearing = false;
}

// An empty task makes its reservations anew without harm and clears the flag.
TEST(TaskReservations, MakingOnAnEmptyTaskClearsTheFlag)
{
    // No world exists in this test, so an empty task has to manage without one.
    task t;
    t.m_bReservationsReleased = true;
    t.makeReservations();
    EXPECT_FALSE(t.m_bReservationsReleased);
}

// Tearing the world down frees its entities in list order; a plan still
// held by an agent must not reach for a store that went before it.
TEST(TaskReservations, WorldTeardownWithPlansInFlight)
{
    // Made on the heap so that the teardown happens at a chosen point, while the queue still holds
    // the plan.
    auto* h = new headlessWorld();
    testEntity* store = h->spawn(new testEntity(testEntity::BUILDING));
    store->addResource(ent::resource::WOOD, 10.0f);
    testEntity* holder = h->spawn(new testEntity(testEntity::AGENT));
    auto plan = std::make_shared<task>();
    plan->addResourceTransfer(h->addNode(vec3()), 0.0f, -1, store, res(ent::resource::WOOD), -5.0f, 0.0f, 0);
    holder->m_aTaskQueue.push(plan);
    // Leaves the holder's queue as the only owner; otherwise the plan would outlive the world.
    plan.reset();
    delete h; // the store goes first, then the plan with its holder
}

// Any entity can hold plans for later; cancelling them gives back what they
// reserved, once.
TEST(TaskReservations, CancellingAnEntitysQueuedPlans)
{
    twoStores w;
    auto queued = std::make_shared<task>();
    queued->addResourceTransfer(w.a, 0.0f, -1, w.source, res(ent::resource::WOOD), -40.0f, 0.0f, 0);
    queued->addResourceTransfer(w.b, 0.0f, -1, w.target, res(ent::resource::WOOD), 40.0f, 0.0f, 0);
    w.target->m_aTaskQueue.push(queued);
    // An empty entry in the queue must be skipped and not followed.
    w.target->m_aTaskQueue.push(nullptr);
    // The local pointer still holds the plan, so what is given back here comes from the cancelling
    // and not from the plan's destruction.
    w.target->cancelQueuedTasks();
    EXPECT_TRUE(w.target->m_aTaskQueue.isEmpty());
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 100.0f);
    EXPECT_FLOAT_EQ(w.target->getResourceAmount(ent::resource::WOOD, false, true), 0.0f);
    // Now the plan really dies. The store must stay at 100 and not rise to 140 by a second
    // release.
    queued.reset();
    EXPECT_FLOAT_EQ(w.source->getResourceAmount(ent::resource::WOOD, false, false), 100.0f);
    EXPECT_EQ(w.a->_iRefCount.load(), 0);
}

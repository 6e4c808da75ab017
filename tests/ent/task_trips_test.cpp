/*
 * Checks the plans that ai::task builds for carrying goods, and how such plans are moved over to
 * another building. carryWorld supplies the buildings, nodes and vehicles; the table test lets a
 * builder fill a task, turns its steps into short strings with describe and compares the lists.
 * The other tests look at stock totals and node reference counts, because a task reserves goods
 * and holds its nodes from the moment a step is added until the task is destroyed or the step is
 * moved. No transfer is carried out here, so the amounts read are stock plus or minus
 * reservations.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "ent/task.h"
#include "tests/ent/agent_world_test.h"
#include "tests/ent/test_helpers.h"

namespace {

using ai::action;
using ai::task;

struct clayPit : ent::building {
    // The class name is all that sets the pit apart from the plain store, which gets the same
    // state, nodes and stock below, so the digging steps expected in the table hang on it.
    const char* className() const override { return "building_clay_pit"; }
};

struct tradingBoat : testEntity {
    // A plain test entity that answers yes to both questions; the table expects trade with it to
    // move six carries a trip where a cart gets three.
    tradingBoat() : testEntity(testEntity::PLAIN) {}
    bool isTradingBoat() const override { return true; }
    bool isTransport() const override { return true; }
};

// A store and a clay pit with entrance, cart and resource nodes, a cart and
// two vehicles: what carrying plans are built on.
struct carryWorld {
    // Has to stay the first member: the initialisers below add nodes and spawn entities through
    // it, and members are built in the order they are declared.
    agentWorld w;
    NavNode* entrance = w.h.addNode(vec3(0, 0, 0));
    NavNode* cartNode = w.h.addNode(vec3(20, 0, 0));
    NavNode* woodNode = w.h.addNode(vec3(0, 0, 20));
    NavNode* clayNode = w.h.addNode(vec3(0, 0, -20));
    NavNode* otherEntrance = w.h.addNode(vec3(500, 0, 0));
    ent::building* store = w.h.spawn(new ent::building());
    clayPit* pit = w.h.spawn(new clayPit());
    ent::building* other = w.h.spawn(new ent::building());
    testEntity* cart = w.h.spawn(new testEntity(testEntity::CART));
    tradingBoat* boat = w.h.spawn(new tradingBoat());

    carryWorld()
    {
        // The cast gives both list elements the same pointer type, without which the braced list
        // would not compile.
        for (ent::building* b : {store, static_cast<ent::building*>(pit)}) {
            b->m_eState = ent::building::ACTIVE;
            b->m_pEntrance = entrance;
            b->m_pCartNode = cartNode;
            b->m_pWoodNode = woodNode;
            b->m_pClayNode = clayNode;
            // Far more than the 1500 that the largest row asks for, so the trip sizes in the table
            // come from the carry limits and not from a shortage.
            b->addResource(ent::resource::WOOD, 5000.0f);
            b->addResource(ent::resource::CLAY, 5000.0f);
        }
        // This building gets an entrance but no cart, wood or clay node and no goods, so
        // redirected steps are expected at its entrance and its stock starts from 0.
        other->m_eState = ent::building::ACTIVE;
        other->m_pEntrance = otherEntrance;
        cart->addResource(ent::resource::WOOD, 5000.0f);
        boat->addResource(ent::resource::WOOD, 5000.0f);
    }
    ~carryWorld()
    {
        // The requests hold their paths by raw pointer, so the queue is emptied by hand; the body
        // of a destructor runs before the members go, so the world is still there.
        for (NavRequest& r : w.h.world().m_qNavRequests) delete r.m_pPath;
        w.h.world().m_qNavRequests.clear();
    }

    std::string nodeName(const NavNode* n) const
    {
        // otherEntrance is not listed and would come out as "?", which makes a step that strays
        // there show up in a failed comparison.
        const std::map<const NavNode*, std::string> names = {
            {entrance, "door"}, {cartNode, "cart"}, {woodNode, "wood"}, {clayNode, "clay"}, {nullptr, "-"}};
        auto it = names.find(n);
        return it == names.end() ? "?" : it->second;
    }

    // kind@node, and for transfers the signed amount, the stat mode, whether
    // the carried load is held and the straight-walk mark.
    std::string describe(const action& s) const
    {
        std::string d = std::to_string(s.m_iKind) + "@" + nodeName(s.m_pNode);
        if (s.m_iKind != action::TRANSFER_RESOURCE) return d;
        // The amount is cut to a whole number. Taking 300 wood at the wood node in stat mode 0
        // reads "22@wood -300 m0", and putting it down at the cart reads "22@cart 300 m0 held".
        d += " " + std::to_string(static_cast<int>(s.m_flAmount)) + " m" + std::to_string(s.m_iStatMode);
        // The held mark needs both the carry model of the step's own resource and a positive
        // amount, so a take never shows it, whatever model it has.
        if (s.m_iHeldModel == ent::resource::getCarryModel(static_cast<ent::resource::type>(s.m_iResource)) &&
            s.m_flAmount > 0.0f)
            d += " held";
        if (s.m_bWalkStraight) d += " straight";
        return d;
    }
    std::vector<std::string> describe(const task& t) const
    {
        std::vector<std::string> out;
        for (const action* s : t.m_aActions) out.push_back(describe(*s));
        return out;
    }
};

} // namespace

TEST(TaskTrips, SequencesOfTheCarryingBuilders)
{
    struct row {
        const char* name;
        std::function<void(carryWorld&, task&)> build;
        std::vector<std::string> steps;
    };
    // Each trip is a take with a minus sign followed by a put of the same amount, and the last
    // trip carries what is left. One carry of wood is 200, so a cart at 1.5 carries moves 300 and
    // 500 splits into 300 and 200; a carry of clay is 100, so 200 splits into 150 and 50. Trade
    // changes the stat mode on the building's side only: 3 for goods leaving it, 4 for goods
    // arriving, while the vehicle's side stays 0.
    const std::vector<row> rows = {
        {"cart loaded at a store, 1.5 carries a trip",
         [](carryWorld& c, task& t) { t.addLoadCart(c.store, c.cart, res(ent::resource::WOOD), 500.0f); },
         {"4@cart", "22@wood -300 m0", "22@cart 300 m0 held", "22@wood -200 m0", "22@cart 200 m0 held", "2@cart"}},
        {"clay at a clay pit is dug before every take",
         [](carryWorld& c, task& t) { t.addLoadCart(c.pit, c.cart, res(ent::resource::CLAY), 200.0f); },
         {"4@cart", "68@clay", "22@clay -150 m0", "22@cart 150 m0 held", "68@clay", "22@clay -50 m0",
          "22@cart 50 m0 held", "2@cart"}},
        {"wood at a clay pit needs no digging",
         [](carryWorld& c, task& t) { t.addLoadCart(c.pit, c.cart, res(ent::resource::WOOD), 100.0f); },
         {"4@cart", "22@wood -100 m0", "22@cart 100 m0 held", "2@cart"}},
        {"cart unloaded at a site under construction walks straight",
         [](carryWorld& c, task& t) {
             // The state must change before the builder runs, because the straight-walk mark is
             // stored in each step as it is added.
             c.store->m_eState = ent::building::CONSTRUCTION;
             t.addUnloadCart(c.store, c.cart, res(ent::resource::WOOD), 300.0f);
         },
         {"5@cart", "22@cart -300 m0 straight", "22@wood 300 m0 held straight", "2@cart"}},
        {"an empty cart load still parks and retakes the cart",
         [](carryWorld& c, task& t) { t.addLoadCart(c.store, c.cart, res(ent::resource::WOOD), 0.0f); },
         {"4@cart", "2@cart"}},
        {"trade onto a trading boat: six carries a trip, exported",
         [](carryWorld& c, task& t) { t.addFetchFrom(c.store, c.boat, res(ent::resource::WOOD), 1500.0f, true, true); },
         {"14@cart", "22@wood -1200 m3", "22@cart 1200 m0 held", "22@wood -300 m3", "22@cart 300 m0 held", "11@cart"}},
        {"trade onto a cart: three carries a trip",
         [](carryWorld& c, task& t) { t.addFetchFrom(c.store, c.cart, res(ent::resource::WOOD), 700.0f, false, true); },
         {"22@wood -600 m3", "22@cart 600 m0 held", "22@wood -100 m3", "22@cart 100 m0 held"}},
        {"a trading boat without trade carries three a trip",
         [](carryWorld& c, task& t) {
             // The first flag adds the boarding steps around the trips and the second makes it
             // trade. With both off, the boat falls back to three carries, 3 * 200 = 600, and the
             // remaining 100 goes in a second trip.
             t.addFetchFrom(c.store, c.boat, res(ent::resource::WOOD), 700.0f, false, false);
         },
         {"22@wood -600 m0", "22@cart 600 m0 held", "22@wood -100 m0", "22@cart 100 m0 held"}},
        {"delivered goods are imported; the carry mark walks straight",
         [](carryWorld& c, task& t) {
             c.store->m_bStraightCarryWalk = true;
             t.addDeliverTo(c.store, c.boat, res(ent::resource::WOOD), 100.0f, true, true);
         },
         {"14@cart", "22@cart -100 m0 straight", "22@wood 100 m4 held straight", "11@cart"}},
        {"nothing to deliver leaves only the boarding steps",
         [](carryWorld& c, task& t) { t.addDeliverTo(c.store, c.boat, res(ent::resource::WOOD), -5.0f, true, false); },
         {"14@cart", "11@cart"}},
        {"the cart mark does not make carriers walk straight",
         [](carryWorld& c, task& t) {
             // The counterpart of the row with m_bStraightCarryWalk: with only this other mark
             // set, neither transfer may read "straight".
             c.store->m_bStraightCartWalk = true;
             t.addDeliverTo(c.store, c.cart, res(ent::resource::WOOD), 100.0f, false, false);
         },
         {"22@cart -100 m0", "22@wood 100 m0 held"}},
    };
    for (const row& r : rows) {
        // A new world for each row, since builders reserve stock and some rows change the store's
        // state or marks.
        carryWorld c;
        {
            // The inner braces end the task before the node counts are read; while it lives, its
            // steps still hold references to their nodes.
            task t;
            r.build(c, t);
            EXPECT_EQ(c.describe(t), r.steps) << r.name;
            EXPECT_EQ(t.m_flStartTime, 5000.0f) << r.name;
        }
        for (NavNode* n : {c.entrance, c.cartNode, c.woodNode, c.clayNode})
            EXPECT_EQ(n->_iRefCount.load(), 0) << r.name;
    }
}

TEST(TaskTrips, ReservationsArePlacedOnBothSidesAtOnce)
{
    carryWorld c;
    auto t = std::make_shared<task>();
    t->addLoadCart(c.store, c.cart, res(ent::resource::WOOD), 500.0f);
    // With both flags false the total leaves out reserved goods, 5000 - 500 = 4500; with the last
    // flag true it also counts goods on their way in, 5000 + 500 = 5500 for the cart. Both change
    // before anyone has walked a step.
    EXPECT_FLOAT_EQ(c.store->getResourceAmount(ent::resource::WOOD, false, false), 4500.0f);
    EXPECT_FLOAT_EQ(c.cart->getResourceAmount(ent::resource::WOOD, false, true), 5500.0f);
    // t is the only owner, so this destroys the task, which must give back both reservations.
    t.reset();
    EXPECT_FLOAT_EQ(c.store->getResourceAmount(ent::resource::WOOD, false, false), 5000.0f);
    EXPECT_FLOAT_EQ(c.cart->getResourceAmount(ent::resource::WOOD, false, true), 5000.0f);
}

// A building going away hands the steps of one resource to another building
// at its entrance; the reservations stay where they were placed.
TEST(TaskRedirection, RetargetMovesStepsOfOneResource)
{
    carryWorld c;
    testAgent* a = c.w.spawnAgent(vec3(50, 0, 50));
    auto t = std::make_shared<task>();
    // Two takes from the same store that differ in resource and node, so the calls below can show
    // that only the named resource is touched.
    t->addResourceTransfer(c.woodNode, 0.0f, -1, c.store, res(ent::resource::WOOD), -100.0f, 0.0f, 0);
    t->addResourceTransfer(c.clayNode, 0.0f, -1, c.store, res(ent::resource::CLAY), -100.0f, 0.0f, 0);
    t->retarget(a, res(ent::resource::WOOD), c.store, c.other);

    EXPECT_EQ(t->m_aActions[0]->_pEnt, c.other);
    EXPECT_EQ(t->m_aActions[0]->m_pNode, c.otherEntrance);
    // The wood transfer is the front step, so moving it also changes where the agent is heading.
    EXPECT_EQ(a->m_pPendingNode, c.otherEntrance);
    EXPECT_EQ(t->m_aActions[1]->_pEnt, c.store);
    EXPECT_EQ(t->m_aActions[1]->m_pNode, c.clayNode);
    EXPECT_EQ(c.woodNode->_iRefCount.load(), 0);
    EXPECT_EQ(c.otherEntrance->_iRefCount.load(), 1);
    // Still 5000 - 100: the step now points at the other building, but the wood stays reserved at
    // the store.
    EXPECT_FLOAT_EQ(c.store->getResourceAmount(ent::resource::WOOD, false, false), 4900.0f);

    // To something that is not a building: the target changes, the node stays.
    t->retarget(a, res(ent::resource::CLAY), c.store, c.cart);
    EXPECT_EQ(t->m_aActions[1]->_pEnt, c.cart);
    EXPECT_EQ(t->m_aActions[1]->m_pNode, c.clayNode);
    t.reset();
    for (NavNode* n : {c.woodNode, c.clayNode, c.otherEntrance}) EXPECT_EQ(n->_iRefCount.load(), 0);
}

TEST(TaskRedirection, RedirectMovesTransfersAndEntranceSteps)
{
    // The flag decides whether the 40 wood on its way in is taken off the store and booked at the
    // other building, or stays booked where it was.
    for (const bool moveIncoming : {false, true}) {
        carryWorld c;
        testAgent* a = c.w.spawnAgent(vec3(50, 0, 50));
        auto t = std::make_shared<task>();
        t->addWalkAndWait(c.entrance, 0.0f, -1);
        t->addResourceTransfer(c.entrance, 0.0f, -1, c.store, res(ent::resource::WOOD), 40.0f, 0.0f, 0);
        // This step stands at the wood node and not at the entrance, so it has to come through the
        // redirect unchanged.
        t->addWalkAndWait(c.woodNode, 0.0f, -1);
        a->setTask(t, false);
        ASSERT_EQ(c.w.h.world().m_qNavRequests.size(), 1u);

        t->redirect(a, c.store, c.other, moveIncoming);
        EXPECT_EQ(t->m_aActions[0]->m_pNode, c.otherEntrance);
        EXPECT_EQ(t->m_aActions[1]->m_pNode, c.otherEntrance);
        EXPECT_EQ(t->m_aActions[1]->_pEnt, c.other);
        EXPECT_EQ(t->m_aActions[2]->m_pNode, c.woodNode);
        EXPECT_EQ(c.entrance->_iRefCount.load(), 0);
        EXPECT_EQ(c.otherEntrance->_iRefCount.load(), 2);
        // The moved front step sends the agent on its way there.
        EXPECT_EQ(a->m_pPendingNode, c.otherEntrance);
        // Incoming goods are counted here: the store reads 5000 + 40 when the booking stays and
        // 5000 when it moves, and the other building reads 0 or 40 to match.
        EXPECT_FLOAT_EQ(c.store->getResourceAmount(ent::resource::WOOD, false, true), moveIncoming ? 5000.0f : 5040.0f);
        EXPECT_FLOAT_EQ(c.other->getResourceAmount(ent::resource::WOOD, false, true), moveIncoming ? 40.0f : 0.0f);
    }
}

// A family moving house points every plan of its members at the new home;
// only the plan being walked restarts the walk.
TEST(TaskRedirection, RetargetTasksCoversCurrentAndQueuedPlans)
{
    carryWorld c;
    testAgent* a = c.w.spawnAgent(vec3(50, 0, 50));
    auto current = std::make_shared<task>();
    // The front step is away from the store's entrance, so the walk under way must survive the
    // change.
    current->addWalkAndWait(c.woodNode, 0.0f, -1);
    current->addWalkAndWait(c.entrance, 0.0f, -1);
    auto queued = std::make_shared<task>();
    queued->addWalkAndWait(c.entrance, 0.0f, -1);
    queued->addResourceTransfer(c.woodNode, 0.0f, -1, c.store, res(ent::resource::WOOD), -10.0f, 0.0f, 0);
    a->setTask(current, false);
    a->queueTask(queued);
    ASSERT_EQ(a->m_aTaskQueue.size(), 1);
    // Taken after setTask has asked for its path, so that a request added by the retargeting would
    // show as a difference.
    const std::size_t requests = c.w.h.world().m_qNavRequests.size();

    a->retargetTasks(c.store, c.other, false);
    EXPECT_EQ(current->m_aActions[1]->m_pNode, c.otherEntrance);
    EXPECT_EQ(queued->m_aActions[0]->m_pNode, c.otherEntrance);
    EXPECT_EQ(queued->m_aActions[1]->_pEnt, c.other);
    EXPECT_EQ(a->m_pPendingNode, c.woodNode);
    EXPECT_EQ(c.w.h.world().m_qNavRequests.size(), requests);
    // One reference from current's second step and one from queued's first. The queued transfer
    // changes its building but keeps the wood node; had it moved too, there would be three.
    EXPECT_EQ(c.otherEntrance->_iRefCount.load(), 2);
}

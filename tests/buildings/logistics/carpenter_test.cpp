/*
 * Exercises a carpentry's whole working life: taking open vehicle orders, having animals fetched,
 * building, handing over, repairing, drawing and saving. Nothing runs by itself here; each test
 * sets the state and calls the building's methods directly. An order enters the world's list,
 * update() claims it and queues the animal fetches, getNextTask() gives workers their plans, and
 * buildStep() raises the progress. A later update() then swaps the finished order for a vehicle
 * and queues its delivery. All tests share one fixture town, so loops over rows must put back or
 * retire whatever a row leaves in the world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "buildings/building_draw.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_parking.h"
#include "buildings/logistics/building_stable.h"
#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/plough_wagon.h"
#include "ent/stone_cart.h"
#include "ent/task.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_order_box.h"
#include "tests/app/ui/ui_world.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "world/vehicle_orders.h"

namespace {

using ai::action;
using ent::building_carpenter;
using ent::building_cart_parking;

// A building that answers to the type name of an animal building.
struct carpentryAnimalHome : testSite {
    // Left empty so that a call to it cannot replace the name animalHome() assigns. The same class
    // can then stand for a cowshed or a pasture.
    void setTypeName() override {}
};

// Records what the carpentry draws.
struct carpentryDrawLog : buildingRenderer {
    // Only the values the drawing test compares are kept; the matrix and the float array passed to
    // drawModel() are dropped.
    struct call {
        int model;
        int stages;
        float alpha;
        float snow;
    };
    std::vector<call> calls;
    void drawModel(int model, const mat4&, const chunk_array<float>&, int stages, float alpha, float snow) override
    {
        calls.push_back({model, stages, alpha, snow});
    }
};

// The town has one carpentry, the parking that orders its vehicles, a stable for horses and a
// cowshed for oxen, each at its own position. The tests use the pointers to tell which building a
// plan leads to.
class CarpentryTown : public ::testing::Test {
protected:
    CarpentryTown()
    {
        // Eight stages per model give the drawing test its layer counts: progress 0.5 of eight is
        // four layers.
        std::vector<stageSpec> eight(8);
        // The models are registered before the carpentry is placed, because its parts are expected
        // to carry the indices returned here.
        vizModel = w.addModel("viz_build.tst", eight);
        ploughModel = w.addModel("plough_build.tst", eight);
        cartModel = w.addModel("cart_build.tst", eight);
        w.addModel("chumak_viz_build.tst", eight);
        carpentry = placeKind<building_carpenter>(w.hw, "building_carpenter", vec3(0, 0, 0));
        parking = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(400, 0, 0));
        stable = placeKind<ent::building_stable>(w.hw, "building_stable", vec3(-300, 0, 0));
        cowshed = animalHome("building_cowshed", vec3(-300, 0, 200));
        // Work per step scales with the frame time. A step of 10 makes one cart step worth 0.1
        // progress, and the expected values in the progress test rest on it.
        w.hw.world().m_dFrameTime = 10.0;
    }
    // A destructor body runs before the members are destroyed, so the requests and orders are
    // released while the world in w still exists.
    ~CarpentryTown() override
    {
        releaseQueuedRequests(w.hw.world());
        freeOrders(w.hw.world());
    }

    // The entrance node matters as much as the name: a fetch plan starts by walking to the
    // entrance of the building that holds the animal.
    carpentryAnimalHome* animalHome(const char* type, const vec3& at)
    {
        auto* home = w.building<carpentryAnimalHome>(ent::building::ACTIVE);
        home->m_sTypeName = str(type);
        home->m_pEntrance = w.hw.addNode(at);
        return home;
    }
    ent::citizen* worker(building_carpenter& b) { return hireWorker(w.hw, b); }
    // Orders on behalf of the parking but sets none of its slots here. A test that wants the
    // vehicle delivered writes the order into a client's slot itself.
    order* ordered(int kind) { return requestVehicleConstruction(parking, kind); }
    // Replaces the stock instead of adding to it, so each call gives exact amounts and stock(0, 0)
    // leaves the carpentry empty. The qualified addResource() calls run the base version directly
    // and pass over any override.
    void stock(float wood, float metal)
    {
        carpentry->m_aResources.clear();
        if (wood > 0) carpentry->ent::base::addResource(ent::resource::WOOD, wood);
        if (metal > 0) carpentry->ent::base::addResource(ent::resource::METAL_PARTS, metal);
    }
    // A stable horse is tied in two ways, by its own home pointer and by the stable's herd list.
    // Both are needed for a wagon order: a horse that only names the stable as its home is not
    // taken.
    ent::horse* horse(bool draft = true)
    {
        auto* h = w.hw.spawn(new ent::horse());
        h->m_bDraft = draft;
        h->m_pHome = stable;
        stable->m_aHorses.push(h);
        return h;
    }
    // The default age of 3 is old enough for the plough, while the tests use 0.5 and 0.8 as too
    // young. Unlike a horse, an ox is linked to its home by its own pointer alone.
    ent::cow* ox(float age = 3.0f)
    {
        auto* c = w.hw.spawn(new ent::cow());
        c->m_bDraft = true;
        c->m_flAge = age;
        c->m_pHome = cowshed;
        return c;
    }
    // Keeps the order of the actions, so comparing the result checks the sequence of a plan and
    // not just its contents.
    std::vector<int> kindsOf(const ai::task& plan) const
    {
        std::vector<int> kinds;
        for (const action* a : plan.m_aActions) kinds.push_back(a->m_iKind);
        return kinds;
    }

    constructionWorld w;
    ent::building_stable* stable = nullptr;
    carpentryAnimalHome* cowshed = nullptr;
    building_carpenter* carpentry = nullptr;
    building_cart_parking* parking = nullptr;
    int vizModel = -1, ploughModel = -1, cartModel = -1;
};

// The carpentry stands at the origin, so the position of a node is also its offset from the
// building. A missing node is turned into a point far away, which fails the comparison instead of
// crashing the test.
TEST_F(CarpentryTown, MakesItsNodesPartsAndDefaultSupplies)
{
    // Where a node stands on the ground plan.
    auto local = [&](const NavNode* n) { return n ? vec3(n->vPos.x, 0, n->vPos.z) : vec3(1e9f, 0, 0); };
    EXPECT_EQ(local(carpentry->m_pEntrance), vec3(0, 0, 0));
    EXPECT_EQ(local(carpentry->m_pWorkNode), vec3(-15, 0, -70));
    EXPECT_EQ(local(carpentry->m_pRepairNode), vec3(0, 0, -60));
    EXPECT_EQ(local(carpentry->m_pCartNode), vec3(-50, 0, -45));
    ASSERT_EQ(carpentry->m_aVehicleNodes.size(), 2);
    EXPECT_EQ(local(carpentry->m_aVehicleNodes[0]), vec3(45, 0, -90));
    EXPECT_EQ(local(carpentry->m_aVehicleNodes[1]), vec3(45, 0, -60));
    // The two vehicle nodes are where fetched animals are let go, not parking places, so the
    // carpentry offers no free slot even for a cart.
    EXPECT_FALSE(carpentry->hasFreeVehicleSlot(VEHICLE_CART));

    EXPECT_EQ(carpentry->m_iVacancySex, 1);
    EXPECT_EQ(carpentry->m_iMaxWorkers, 3);
    EXPECT_FLOAT_EQ(carpentry->m_flStorageCapacity, 8000.0f);
    ASSERT_EQ(carpentry->m_aSupplyRequests.size(), 2);
    EXPECT_EQ(carpentry->m_aSupplyRequests[0].m_eType, ent::resource::WOOD);
    EXPECT_FLOAT_EQ(carpentry->m_aSupplyRequests[0].m_flAmount, 3000.0f);
    EXPECT_EQ(carpentry->m_aSupplyRequests[1].m_eType, ent::resource::METAL_PARTS);
    EXPECT_FLOAT_EQ(carpentry->m_aSupplyRequests[1].m_flAmount, 30.0f);

    ASSERT_EQ(carpentry->m_aParts.size(), 4);
    EXPECT_EQ(carpentry->m_aParts[1]->m_iModel, vizModel);
    EXPECT_EQ(carpentry->m_aParts[3]->m_iModel, ploughModel);
    // Starts at 1 because these parts model the vehicles under construction, which stay hidden on
    // a new carpentry; part 0 is not looked at.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(carpentry->m_aParts[i]->m_bVisible) << i;
    const chunk_array<chunk_array<vec3>> yard = carpentry->getYardPolygons();
    ASSERT_EQ(yard.size(), 1);
    EXPECT_EQ(yard[0].size(), 4);
}

// Each row: the orders in the world's list (oldest first), the animals about
// and whether the carpentry may work; then which order it takes.
TEST_F(CarpentryTown, TakesOpenOrdersCartsFirstAndOnlyWithItsAnimals)
{
    // The cases differ in one condition at a time: no draft flag, missing from the herd, too few
    // oxen, too young, or marked for slaughter. A row that takes no order therefore points to the
    // condition that stopped it.
    enum animals { NONE, HORSE, WILD_HORSE, HORSE_AT_THE_WHEEL, TWO_OXEN, ONE_OX, YOUNG_OXEN, OX_FOR_SLAUGHTER };
    struct row {
        const char* name;
        std::vector<int> kinds;
        animals about;
        bool staffed;
        int32_t state;
        int taken; // index into kinds, -1 none
        // One number serves three checks: the queued fetch tasks, the animals the order needs and
        // the animals it has claimed. A wagon gives 1, a plough 2 and both kinds of cart 0.
        int fetches;
    };
    // clang-format off
    const row rows[] = {
        {"a cart before an older wagon", {VEHICLE_WAGON, VEHICLE_CART}, HORSE, true, ent::building::ACTIVE, 1, 0},
        {"a cart before a mining cart", {VEHICLE_MINING_CART, VEHICLE_CART}, NONE, true, ent::building::ACTIVE, 1, 0},
        {"a mining cart", {VEHICLE_PLOUGH, VEHICLE_MINING_CART}, NONE, true, ent::building::ACTIVE, 1, 0},
        {"a wagon with its horse", {VEHICLE_WAGON}, HORSE, true, ent::building::ACTIVE, 0, 1},
        {"a wagon without a draft horse", {VEHICLE_WAGON}, WILD_HORSE, true, ent::building::ACTIVE, -1, 0},
        {"a draft horse that left its stable's herd", {VEHICLE_WAGON}, HORSE_AT_THE_WHEEL, true,
         ent::building::ACTIVE, -1, 0},
        {"a wagon waits, the plough is not tried", {VEHICLE_WAGON, VEHICLE_PLOUGH}, TWO_OXEN, true,
         ent::building::ACTIVE, -1, 0},
        {"a plough with two oxen", {VEHICLE_PLOUGH}, TWO_OXEN, true, ent::building::ACTIVE, 0, 2},
        {"a plough with one ox", {VEHICLE_PLOUGH}, ONE_OX, true, ent::building::ACTIVE, -1, 0},
        {"a plough with calves", {VEHICLE_PLOUGH}, YOUNG_OXEN, true, ent::building::ACTIVE, -1, 0},
        {"a plough with an ox for slaughter", {VEHICLE_PLOUGH}, OX_FOR_SLAUGHTER, true, ent::building::ACTIVE, -1, 0},
        {"no workers", {VEHICLE_CART}, NONE, false, ent::building::ACTIVE, -1, 0},
        {"still a site", {VEHICLE_CART}, NONE, true, ent::building::CONSTRUCTION, -1, 0},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row gets a new carpentry in the row's state. The fixture's own carpentry is not
        // updated in this test, so it cannot take an order first.
        auto* b = placeKind<building_carpenter>(w.hw, "building_carpenter", vec3(0, 0, 600), r.state);
        if (r.staffed) worker(*b);
        std::vector<order*> orders;
        for (int kind : r.kinds) orders.push_back(ordered(kind));
        std::vector<ent::livestock_animal*> made;
        switch (r.about) {
        case HORSE: made.push_back(horse()); break;
        case WILD_HORSE: made.push_back(horse(false)); break;
        case HORSE_AT_THE_WHEEL:
            // Dragged onto a saltworks, it still names the stable as home.
            made.push_back(horse());
            stable->removeEnt(made.back(), nullptr);
            break;
        case TWO_OXEN: made = {ox(), ox()}; break;
        case ONE_OX: made = {ox()}; break;
        case YOUNG_OXEN: made = {ox(0.5f), ox(0.8f)}; break;
        case OX_FOR_SLAUGHTER:
            made = {ox(), ox()};
            static_cast<ent::cow*>(made[1])->m_bMarkedForSlaughter = true;
            break;
        case NONE: break;
        }
        // A single update() must find the order, claim its animals and queue the fetches, all of
        // which is checked below.
        b->update();
        EXPECT_EQ(b->m_pOrder, r.taken < 0 ? nullptr : orders[r.taken]);
        // Exactly one order may be marked, or none. With a wagon ordered before a cart and index 1
        // expected, the wagon must still be open and only the cart taken.
        for (size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i]->m_bTaken, int(i) == r.taken) << i;
        EXPECT_EQ(b->m_aTaskQueue.size(), r.fetches);
        if (b->m_pOrder) {
            EXPECT_EQ(b->m_pOrder->m_iAnimalsNeeded, r.fetches);
            EXPECT_EQ(b->m_pOrder->m_aAnimals.size(), r.fetches);
        }
        // A claim shows on both sides: the order lists the animal, and the animal points back to
        // the order and goes to mode 9. Animals that were not claimed must keep a null order and
        // mode 0, also when the order could not be filled.
        for (ent::livestock_animal* a : made) {
            const bool claimed = b->m_pOrder && b->m_pOrder->m_aAnimals.contains(a);
            EXPECT_EQ(a->m_pOrder, claimed ? b->m_pOrder : nullptr);
            EXPECT_EQ(a->m_eMode, claimed ? 9 : 0);
            // The animals must be out of reach before the next row. Two oxen left over from the
            // plough row would let the row with a single ox succeed.
            a->m_pOrder = nullptr;
            a->m_bTrash = true;
            a->m_pHome = nullptr;
            stable->removeEnt(a, nullptr);
        }
        // This carpentry stays in the world after its row, so it is emptied and put back to the
        // construction state, in which it takes no orders.
        b->cancelQueuedTasks();
        b->m_pOrder = nullptr;
        b->m_aWorkers.clear();
        b->m_eState = ent::building::CONSTRUCTION;
        // An order left in the list would decide later rows: a wagon still waiting for its horse
        // keeps the carpentry from trying the plough behind it.
        for (order* o : orders) removeOrder(o);
    }
}

// Checks the fetch plans step by step. A worker goes to the building where the animal is, leads it
// to the carpentry and lets it go at a vehicle node.
TEST_F(CarpentryTown, FetchesTheHorseFromItsStableAndTheOxenFromTheirPasture)
{
    worker(*carpentry);
    ent::horse* h = horse();
    ordered(VEHICLE_WAGON);
    carpentry->update();
    ASSERT_EQ(carpentry->m_aTaskQueue.size(), 1);
    const ai::task& fetch = *carpentry->m_aTaskQueue[0];
    EXPECT_EQ(fetch.m_iType, ai::PLAN_DELIVER_HORSE);
    EXPECT_EQ(kindsOf(fetch), (std::vector<int>{action::LEAVE_BUILDING, action::SEND_ANIMAL_TO_SAME_PLACE,
                                                action::RELEASE_LED_ANIMAL}));
    EXPECT_EQ(fetch.m_aActions[0]->m_pNode, stable->m_pEntrance);
    EXPECT_EQ(fetch.m_aActions[0]->m_pSecondEnt, stable);
    EXPECT_EQ(fetch.m_aActions[1]->_pEnt, h);
    EXPECT_EQ(fetch.m_aActions[1]->m_pSecondEnt, carpentry);
    EXPECT_EQ(fetch.m_aActions[2]->m_pNode, carpentry->m_aVehicleNodes[0]);

    // The queued fetch is the next worker's task.
    auto given = carpentry->getNextTask(carpentry->m_aWorkers[0]);
    // The worker must get the very task that was queued, not a copy. The returned pointer holds
    // the task, so the reference stays good after the queue is emptied.
    EXPECT_EQ(given.get(), &fetch);
    EXPECT_TRUE(carpentry->m_aTaskQueue.isEmpty());

    // A second carpentry is needed because the first still holds the wagon order and takes no
    // other until that one is gone.
    auto* other = placeKind<building_carpenter>(w.hw, "building_carpenter", vec3(0, 0, 600));
    worker(*other);
    auto* pasture = animalHome("building_pasture", vec3(-600, 0, 0));
    ent::cow* first = ox();
    ent::cow* second = ox();
    // The first ox is out on the pasture but still belongs to the cowshed, so its plan has two
    // LEAVE_BUILDING steps, pasture first and then cowshed. The second ox is at home and needs
    // only one.
    first->m_pPasture = pasture;
    ordered(VEHICLE_PLOUGH);
    other->update();
    ASSERT_EQ(other->m_aTaskQueue.size(), 2);
    const ai::task& a = *other->m_aTaskQueue[0];
    const ai::task& b = *other->m_aTaskQueue[1];
    EXPECT_EQ(a.m_iType, ai::PLAN_DELIVER_OX);
    EXPECT_EQ(kindsOf(a), (std::vector<int>{action::LEAVE_BUILDING, action::LEAVE_BUILDING,
                                            action::SEND_ANIMAL_TO_SAME_PLACE, action::RELEASE_LED_ANIMAL}));
    EXPECT_EQ(a.m_aActions[0]->m_pNode, pasture->m_pEntrance);
    EXPECT_EQ(a.m_aActions[0]->m_pSecondEnt, pasture);
    EXPECT_EQ(a.m_aActions[1]->m_pSecondEnt, cowshed);
    EXPECT_EQ(a.m_aActions[3]->m_pNode, other->m_aVehicleNodes[0]);
    EXPECT_EQ(kindsOf(b).size(), 3u);
    EXPECT_EQ(b.m_aActions[0]->m_pNode, cowshed->m_pEntrance);
    EXPECT_EQ(b.m_aActions[1]->_pEnt, second);
    // Each animal of a team gets its own vehicle node, 0 for the first ox and 1 for the second, so
    // the two do not wait on the same spot.
    EXPECT_EQ(b.m_aActions[2]->m_pNode, other->m_aVehicleNodes[1]);
}

// The taken mark on an order keeps the second carpentry off it, and an order already held keeps
// the first one from taking another.
TEST_F(CarpentryTown, TwoCarpentriesNeverShareAnOrder)
{
    auto* other = placeKind<building_carpenter>(w.hw, "building_carpenter", vec3(0, 0, 600));
    worker(*carpentry);
    worker(*other);
    order* first = ordered(VEHICLE_CART);
    carpentry->update();
    other->update();
    EXPECT_EQ(carpentry->m_pOrder, first);
    EXPECT_EQ(other->m_pOrder, nullptr);
    order* second = ordered(VEHICLE_CART);
    // The carpentry that already has an order is updated first on purpose. If it failed to check
    // that, it would grab the new order before the other one had its turn.
    carpentry->update();
    other->update();
    EXPECT_EQ(carpentry->m_pOrder, first);
    EXPECT_EQ(other->m_pOrder, second);
}

// Without workers an order goes back only if nothing would be lost: its progress is exactly 0 and
// no animal has joined. Progress of 0.01 or a single horse is enough to keep it.
TEST_F(CarpentryTown, ReleasesAnUntouchedOrderWhenItsWorkersLeave)
{
    struct row {
        const char* name;
        float progress;
        bool animal;
        bool released;
    };
    const row rows[] = {
        {"untouched", 0.0f, false, true},
        {"work begun", 0.01f, false, false},
        {"its horse has joined", 0.0f, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        order* o = ordered(r.animal ? VEHICLE_WAGON : VEHICLE_CART);
        // Puts the order by hand into the state a claim leaves behind, so that each row can choose
        // its progress and animals freely.
        o->m_bTaken = true;
        o->m_flProgress = r.progress;
        ent::horse* h = r.animal ? horse() : nullptr;
        if (h) o->m_aAnimals.push(h);
        carpentry->m_pOrder = o;
        carpentry->m_aWorkers.clear();
        carpentry->update();
        EXPECT_EQ(carpentry->m_pOrder == nullptr, r.released);
        // Dropping the pointer alone is not enough. The taken mark must go too, or no other
        // carpentry could pick the order up.
        EXPECT_EQ(o->m_bTaken, !r.released);
        carpentry->m_pOrder = nullptr;
        if (h) h->m_bTrash = true;
        removeOrder(o);
    }
}

// A cart costs 1500 wood and 15 metal parts, drawn at the start of a plan for as long as the
// order's progress is 0.
TEST_F(CarpentryTown, TakesTheMaterialsOnlyBeforeTheWorkBegins)
{
    ent::citizen* hand = worker(*carpentry);
    order* o = ordered(VEHICLE_CART);
    carpentry->update();
    ASSERT_EQ(carpentry->m_pOrder, o);

    // One unit of wood too little refuses the plan, even though there are far more metal parts
    // than needed.
    stock(1499, 100);
    EXPECT_FALSE(carpentry->getNextTask(hand)) << "short of wood";
    // Exactly enough for two carts. No plan is carried out here, yet each one counts against the
    // stock as soon as it is made: 3000 wood leaves 1500 after the first and nothing after the
    // second.
    stock(3000, 30);
    auto first = carpentry->getNextTask(hand);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_iType, ai::PLAN_BUILD_CART);
    EXPECT_EQ(kindsOf(*first), (std::vector<int>{action::TRANSFER_RESOURCE, action::TRANSFER_RESOURCE,
                                                 action::ANIMATE_HAMMER, action::HAMMER_SOUND, action::CARPENTER_WORK,
                                                 action::ANIMATE_STAND, action::WALK_AND_WAIT}));
    // A negative amount takes the material out of the building.
    EXPECT_FLOAT_EQ(first->m_aActions[0]->m_flAmount, -1500.0f);
    EXPECT_EQ(first->m_aActions[0]->m_iResource, ent::resource::WOOD);
    EXPECT_FLOAT_EQ(first->m_aActions[1]->m_flAmount, -15.0f);
    EXPECT_EQ(first->m_aActions[1]->m_iResource, ent::resource::METAL_PARTS);
    EXPECT_EQ(first->m_aActions[0]->m_pNode, carpentry->m_pEntrance);
    EXPECT_EQ(first->m_aActions[4]->m_pNode, carpentry->m_pWorkNode);
    EXPECT_GE(first->m_aActions[4]->m_iHeldModel, 0) << "the hammer";
    EXPECT_FLOAT_EQ(first->m_aActions[6]->m_flWait, 1.0f);

    // A second worker before the first blow takes them again; a third finds
    // none left.
    auto second = carpentry->getNextTask(hand);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_aActions[0]->m_iKind, action::TRANSFER_RESOURCE);
    auto third = carpentry->getNextTask(hand);
    // The worker may still be given some other task; only another plan to build the cart is ruled
    // out.
    EXPECT_TRUE(!third || third->m_iType != ai::PLAN_BUILD_CART);

    // With progress above 0 the plan starts at the hammering. The empty stock shows that it
    // neither takes nor asks for materials any more.
    o->m_flProgress = 0.1f;
    stock(0, 0);
    auto later = carpentry->getNextTask(hand);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->m_aActions[0]->m_iKind, action::ANIMATE_HAMMER) << "no materials once work has begun";

    // At full progress there is nothing left to hammer. The order stays with the carpentry until
    // update() turns it into a vehicle.
    o->m_flProgress = 1.0f;
    EXPECT_FALSE(carpentry->getNextTask(hand));
}

// Each call is the work of one worker in one frame, so three calls stand for three workers. With
// the frame step of 10, a cart gains 0.01 × 10 = 0.1 per call and a wagon or plough 0.008 × 10 =
// 0.08.
TEST_F(CarpentryTown, ProgressGrowsWithEveryWorkerByTheKindsRate)
{
    struct row {
        int kind;
        int workers;
        float expected;
    };
    // Frame step 10.
    const row rows[] = {
        {VEHICLE_CART, 1, 0.1f},   {VEHICLE_CART, 3, 0.3f},    {VEHICLE_MINING_CART, 1, 0.1f},
        {VEHICLE_WAGON, 1, 0.08f}, {VEHICLE_PLOUGH, 2, 0.16f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        // This order lives on the stack and is not in the world's list, since the building step
        // works on the carpentry's own pointer.
        order o;
        o.m_iKind = r.kind;
        carpentry->m_pOrder = &o;
        // False means that work remains; the step returns true once the vehicle is complete.
        for (int i = 0; i < r.workers; ++i) EXPECT_FALSE(carpentry->buildStep());
        EXPECT_NEAR(o.m_flProgress, r.expected, 1e-6f);
    }
    order o;
    o.m_iKind = VEHICLE_CART;
    // One more cart step would reach 0.95 + 0.1 = 1.05. The progress must stop at exactly 1.0,
    // which is why it is compared without a tolerance.
    o.m_flProgress = 0.95f;
    carpentry->m_pOrder = &o;
    EXPECT_TRUE(carpentry->carpentryStep());
    EXPECT_EQ(o.m_flProgress, 1.0f);
    carpentry->m_pOrder = nullptr;
    EXPECT_TRUE(carpentry->buildStep()) << "nothing to build";
}

// Starts from a finished order and follows it until the vehicle stands at the work node and a
// delivery task is queued. Carts are pulled by hand, wagons and ploughs are boarded, and each
// delivery ends with the worker entering the client's building.
TEST_F(CarpentryTown, HandsOverTheFinishedVehicleForItsWorkerToDeliver)
{
    struct row {
        const char* name;
        int kind;
        int animals;
        int skin;
        int deliveryType;
        std::vector<int> steps;
    };
    const row rows[] = {
        {"cart",
         VEHICLE_CART,
         0,
         0,
         ai::PLAN_DELIVER_CART,
         {action::TAKE_CART, action::RETURN_CART, action::ENTER_BUILDING}},
        {"mining cart",
         VEHICLE_MINING_CART,
         0,
         0,
         ai::PLAN_DELIVER_CART,
         {action::TAKE_CART, action::RETURN_CART, action::ENTER_BUILDING}},
        {"wagon",
         VEHICLE_WAGON,
         1,
         7,
         ai::PLAN_DELIVER_WAGON,
         {action::BOARD_TRANSPORT, action::TRANSPORT_HOME, action::ENTER_BUILDING}},
        {"plough",
         VEHICLE_PLOUGH,
         2,
         12,
         ai::PLAN_DELIVER_PLOUGH,
         {action::BOARD_TRANSPORT, action::TRANSPORT_HOME, action::ENTER_BUILDING}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* client = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(800, 0, 0));
        order* o = requestVehicleConstruction(client, r.kind);
        // The slot that holds the order is how the carpentry learns where the vehicle belongs.
        // Slot 2 is used so that the delivery must lead to the client's vehicle node 2 and not
        // simply to the first one.
        client->m_aVehicleSlots[2].m_pOrder = o;
        o->m_bTaken = true;
        o->m_flProgress = 1.0f;
        o->m_iAnimalsNeeded = r.animals;
        std::vector<ent::livestock_animal*> animals;
        for (int i = 0; i < r.animals; ++i) {
            // The oxen are 4 and 5 years old, so the age check on the second place of the plough
            // can tell them apart.
            ent::livestock_animal* a = r.kind == VEHICLE_WAGON ? static_cast<ent::livestock_animal*>(horse())
                                                               : static_cast<ent::livestock_animal*>(ox(4.0f + i));
            a->m_iVariant = r.skin;
            // Mode 6 is an animal waiting at the carpentry and mode 9 one that is claimed but not
            // there yet. Only the first animal has arrived at this point.
            a->m_eMode = i == 0 ? 6 : 9;
            o->m_aAnimals.push(a);
            animals.push_back(a);
        }
        carpentry->m_pOrder = o;
        // Emptied so that whatever update() adds is the vehicle alone.
        w.hw.world().m_aNewEnts.clear();
        if (r.animals > 1) {
            // The plough is finished but its second ox is still on its way, so the order must be
            // kept. Once that ox waits as well, the next update() hands the plough over.
            carpentry->update();
            EXPECT_EQ(carpentry->m_pOrder, o) << "waits for every animal";
            animals[1]->m_eMode = 6;
        }
        carpentry->update();
        EXPECT_EQ(carpentry->m_pOrder, nullptr);
        EXPECT_FALSE(w.hw.world().m_aOrders.contains(o));
        ASSERT_EQ(w.hw.world().m_aNewEnts.size(), 1);
        ent::base* v = w.hw.world().m_aNewEnts[0];
        w.hw.world().mergeNewEntities();
        EXPECT_EQ(v->m_vPos.x, carpentry->m_pWorkNode->vPos.x);
        EXPECT_EQ(v->m_vPos.z, carpentry->m_pWorkNode->vPos.z);
        // The slot now waits for the vehicle instead of the order, so it stays spoken for while
        // the delivery is under way.
        EXPECT_TRUE(client->m_aVehicleSlots[2].m_bAwaitingVehicle);
        EXPECT_EQ(client->m_aVehicleSlots[2].m_pOrder, nullptr);
        for (ent::livestock_animal* a : animals) EXPECT_TRUE(a->m_bTrash) << "harnessed into the wagon";
        switch (r.kind) {
        case VEHICLE_CART:
        case VEHICLE_MINING_CART: {
            // asCart() accepts both kinds of cart; isCart() is what tells the plain cart from the
            // mining cart.
            ent::base_cart* c = ent::asCart(v);
            ASSERT_TRUE(c);
            EXPECT_EQ(r.kind == VEHICLE_CART, v->isCart());
            // Reserved, because a delivery task already claims it. A cart that has nowhere to go
            // is left idle instead.
            EXPECT_EQ(c->m_eState, ent::base_cart::RESERVED);
            EXPECT_EQ(c->m_pHomeNode, carpentry->m_pWorkNode);
            break;
        }
        case VEHICLE_WAGON: {
            auto* wagon = dynamic_cast<ent::horse_wagon*>(v);
            ASSERT_TRUE(wagon);
            EXPECT_EQ(wagon->m_aiAnimalSkin[0], ent::horse_wagon::SKINS - 1) << "the coat clamped to the table";
            EXPECT_FLOAT_EQ(wagon->m_aflHarnessedAge[0], animals[0]->m_flAge);
            EXPECT_EQ(wagon->m_pHomeNode, carpentry->m_pWorkNode);
            break;
        }
        case VEHICLE_PLOUGH: {
            auto* plough = dynamic_cast<ent::plough_wagon*>(v);
            ASSERT_TRUE(plough);
            // Both oxen came with variant 12 and end up with skin 9, just as the horse's 7 is
            // brought down to the last wagon skin.
            EXPECT_EQ(plough->m_aiAnimalSkin[0], 9);
            EXPECT_EQ(plough->m_aiAnimalSkin[1], 9);
            EXPECT_FLOAT_EQ(plough->m_aflHarnessedAge[1], 5.0f);
            EXPECT_EQ(plough->m_pHomeNode, carpentry->m_pWorkNode);
            break;
        }
        }
        ASSERT_EQ(carpentry->m_aTaskQueue.size(), 1);
        const ai::task& delivery = *carpentry->m_aTaskQueue[0];
        EXPECT_EQ(delivery.m_iType, r.deliveryType);
        EXPECT_EQ(kindsOf(delivery), r.steps);
        EXPECT_EQ(delivery.m_aActions[0]->m_pNode, carpentry->m_pWorkNode);
        EXPECT_EQ(delivery.m_aActions[1]->m_pNode, client->m_aVehicleNodes[2]);
        EXPECT_EQ(delivery.m_aActions[2]->m_pSecondEnt, client);
        EXPECT_EQ(delivery.m_aActions[2]->_pEnt, v);
        carpentry->cancelQueuedTasks();
        client->m_aVehicleSlots[2] = vehicleSlot{};
        client->m_eState = ent::building::CONSTRUCTION;
    }
}

// No slot of the parking holds this order, so there is no destination. The order is still used up
// and the cart is still made, but it stays idle, a warning is logged and no delivery is queued.
TEST_F(CarpentryTown, AVehicleWithNowhereToGoStaysAtTheCarpentry)
{
    order* o = ordered(VEHICLE_CART);
    o->m_bTaken = true;
    o->m_flProgress = 1.0f;
    carpentry->m_pOrder = o;
    const std::string log = capturedLogOf([&] { carpentry->update(); });
    EXPECT_NE(log.find("WARNING: building_carpenter"), std::string::npos);
    ASSERT_EQ(w.hw.world().m_aNewEnts.size(), 1);
    EXPECT_EQ(ent::asCart(w.hw.world().m_aNewEnts[0])->m_eState, ent::base_cart::IDLE);
    EXPECT_TRUE(carpentry->m_aTaskQueue.isEmpty());
    EXPECT_EQ(carpentry->m_pOrder, nullptr);
    w.hw.world().mergeNewEntities();
}

TEST_F(CarpentryTown, AnArrivingAnimalWaitsNowOrAfterItsWalk)
{
    ent::horse* h = horse();
    // This horse has no task, so it starts waiting at once.
    carpentry->setWaiting(h);
    EXPECT_EQ(h->m_eMode, 6);
    ent::horse* walking = horse();
    // Having a task is what marks the horse as still walking, and an empty one will do. Its mode
    // must not change, or the walk would be cut short; the waiting mode is stored as the one to
    // fall back to afterwards.
    walking->m_pTask = std::make_shared<ai::task>();
    walking->m_eMode = 1;
    carpentry->setWaiting(walking);
    EXPECT_EQ(walking->m_eMode, 1);
    EXPECT_EQ(walking->m_eIdleMode, 6);
    walking->m_pTask.reset();
}

// Which worn vehicle the carpentry's workers repair.
TEST_F(CarpentryTown, RepairsBrokenVehiclesAndWornIdleOnesWithPreventiveRepairs)
{
    ent::citizen* hand = worker(*carpentry);
    enum vehicle { CART, MINING_CART, HORSE_WAGON, PLOUGH };
    struct row {
        const char* name;
        vehicle kind;
        int32_t state; // cart state or transport mode
        float condition;
        bool preventive;
        float wood, metal;
        int type; // 0: no repair
    };
    const row rows[] = {
        {"a broken cart", CART, ent::base_cart::BROKEN, 0.0f, false, 500, 5, ai::PLAN_REPAIR_CART},
        {"a broken mining cart", MINING_CART, ent::base_cart::BROKEN, 0.0f, false, 500, 5, ai::PLAN_REPAIR_CART},
        {"short of wood", CART, ent::base_cart::BROKEN, 0.0f, false, 499, 5, 0},
        {"short of metal parts", CART, ent::base_cart::BROKEN, 0.0f, false, 500, 4, 0},
        {"worn idle cart, preventive", CART, ent::base_cart::IDLE, 0.1f, true, 500, 5, ai::PLAN_REPAIR_CART},
        {"less worn idle cart", CART, ent::base_cart::IDLE, 0.11f, true, 500, 5, 0},
        {"worn reserved cart", CART, ent::base_cart::RESERVED, 0.05f, true, 500, 5, 0},
        {"worn idle cart, no preventive", CART, ent::base_cart::IDLE, 0.05f, false, 500, 5, 0},
        {"a broken horse wagon", HORSE_WAGON, 7, 0.0f, false, 500, 5, ai::PLAN_REPAIR_WAGON},
        {"a broken plough", PLOUGH, 7, 0.0f, false, 500, 5, ai::PLAN_REPAIR_PLOUGH},
        {"worn parked plough, preventive", PLOUGH, 0, 0.05f, true, 500, 5, ai::PLAN_REPAIR_PLOUGH},
        {"worn plough at work", PLOUGH, 1, 0.05f, true, 500, 5, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        stock(r.wood, r.metal);
        carpentry->m_bPreventiveRepairs = r.preventive;
        // The home node lies well away from the carpentry, so the first and last steps of the plan
        // can be told from the repair node in between.
        NavNode* home = w.hw.addNode(vec3(200, 0, -200));
        ent::base* v = nullptr;
        if (r.kind == CART || r.kind == MINING_CART) {
            ent::base_cart* c = r.kind == CART ? static_cast<ent::base_cart*>(w.hw.spawn(new ent::cart()))
                                               : static_cast<ent::base_cart*>(w.hw.spawn(new ent::stone_cart()));
            c->m_eState = r.state;
            c->m_flCondition = r.condition;
            c->m_pHomeNode = home;
            v = c;
        } else {
            ent::transport* t = r.kind == PLOUGH ? static_cast<ent::transport*>(w.hw.spawn(new ent::plough_wagon()))
                                                 : static_cast<ent::transport*>(w.hw.spawn(new ent::horse_wagon()));
            t->m_pHomeNode = home;
            t->m_eMode = r.state;
            t->m_flCondition = r.condition;
            v = t;
        }
        // No order is held in this test, which leaves the worker free for repairs.
        auto plan = carpentry->getNextTask(hand);
        const bool repaired = plan && plan->m_iType == r.type && r.type != 0;
        EXPECT_EQ(repaired, r.type != 0) << (plan ? plan->m_iType : -1);
        if (repaired) {
            const bool cart = r.kind == CART || r.kind == MINING_CART;
            const std::vector<int> expected =
                cart ? std::vector<int>{action::TAKE_CART,         action::PARK_CART,      action::TRANSFER_RESOURCE,
                                        action::TRANSFER_RESOURCE, action::ANIMATE_HAMMER, action::HAMMER_SOUND,
                                        action::REPAIR_VEHICLE,    action::ANIMATE_STAND,  action::TAKE_CART,
                                        action::RETURN_CART}
                     : std::vector<int>{action::BOARD_TRANSPORT,   action::TRANSPORT_PARK, action::TRANSFER_RESOURCE,
                                        action::TRANSFER_RESOURCE, action::ANIMATE_HAMMER, action::HAMMER_SOUND,
                                        action::REPAIR_VEHICLE,    action::ANIMATE_STAND,  action::BOARD_TRANSPORT,
                                        action::TRANSPORT_HOME};
            EXPECT_EQ(kindsOf(*plan), expected);
            EXPECT_EQ(plan->m_aActions[0]->m_pNode, home);
            EXPECT_EQ(plan->m_aActions[1]->m_pNode, carpentry->m_pRepairNode);
            EXPECT_FLOAT_EQ(plan->m_aActions[2]->m_flAmount, -500.0f);
            EXPECT_FLOAT_EQ(plan->m_aActions[3]->m_flAmount, -5.0f);
            EXPECT_FLOAT_EQ(plan->m_aActions[6]->m_flWait, 30.0f);
            EXPECT_EQ(plan->m_aActions[6]->_pEnt, v);
            EXPECT_EQ(plan->m_aActions[9]->m_pNode, home);
            // Making the plan already reserves the vehicle, before the worker has taken a step. A
            // cart becomes RESERVED and a wagon or plough goes to mode 3.
            if (cart)
                EXPECT_EQ(ent::asCart(v)->m_eState, ent::base_cart::RESERVED);
            else
                EXPECT_EQ(static_cast<ent::transport*>(v)->m_eMode, 3);
            // The plan is thrown away without being carried out, so what it reserved has to be
            // given back by hand.
            plan->releaseReservations();
        }
        // Out of the way of the next rows: a cart in use, a wagon at work.
        if (ent::base_cart* c = ent::asCart(v)) c->m_eState = ent::base_cart::IN_USE;
        if (v->isTransport()) static_cast<ent::transport*>(v)->m_eMode = 1;
    }
}

// The carpentry replaces the usual status line only when a cart or plough is broken, no order is
// held and a material is short. In the other rows the text must equal the one the base class
// gives.
TEST_F(CarpentryTown, StatusNamesTheMaterialMissingForAWaitingRepair)
{
    worker(*carpentry);
    struct row {
        const char* name;
        bool brokenCart, brokenPlough, brokenWagon, order;
        float wood, metal;
        const char* text; // null: the base building's line
    };
    const row rows[] = {
        {"cart, no metal", true, false, false, false, 1000, 0, "Not enough metal parts for repair"},
        {"cart, no wood", true, false, false, false, 100, 5, "Not enough wood for repair"},
        {"plough, no wood", false, true, false, false, 0, 50, "Not enough wood for repair"},
        {"both there", true, false, false, false, 500, 5, nullptr},
        {"a horse wagon is not named", false, false, true, false, 0, 0, nullptr},
        {"busy with an order", true, false, false, true, 0, 0, nullptr},
        {"nothing broken", false, false, false, false, 0, 0, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        stock(r.wood, r.metal);
        std::vector<ent::base*> made;
        if (r.brokenCart) {
            auto* c = w.hw.spawn(new ent::cart());
            c->m_eState = ent::base_cart::BROKEN;
            made.push_back(c);
        }
        if (r.brokenPlough || r.brokenWagon) {
            ent::transport* t = r.brokenPlough ? static_cast<ent::transport*>(w.hw.spawn(new ent::plough_wagon()))
                                               : static_cast<ent::transport*>(w.hw.spawn(new ent::horse_wagon()));
            t->m_eMode = 7;
            made.push_back(t);
        }
        order o;
        // An empty order is enough, since holding one at all is what hides the repair message.
        carpentry->m_pOrder = r.order ? &o : nullptr;
        const wstr status = carpentry->getStatusText();
        carpentry->m_pOrder = nullptr;
        // The qualified call skips the carpentry's override, which gives the plain line for the
        // same building in the same state.
        const wstr base = carpentry->ent::building::getStatusText();
        if (r.text)
            EXPECT_TRUE(status == translated(r.text));
        else
            EXPECT_TRUE(status == base);
        // The vehicles stay in the world, so they are made whole again. A cart still broken from
        // an earlier row would change the text expected for a row with nothing broken.
        for (ent::base* e : made) {
            if (ent::base_cart* c = ent::asCart(e)) c->m_eState = ent::base_cart::IDLE;
            if (e->isTransport()) static_cast<ent::transport*>(e)->m_eMode = 0;
        }
    }
}

// Any held order blocks demolition, even one without progress, and the reason is written into the
// string passed in. With the order gone the same building may be demolished.
TEST_F(CarpentryTown, RefusesDemolitionWhileItHoldsAnOrder)
{
    order o;
    carpentry->m_pOrder = &o;
    wstr reason;
    EXPECT_FALSE(carpentry->canDemolish(reason));
    EXPECT_TRUE(reason == translated("Need to finish an order first"));
    carpentry->m_pOrder = nullptr;
    wstr none;
    EXPECT_TRUE(carpentry->canDemolish(none));
}

TEST_F(CarpentryTown, PanelWatchesTheOrderAndTheQueueCountsTheWholeTown)
{
    morvena ui;
    morvena* previous = gpMorvena;
    // The interface code reads this global, so it points to a local object with test fonts while
    // the panel is built. The previous value must be restored before that object goes out of
    // scope.
    gpMorvena = &ui;
    loadTestFont(ui.m_fontSmall, 12, 12);
    loadTestFont(ui.m_fontBig, 17, 15);
    uiBuildingProperties panel(vec2(100, 50), vec2(418, 781));
    // The panel may have children of its own, so the carpentry's two additions are found by
    // counting from here.
    const int before = panel.m_aChildren.size();
    carpentry->fillInfoPanel(&panel);
    ASSERT_EQ(panel.m_aChildren.size(), before + 2);
    auto* box = dynamic_cast<uiOrderBox*>(panel.m_aChildren[before]);
    ASSERT_TRUE(box);
    // The box keeps the address of the carpentry's pointer and not the order itself. It therefore
    // follows along when an order is taken, finished or dropped while the panel is open.
    EXPECT_EQ(box->m_ppOrder, &carpentry->m_pOrder);
    EXPECT_EQ(box->m_vPosition, vec2(140, 160));
    auto* check = dynamic_cast<uiCheckBox*>(panel.m_aChildren[before + 1]);
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true);
    check->onLeftUp();
    // Compares the building with what the box shows after the click, not with a fixed value, so it
    // holds whichever way the click leaves the box.
    EXPECT_EQ(carpentry->m_bPreventiveRepairs, check->isChecked());

    // The count belongs to no single carpentry: it goes through the world's list. Of the four
    // orders below only the cart and the plough count, which makes 2.
    EXPECT_EQ(building_carpenter::countOpenOrders(), 0);
    ordered(VEHICLE_CART);
    ordered(VEHICLE_PLOUGH);
    ordered(VEHICLE_FISHING_BOAT);
    order* taken = ordered(VEHICLE_WAGON);
    taken->m_bTaken = true;
    EXPECT_EQ(building_carpenter::countOpenOrders(), 2) << "boats and taken orders are not counted";
    gpMorvena = previous;
}

// The number of layers is the progress times the model's eight stages, rounded down, but at least
// one: 0.3 gives 2.4 and so 2, while 0.1 gives 0.8 and still shows 1. A mining cart is drawn with
// the model of the plain cart.
TEST_F(CarpentryTown, DrawsTheVehicleInProgressByLayers)
{
    carpentryDrawLog log;
    setBuildingRenderer(&log);
    struct row {
        int kind;
        float progress;
        int model;
        int layers; // -1: nothing drawn before the building
    };
    const row rows[] = {
        {VEHICLE_CART, 0.5f, cartModel, 4}, {VEHICLE_MINING_CART, 0.3f, cartModel, 2},
        {VEHICLE_WAGON, 1.0f, vizModel, 8}, {VEHICLE_PLOUGH, 0.1f, ploughModel, 1},
        {VEHICLE_CART, 0.0f, -1, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        order o;
        o.m_iKind = r.kind;
        o.m_flProgress = r.progress;
        carpentry->m_pOrder = &o;
        log.calls.clear();
        carpentry->draw(mat4(), mat4());
        // The vehicle has to be the first thing drawn, ahead of the building itself, so only the
        // first recorded call is compared.
        const bool drawn = !log.calls.empty() && log.calls[0].model == r.model && r.model >= 0;
        EXPECT_EQ(drawn, r.layers >= 0);
        if (drawn) {
            EXPECT_EQ(log.calls[0].stages, r.layers);
            EXPECT_EQ(log.calls[0].alpha, 1.0f);
            EXPECT_EQ(log.calls[0].snow, 1.0f);
        }
    }
    carpentry->m_pOrder = nullptr;
    // The renderer is a local object, so the global pointer to it is cleared before the test ends.
    setBuildingRenderer(nullptr);
}

TEST_F(CarpentryTown, RoundTripsByteForByteAndDropsAnUnknownOrder)
{
    tempFolder folder;
    // Saved references are indices, so saving and loading must number the world in the same way.
    // Orders are numbered by their place in the world's list, and the archive gets that list to
    // turn an index back into an order.
    auto numberAll = [&](archive& ar) {
        numberForSave(w.hw.world(), ar);
        for (int i = 0; i < w.hw.world().m_aOrders.size(); ++i) w.hw.world().m_aOrders[i]->m_iSaveIndex = i;
        ar.m_orderRefs.setList(&w.hw.world().m_aOrders);
    };
    // The inner block closes the archive before the file is read back, so the bytes compared are
    // the complete file.
    auto save = [&](ent::building& b, const std::filesystem::path& p) {
        {
            archive out(kindSavePath(p), FILE_WRITE);
            numberAll(out);
            b.save(out);
            EXPECT_TRUE(out.close());
        }
        return readBytesFrom(p);
    };
    // The order of calls matters: load() reads the indices, resolveRefs() turns them into pointers
    // and postLoad() runs on the finished links. Reaching the end of the file shows that load()
    // reads exactly as much as save() wrote.
    auto load = [&](ent::building& into, const std::filesystem::path& p) {
        archive in(kindSavePath(p), FILE_READ);
        numberAll(in);
        into.load(in);
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd());
        into.postLoad();
    };

    // The plough order comes first only to push the cart order to index 1, so a reference wrongly
    // read as 0 would find the wrong order.
    ordered(VEHICLE_PLOUGH);
    order* o = ordered(VEHICLE_CART);
    o->m_bTaken = true;
    carpentry->m_pOrder = o;
    carpentry->m_bPreventiveRepairs = true;
    const std::vector<unsigned char> first = save(*carpentry, folder / "a.save");
    building_carpenter loaded;
    load(loaded, folder / "a.save");
    EXPECT_EQ(loaded.m_pOrder, o);
    EXPECT_EQ(loaded.m_pRepairNode, carpentry->m_pRepairNode);
    EXPECT_TRUE(loaded.m_bPreventiveRepairs);
    // Saving the loaded building again must give the same bytes, which also covers fields not
    // compared one by one.
    EXPECT_EQ(save(loaded, folder / "b.save"), first);

    // An order index the world's list does not hold, and a repair node that
    // is none of the building's.
    std::vector<unsigned char> damaged = first;
    const int32_t gone = 9;
    // The save ends with the order index, the repair node index and one more byte, so the two
    // indices start 9 and 5 bytes before the end. The list holds only indices 0 and 1, so 9
    // matches no order.
    std::memcpy(&damaged[first.size() - 9], &gone, 4);
    // The stable's entrance is a real node of this world, so its index does resolve. It must be
    // dropped because it belongs to another building.
    const int32_t elsewhere = stable->m_pEntrance->iSaveIndex;
    std::memcpy(&damaged[first.size() - 5], &elsewhere, 4);
    writeKindBytes(folder / "bad.save", damaged);
    building_carpenter repaired;
    // A bad reference does not make the whole load fail: both pointers become null, a warning is
    // logged and the rest of the file is still read to its end.
    const std::string log = capturedLogOf([&] { load(repaired, folder / "bad.save"); });
    EXPECT_EQ(repaired.m_pOrder, nullptr);
    EXPECT_EQ(repaired.m_pRepairNode, nullptr);
    EXPECT_NE(log.find("WARNING: building_carpenter"), std::string::npos) << log;

    // An order for a boat is no work for a carpentry; an order it holds is
    // taken whatever the file says.
    order* boat = ordered(VEHICLE_FISHING_BOAT);
    carpentry->m_pOrder = boat;
    save(*carpentry, folder / "boat.save");
    building_carpenter noBoat;
    const std::string boatLog = capturedLogOf([&] { load(noBoat, folder / "boat.save"); });
    EXPECT_EQ(noBoat.m_pOrder, nullptr);
    EXPECT_NE(boatLog.find("does not build"), std::string::npos) << boatLog;
    // The order is open both in the world and at the time of saving. Loading a carpentry that
    // holds it must mark it taken again, or another carpentry could claim the same order.
    o->m_bTaken = false;
    carpentry->m_pOrder = o;
    save(*carpentry, folder / "open.save");
    building_carpenter reopened;
    load(reopened, folder / "open.save");
    EXPECT_EQ(reopened.m_pOrder, o);
    EXPECT_TRUE(o->m_bTaken);

    carpentry->m_pOrder = nullptr;
    // Uses the intact bytes of the first save, with a factory that supplies a new, empty carpentry
    // to load into.
    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_carpenter(); });
}

} // namespace

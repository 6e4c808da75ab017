/*
 * Tests how a working building plans trips that fetch requested material or clear out its store.
 * The fixture supplies the building, a worker and a laborer; a test adds suppliers, requests and
 * carts, asks for a task and reads the steps and the stock on both sides. Planning already changes
 * the world: a load is set aside at the supplier and announced at the receiver, and a cart is
 * reserved. A plan that goes out of scope gives its load back, so how long a shared_ptr lives
 * matters to the amounts checked after it.
 */
#include <gtest/gtest.h>

#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

constexpr resource::type CLAY = resource::CLAY;
constexpr resource::type WATER = resource::WATER;

// The worker is on the building's m_aWorkers list while the laborer is on no list of it. That
// difference decides whether the worker flags or the laborer flags apply in getTransportTask. The
// building starts ACTIVE, since a site under construction plans no such trips.
class BuildingCarrying : public ::testing::Test {
protected:
    BuildingCarrying()
    {
        b = w.building<testSite>(building::ACTIVE);
        b->m_pEntrance = w.hw.addNode(vec3(0, 0, 0));
        worker = w.hw.spawn(new ent::citizen());
        b->m_aWorkers.push(worker);
        laborer = w.hw.spawn(new ent::citizen());
    }

    constructionWorld w;
    testSite* b = nullptr;
    ent::citizen* worker = nullptr;
    ent::citizen* laborer = nullptr;
};

TEST_F(BuildingCarrying, CarriersOnFootFetchWhatIsRequestedByTheFourFlags)
{
    testSite* pit = w.supplier(CLAY, 500);
    b->m_aSupplyRequests.push(supply_request{CLAY, 300, 0, 0});
    struct flagCase {
        bool workerByHands, laborerByHands;
        bool forWorker;
        bool expected;
    };
    // The flag of the other group must not help: a worker with just the laborer flag set gets no
    // plan, and the same holds the other way round.
    const flagCase cases[] = {
        {true, false, true, true},  {true, false, false, false}, {false, true, false, true},
        {false, true, true, false}, {false, false, true, false}, {false, false, false, false},
    };
    for (const flagCase& c : cases) {
        b->m_bWorkerByHands = c.workerByHands;
        b->m_bLaborerByHands = c.laborerByHands;
        // The plan ends with the round and has to return its load. Two of these cases plan a trip,
        // yet the pit shows 500 - 100 = 400 after the later plan, so nothing of theirs may stay
        // set aside.
        std::shared_ptr<ai::task> plan = b->getTransportTask(c.forWorker ? worker : laborer);
        EXPECT_EQ(bool(plan), c.expected) << c.workerByHands << c.laborerByHands << c.forWorker;
    }

    b->m_bWorkerByHands = true;
    std::shared_ptr<ai::task> plan = b->getTransportTask(worker);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 52);
    ASSERT_EQ(plan->m_aActions.size(), 2);
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, pit);
    // A negative amount takes goods out of the building the step names.
    EXPECT_FLOAT_EQ(plan->m_aActions[0]->m_flAmount, -100.0f) << "one carry load";
    EXPECT_EQ(plan->m_aActions[1]->_pEnt, b);
    EXPECT_EQ(plan->m_aActions[1]->m_iHeldModel, resource::getCarryModel(CLAY));
    // The two flags widen the count: the first adds stock set aside for a carrier, the second adds
    // deliveries on their way. With both false just the free stock is counted.
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, false, false), 400.0f) << "the load is set aside";
    EXPECT_FLOAT_EQ(b->getResourceAmount(CLAY, false, true), 100.0f) << "and announced";

    b->m_eState = building::CONSTRUCTION;
    EXPECT_FALSE(b->getTransportTask(worker)) << "only a working building carries";
}

TEST_F(BuildingCarrying, AGivenSupplierIsFetchedFromWhateverTheFlagsAndItsStock)
{
    testSite* empty = w.supplier(CLAY, 0);
    const resource request{CLAY, 70, false, false};
    std::shared_ptr<ai::task> plan = b->createTransportTask(laborer, empty, &request);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->m_aActions.size(), 2);
    // An empty supplier gives a load of 0 and still a full plan of two steps, so a caller has to
    // check the stock beforehand.
    EXPECT_EQ(plan->m_aActions[0]->m_flAmount, 0.0f) << "the caller's supplier is not checked";
}

TEST_F(BuildingCarrying, WaterComesFromTheNearerOfWellAndSupplierAndIsStoredAsWater)
{
    b->m_bWorkerByHands = true;
    b->m_aSupplyRequests.push(supply_request{WATER, 200, 0, 0});
    // The well is 100 away and the river 400, so the well wins although it holds another resource
    // type than the one requested.
    testSite* river = w.supplier(WATER, resource::UNLIMITED, vec3(400, 0, 0));
    testSite* well = w.supplier(resource::DRINKING_WATER, 1000, vec3(100, 0, 0));
    well->m_bWell = true;
    std::shared_ptr<ai::task> plan = b->getTransportTask(worker);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 53);
    using A = ai::action;
    EXPECT_EQ(kinds(*plan),
              (std::vector<int>{A::WALK_AND_WAIT, A::DRAW_WATER, A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE}));
    EXPECT_EQ(plan->m_aActions[2]->_pEnt, well);
    EXPECT_EQ(plan->m_aActions[2]->m_iResource, resource::DRINKING_WATER);
    // The load leaves the well as drinking water but is put in as plain water. It must match the
    // type requested, or the delivery would not count toward the request.
    EXPECT_EQ(plan->m_aActions[3]->m_iResource, WATER);
    EXPECT_EQ(plan->m_aActions[0]->m_iHeldModel, resource::getCarryModel(WATER)) << "the empty yoke";

    well->setPosition(vec3(900, 0, 0));
    // The entrance node is moved along with the building so that the two agree on the new distance
    // of 900, which makes the river at 400 the nearer source.
    well->m_pEntrance->vPos = vec3(900, 0, 0);
    b->ent::base::addResource(resource::NAIL, 1e6f);
    ASSERT_TRUE(b->isStorageFull());
    // The first plan is released after the new one has been made, so its water still counts as on
    // its way. The request of 200 has to leave something to fetch beyond that load.
    plan = b->getTransportTask(worker);
    ASSERT_TRUE(plan) << "a full store still fetches water";
    EXPECT_EQ(plan->m_aActions[1]->_pEnt, river);
    EXPECT_EQ(plan->m_aActions[0]->m_iKind, A::WALK_AND_WAIT);
}

// A building that asks for drinking water (the distillery's mash) gets it as
// drinking water, so the delivery on its way meets the request: no second
// trip is planned for what the first brings.
TEST_F(BuildingCarrying, DrinkingWaterAskedForIsPutInAsDrinkingWaterAndMeetsItsRequest)
{
    b->m_bWorkerByHands = true;
    const float trip = resource::getCarryAmount(resource::DRINKING_WATER);
    // The request is exactly one carry load, so a single announced trip covers it and the second
    // call must find nothing left to fetch.
    b->m_aSupplyRequests.push(supply_request{resource::DRINKING_WATER, trip, 0, 0});
    testSite* well = w.supplier(resource::DRINKING_WATER, 1000, vec3(100, 0, 0));
    well->m_bWell = true;
    std::shared_ptr<ai::task> plan = b->getTransportTask(worker);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 53);
    const ai::action& put = *plan->m_aActions[plan->m_aActions.size() - 1];
    EXPECT_EQ(put._pEnt, b);
    EXPECT_EQ(put.m_iResource, resource::DRINKING_WATER);
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::DRINKING_WATER, false, true), trip) << "announced as asked";
    EXPECT_FALSE(b->getTransportTask(worker)) << "the trip on its way meets the request";
}

TEST_F(BuildingCarrying, TheRequestWithTheLeastStockWinsWithinItsLimit)
{
    w.supplier(CLAY, 500);
    w.supplier(resource::THATCH, 500);
    b->m_aSupplyRequests.push(supply_request{CLAY, 300, 0, 0});
    b->m_aSupplyRequests.push(supply_request{resource::THATCH, 300, 0, 0});
    EXPECT_EQ(b->chooseResourceToFetch().m_eType, CLAY) << "equal stock: the first request";
    b->ent::base::addResource(CLAY, 20);
    const resource thatch = b->chooseResourceToFetch();
    // Clay now has 20 in stock and thatch none, so thatch goes first. The amount returned is the
    // whole 300 still wanted, not cut down to one carry load.
    EXPECT_EQ(thatch.m_eType, resource::THATCH);
    EXPECT_FLOAT_EQ(thatch.m_flAmount, 300.0f);

    // The limit caps what may be received in a year, and the 0 in the requests above means no
    // limit. With 100 of 100 received, thatch drops out although its stock is lower.
    b->m_aSupplyRequests[1].m_flLimit = 100;
    b->m_aSupplyRequests[1].m_flReceived = 100;
    EXPECT_EQ(b->chooseResourceToFetch().m_eType, CLAY) << "the year's limit is reached";
    // The new year clears the amount received, so thatch may be fetched again, up to its limit of
    // 100.
    b->onNewYear();
    EXPECT_EQ(b->chooseResourceToFetch().m_eType, resource::THATCH);

    // Thatch may still bring 100, which is less than half a cart, so the choice passes to clay.
    // Clay wants 300 - 20 = 280, and the cart cuts that to its capacity of 200.
    const resource cartLoad = b->chooseResourceForCart(0.5f, false);
    EXPECT_EQ(cartLoad.m_eType, CLAY) << "the thatch still wanted fills no half cart";
    EXPECT_FLOAT_EQ(cartLoad.m_flAmount, resource::getCartCapacity(CLAY));
    const resource quarterLoad = b->chooseResourceForCart(0.25f, false);
    EXPECT_EQ(quarterLoad.m_eType, resource::THATCH);
    EXPECT_FLOAT_EQ(quarterLoad.m_flAmount, 100.0f) << "no more than the limit leaves room for";

    b->toggleEmptyStorage();
    EXPECT_EQ(b->chooseResourceToFetch().m_eType, resource::NONE) << "nothing is fetched while emptying";
}

// A batch is started only with its full amount in stock: the batch works
// fetch the last few units of a request, on foot or by cart, where others
// wait for half a load.
TEST_F(BuildingCarrying, BatchWorksFetchTheLastFewUnitsOthersWaitForHalfALoad)
{
    w.supplier(CLAY, 500);
    b->m_aSupplyRequests.push(supply_request{CLAY, 500, 0, 0});
    // 500 - 485 leaves 15 wanted. Half a load is 50 on foot and 100 by cart, so an ordinary
    // building waits in both cases.
    b->ent::base::addResource(CLAY, 485);
    EXPECT_EQ(b->chooseResourceToFetch().m_eType, resource::NONE) << "15 short is less than half a load";
    EXPECT_EQ(b->chooseResourceForCart(0.5f, false).m_eType, resource::NONE) << "nor half a cart";
    for (const char* kind : {"building_brickworks", "building_tannery", "building_distillery", "building_lime_kiln"}) {
        // Changing the type name is enough, as the rule looks at the kind when it is asked.
        // Choosing a resource sets nothing aside, so the same 15 is found again for the next kind.
        b->m_sTypeName = str(kind);
        const resource last = b->chooseResourceToFetch();
        EXPECT_EQ(last.m_eType, CLAY) << kind;
        EXPECT_FLOAT_EQ(last.m_flAmount, 15.0f) << kind;
        const resource byCart = b->chooseResourceForCart(0.5f, false);
        EXPECT_EQ(byCart.m_eType, CLAY) << kind << ": the carter would leave the batch unfinished";
        EXPECT_FLOAT_EQ(byCart.m_flAmount, 15.0f) << kind;
    }
}

TEST_F(BuildingCarrying, EmptyingCarriesTheFirstLeftoverSomeoneTakesButNeverLogs)
{
    b->m_bWorkerByHands = true;
    b->ent::base::addResource(resource::LOGS, 40);
    // Half a unit lies below the limit of one unit, so switching the emptying on removes it. Left
    // in place, it would be a leftover not worth a trip.
    b->ent::base::addResource(resource::SALT, 0.5f);
    b->toggleEmptyStorage();
    EXPECT_EQ(b->getResourceAmount(resource::SALT, true, true), 0.0f) << "crumbs under one unit are swept";
    EXPECT_FALSE(b->getTransportTask(worker)) << "logs stay";

    b->ent::base::addResource(CLAY, 30);
    b->ent::base::addResource(resource::THATCH, 300);
    testSite* taker = w.building<testSite>(building::ACTIVE);
    taker->m_pEntrance = w.hw.addNode(vec3(50, 0, 0));
    taker->m_aSupplyRequests.push(supply_request{resource::THATCH, 1000, 0, 0});
    // The taker asks for thatch first while the store holds clay first. Clay is carried, so the
    // order of the store's records decides and not the order of the requests.
    taker->m_aSupplyRequests.push(supply_request{CLAY, 1000, 0, 0});
    // No laborer flag has been set in this test, and the laborer still gets a trip: emptying does
    // not wait for the flags that govern fetching.
    std::shared_ptr<ai::task> plan = b->getTransportTask(laborer);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 54);
    EXPECT_EQ(plan->m_aActions[0]->m_iResource, CLAY) << "the first record, not the largest";
    EXPECT_FLOAT_EQ(plan->m_aActions[0]->m_flAmount, -30.0f);
    EXPECT_EQ(plan->m_aActions[1]->_pEnt, taker);

    b->ent::base::addResource(resource::SALT, 0.5f);
    b->toggleEmptyStorage();
    EXPECT_FALSE(b->m_bEmptying);
    EXPECT_EQ(b->getResourceAmount(resource::SALT, true, true), 0.5f) << "switching off sweeps nothing";
}

TEST_F(BuildingCarrying, CartsTakeLoadsAboveWhatOneCarriesAndWomenLoadLess)
{
    testSite* pit = w.supplier(CLAY, 500);
    b->m_aSupplyRequests.push(supply_request{CLAY, 600, 0, 0});
    b->m_bLaborerByCart = true;
    b->m_bWorkerByCart = true;
    testCart* first = w.cart(0);
    std::shared_ptr<ai::task> byMan = b->getTransportTask(laborer);
    ASSERT_TRUE(byMan);
    EXPECT_EQ(byMan->m_iType, 52);
    EXPECT_EQ(first->m_eState, 1);
    EXPECT_FALSE(byMan->m_bWorkLoop) << "a laborer is not brought back by the work loop";
    EXPECT_EQ(kinds(*byMan).front(), ai::action::TAKE_CART);
    EXPECT_EQ(kinds(*byMan).back(), ai::action::RETURN_CART);
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, false, false), 300.0f) << "one full cart of 200";

    // The first cart is reserved by the man's plan, which is still alive, so the woman needs
    // another one. She loads 0.6 of 200 = 120, which takes the pit from 300 to 180.
    w.cart(0);
    worker->m_iSex = 0;
    std::shared_ptr<ai::task> byWoman = b->getTransportTask(worker);
    ASSERT_TRUE(byWoman);
    EXPECT_TRUE(byWoman->m_bWorkLoop);
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, false, false), 180.0f) << "six tenths of a cart";

    // Clay is still wanted and in stock, so the refusal comes from the cart's distance of 2000 and
    // from the flags for going on foot, which are unset.
    w.cart(0, vec3(2000, 0, 0));
    EXPECT_FALSE(b->getTransportTask(laborer)) << "a cart that far is not taken, and no one may go on foot";
}

TEST_F(BuildingCarrying, AManEmptyingABuildingTakesACartForMoreThanHeCarries)
{
    // 150 is more than the 100 one person carries and fits a cart of 200, so a single trip clears
    // the store.
    b->ent::base::addResource(CLAY, 150);
    b->toggleEmptyStorage();
    testSite* taker = w.building<testSite>(building::ACTIVE);
    taker->m_pEntrance = w.hw.addNode(vec3(50, 0, 0));
    taker->m_aSupplyRequests.push(supply_request{CLAY, 1000, 0, 0});
    w.cart(0);
    std::shared_ptr<ai::task> plan = b->getTransportTask(laborer);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 54);
    EXPECT_EQ(kinds(*plan).front(), ai::action::TAKE_CART);
    EXPECT_FLOAT_EQ(b->getResourceAmount(CLAY, false, false), 0.0f) << "all 150 go in one cart";
    EXPECT_FLOAT_EQ(taker->getResourceAmount(CLAY, false, true), 150.0f);
}

} // namespace

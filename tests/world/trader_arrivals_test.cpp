/*
 * Tests what happens when a trader of a deal reaches the map: which building is chosen, what is
 * spawned, what plan it gets and how the deal's trip counters move. Fake buildings and traders are
 * placed in a headless world whose seams are replaced, then an arrival function is called with a
 * deal, and the results are read from the world's queue of new entities, the recorded messages and
 * the deal itself. Goods, chickens and pigs go through onTraderArrived, while horses, sheep and
 * cattle have their own functions that also create a drover. A successful arrival raises the
 * arrived counter, and a failed one raises the done counter and leaves the queue empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "trade/deal.h"
#include "world/trader_arrivals.h"

using ent::building;
using ent::resource;

namespace {

// A trading post, dock, coop, pigsty or animal building as the arrivals see
// it: its kind, staff, water island, stock and places.
struct tradeBuilding : building {
    // Only the pointer is kept, so the kind has to be a string that outlives the building; the
    // tests pass literals.
    const char* m_szKind;
    int m_iIsland = -1;
    int m_iCapacity = 0;
    int m_iExpected = 0;
    chunk_array<ent::agent*> m_aAnimals;

    explicit tradeBuilding(const char* kind) : m_szKind(kind) {}
    const char* className() const override { return m_szKind; }
    int getBoatIslandId() override { return m_iIsland; }
    // Animals announced but not yet delivered take up places too: a capacity of 8 with no animals
    // and 5 expected leaves 3. The result can go below zero when more are expected than fit.
    int getFreeAnimalPlaces() override { return m_iCapacity - m_aAnimals.size() - m_iExpected; }
    // Adds up over calls, so a test can read how many places were reserved and in which pen.
    void expectAnimals(const int& count) override { m_iExpected += count; }
    chunk_array<ent::agent*>* getAnimalList() override { return &m_aAnimals; }
};

// The ox wagon or trading boat: it stands where it is assigned.
struct testTrader : ent::agent {
    bool m_bRiver;
    NavNode* m_pHomeNode = nullptr;
    explicit testTrader(bool river) : m_bRiver(river) {}
    const char* className() const override { return m_bRiver ? "trading_boat" : "chumak_wagon"; }
    // Moves the trader at once instead of letting it walk, and remembers the node only when it is
    // assigned as home. The tests can therefore check both its position and its home right after
    // the arrival.
    void assignToBuilding(NavNode* node, const bool& home) override
    {
        placeOnNode(node);
        if (home) m_pHomeNode = node;
    }
    NavNode* getHomeNode() const override { return m_pHomeNode; }
};

// Water id shared by the river entry and, by default, the docks of the choice cases. A dock with
// another id, such as 5, counts as unreachable.
constexpr int RIVER_ISLAND = 1;

// Traders arrive on the test's boats and ox wagons.
class traderKinds : public silentKinds {
public:
    // Gives the arrival code a testTrader for both land and river, so that arrived can find it by
    // class in the world's queue.
    ent::agent* makeTraderTransport(bool river) override { return new testTrader(river); }
};

// The world for one arrival. The river entry gets its island id before any deal runs, and the
// destructor body checks the recorded messages while the members are still alive, so each test
// using this class gets that check without asking.
class arrivalWorld {
public:
    arrivalWorld() { hw.world().m_pRiverEntryNode->iIsland = RIVER_ISLAND; }
    ~arrivalWorld()
    {
        // Every failure is a warning for the settlement as a whole.
        for (const recordingFrontEnd::message& m : frontEnd.m_aMessages) {
            EXPECT_EQ(m.m_iKind, MESSAGE_WARNING);
            EXPECT_EQ(m.m_pTarget, nullptr);
            EXPECT_EQ(m.m_iTown, NO_TOWN);
        }
    }

    tradeBuilding* add(const char* kind, bool staffed = false, int32_t state = building::ACTIVE)
    {
        auto* b = new tradeBuilding(kind);
        // Each building gets its own entrance, 100 units further along x than the last (100, 200,
        // 300), so comparing entrance nodes is enough to tell which building was chosen.
        b->m_pEntrance = hw.addNode(vec3(100.0f * float(++m_iBuildings), 20, 300));
        hw.spawn(b);
        b->m_eState = state;
        // One worker is what makes a building staffed here; tests undo it by clearing the list.
        if (staffed) b->m_aWorkers.push(worker());
        return b;
    }

    ent::citizen* worker() { return hw.spawn(new ent::citizen()); }

    // Entities queued by the arrival, by class.
    template <class T>
    std::vector<T*> arrived()
    {
        std::vector<T*> out;
        for (ent::base* e : hw.world().m_aNewEnts)
            if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
        return out;
    }

    std::string lastMessage() const
    {
        const std::vector<std::string> texts = frontEnd.texts();
        return texts.empty() ? "" : texts.back();
    }

    // Declaration order matters: each scoped seam refers to the world and to the replacement
    // declared before it, so it is destroyed before both.
    headlessMapView hw;
    traderKinds kinds;
    scopedSeam<kindSeam> useKinds{hw.world().m_seams, kinds};
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{hw.world().m_seams, frontEnd};

private:
    int m_iBuildings = 0;
};

// Reduces a plan to its action kinds in order, so one comparison covers both the number of steps
// and their sequence.
std::vector<int> kindsOf(const ai::task& plan)
{
    std::vector<int> out;
    for (const ai::action* a : plan.m_aActions) out.push_back(a->m_iKind);
    return out;
}

// Takes the resource as a plain int so that tests can also build deals with a kind that does not
// exist, such as 500 or -1.
deal goodsDeal(int what, int amount, bool import, bool river = false)
{
    deal d;
    d.m_iResource = what;
    d.m_iAmount = amount;
    d.m_bImport = import;
    d.m_bRiver = river;
    return d;
}

// One candidate trading building of a choice case.
struct candidate {
    const char* kind = "building_trading_post";
    bool staffed = false;
    float stock = 0.0f;
    int island = RIVER_ISLAND;
    int32_t state = building::ACTIVE;
};

const char* const POST = "building_trading_post";
const char* const DOCK = "building_trading_dock";

// One deal against a list of buildings, given in the order they are added to the world. Ties and
// fallbacks go to the earlier building, so that order is part of the case.
struct choiceCase {
    const char* name;
    std::vector<candidate> buildings;
    bool import;
    bool river;
    int amount;
    // The part of the amount already traded; only the remainder counts when a post is picked.
    float traded;
    int chosen;          // index of the building the trader heads for, -1 for none
    const char* message; // the failure's message when none
};

class TradingBuildingChoice : public ::testing::TestWithParam<choiceCase> {};

// Runs one arrival and checks either the failure path or the complete plan of the trader,
// depending on whether a building is expected.
TEST_P(TradingBuildingChoice, SendsTheTraderToTheRightBuildingOrEndsTheTrip)
{
    const choiceCase& c = GetParam();
    arrivalWorld w;
    std::vector<tradeBuilding*> built;
    for (const candidate& k : c.buildings) {
        tradeBuilding* b = w.add(k.kind, k.staffed, k.state);
        b->m_iIsland = k.island;
        // The qualified name calls the base version directly, so no override in the building
        // classes takes part in stocking it.
        if (k.stock > 0.0f) b->ent::base::addResource(resource::WOOD, k.stock);
        built.push_back(b);
    }
    deal d = goodsDeal(resource::WOOD, c.amount, c.import, c.river);
    d.m_flTraded = c.traded;

    onTraderArrived(&d);

    const std::vector<testTrader*> traders = w.arrived<testTrader>();
    if (c.chosen < 0) {
        EXPECT_TRUE(traders.empty());
        EXPECT_EQ(w.lastMessage(), c.message);
        // A failed trip is over at once and never counts as arrived. On the success path below it
        // is the reverse: arrived goes up now, while done stays at 0 because the trader is still
        // on the map.
        EXPECT_EQ(d.m_iTripsDone, 1);
        EXPECT_EQ(d.m_iTripsArrived, 0);
        return;
    }
    EXPECT_TRUE(w.frontEnd.m_aMessages.empty());
    EXPECT_EQ(d.m_iTripsDone, 0);
    EXPECT_EQ(d.m_iTripsArrived, 1);
    ASSERT_EQ(traders.size(), 1u);
    testTrader* t = traders[0];
    // Boats and wagons enter at different nodes. The same node is also expected as the trader's
    // home and as the target of the last two steps, so the trader ends where it began.
    NavNode* entry = c.river ? w.hw.world().m_pRiverEntryNode : w.hw.world().m_pLandEntryNode;
    EXPECT_EQ(t->m_bRiver, c.river);
    EXPECT_FALSE(t->m_bResident);
    EXPECT_EQ(t->m_pHomeNode, entry);
    EXPECT_EQ(t->m_vPos, entry->vPos);
    EXPECT_TRUE(t->isType(str(c.river ? "trading_boat" : "chumak_wagon")));

    ASSERT_TRUE(t->getTask());
    const ai::task& plan = *t->getTask();
    // The first step is at the chosen building's entrance and carries the deal, the trader and the
    // building; the second still carries the deal but is already at the entry node. Changing the
    // order would break the indexed checks below.
    ASSERT_EQ(kindsOf(plan), (std::vector<int>{33, 34, 55}));
    const ai::action& handover = *plan.m_aActions[0];
    EXPECT_EQ(handover.m_pSecondEnt, built[size_t(c.chosen)]);
    EXPECT_EQ(handover._pEnt, t);
    EXPECT_EQ(handover.m_pDeal, &d);
    EXPECT_EQ(handover.m_pNode, built[size_t(c.chosen)]->m_pEntrance);
    EXPECT_EQ(plan.m_aActions[1]->m_pNode, entry);
    EXPECT_EQ(plan.m_aActions[1]->m_pDeal, &d);
    EXPECT_EQ(plan.m_aActions[2]->m_pNode, entry);
    EXPECT_EQ(plan.m_aActions[2]->_pEnt, t);
    EXPECT_FALSE(plan.m_bLowPriority);
}

// Bringing goods prefers a staffed building, then the first. Taking goods ignores staff: the first
// post that covers the remainder wins, otherwise the one with most stock. For 300 wood, stocks of
// 200 and 350 give the second post, but with 150 already taken the remaining 150 is covered by the
// first. A dock on other water is passed over even with 900 in stock against 100.
INSTANTIATE_TEST_SUITE_P(
    Deals, TradingBuildingChoice,
    ::testing::Values(
        choiceCase{"BringingGoodsPassesAnUnstaffedPost", {{POST}, {POST, true}}, true, false, 500, 0, 1, ""},
        choiceCase{"BringingGoodsWithNoStaffedPostTakesTheFirst", {{POST}, {POST}}, true, false, 500, 0, 0, ""},
        choiceCase{"PostsNotYetBuiltAreNoCandidates",
                   {{POST, true, 0, 1, building::CONSTRUCTION}, {POST}},
                   true,
                   false,
                   500,
                   0,
                   1,
                   ""},
        choiceCase{"TakingGoodsGoesToThePostThatCoversThem",
                   {{POST, false, 200}, {POST, false, 350}},
                   false,
                   false,
                   300,
                   0,
                   1,
                   ""},
        choiceCase{"TakingGoodsWithNoPostCoveringGoesToTheRichest",
                   {{POST, false, 100}, {POST, false, 250}, {POST, false, 200}},
                   false,
                   false,
                   300,
                   0,
                   1,
                   ""},
        choiceCase{"TakingGoodsNobodyHoldsGoesToTheFirst", {{POST}, {POST}}, false, false, 300, 0, 0, ""},
        choiceCase{"WhatWasTakenAlreadyIsNotAskedAgain",
                   {{POST, false, 200}, {POST, false, 350}},
                   false,
                   false,
                   300,
                   150.0f,
                   0,
                   ""},
        choiceCase{"NoPost", {}, true, false, 500, 0, -1, "Trader arrived, but there's no trading post"},
        choiceCase{"RiverTradeNeedsADock",
                   {{POST, true}},
                   true,
                   true,
                   500,
                   0,
                   -1,
                   "Trader arrived, but there's no trading dock"},
        choiceCase{"DockOnOtherWater",
                   {{DOCK, true, 0, 5}},
                   true,
                   true,
                   500,
                   0,
                   -1,
                   "Trader arrived, but the trading dock is not reachable"},
        choiceCase{
            "BringingGoodsPassesADockOnOtherWater", {{DOCK, true, 0, 5}, {DOCK, true}}, true, true, 500, 0, 1, ""},
        choiceCase{"TakingGoodsPassesADockOnOtherWater",
                   {{DOCK, false, 900, 5}, {DOCK, false, 100}},
                   false,
                   true,
                   300,
                   0,
                   1,
                   ""}),
    [](const ::testing::TestParamInfo<choiceCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The load depends on the resource, the kind of transport and how many traders of the same deal
// came before.
struct loadCase {
    const char* name;
    int what;
    bool river;
    int amount;
    // Taken from the deal's arrived counter, not the done counter, so traders still on their way
    // are already accounted for.
    int arrivedBefore;
    float load;
};

class TripLoads : public ::testing::TestWithParam<loadCase> {};

// The expected load is the smaller of one full load and what earlier traders left over. A wagon
// carries 1000 wood or 20 horse tack, and a boat three times as much. The third wagon of 2500 wood
// brings 2500 - 2 x 1000 = 500, the third with 50 horse tack brings 50 - 2 x 20 = 10, and the
// second boat of 7000 wood still has 4000 left and brings 3000.
TEST_P(TripLoads, EachTraderBringsAFullLoadUntilTheRest)
{
    const loadCase& c = GetParam();
    arrivalWorld w;
    w.add(c.river ? DOCK : POST, true)->m_iIsland = RIVER_ISLAND;
    deal d = goodsDeal(c.what, c.amount, true, c.river);
    d.m_iTripsArrived = c.arrivedBefore;

    onTraderArrived(&d);

    const std::vector<testTrader*> traders = w.arrived<testTrader>();
    ASSERT_EQ(traders.size(), 1u);
    EXPECT_FLOAT_EQ(traders[0]->getResourceAmount(static_cast<resource::type>(c.what), true, true), c.load);
    // Counted even when the trader brings nothing, as in the case where one wagon has already
    // brought the whole 1000.
    EXPECT_EQ(d.m_iTripsArrived, c.arrivedBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Deals, TripLoads,
    ::testing::Values(loadCase{"FirstOfThreeByLand", resource::WOOD, false, 2500, 0, 1000.0f},
                      loadCase{"SecondOfThreeByLand", resource::WOOD, false, 2500, 1, 1000.0f},
                      loadCase{"LastByLandBringsTheRest", resource::WOOD, false, 2500, 2, 500.0f},
                      loadCase{"OneBoatBringsItAll", resource::WOOD, true, 2500, 0, 2500.0f},
                      loadCase{"BoatsCarryThreeLoads", resource::WOOD, true, 7000, 1, 3000.0f},
                      loadCase{"HorseTackComesTwentyAtATime", resource::HORSE_TACK, false, 50, 2, 10.0f},
                      loadCase{"HorseTackBoat", resource::HORSE_TACK, true, 50, 0, 50.0f},
                      loadCase{"ATripTooManyBringsNothing", resource::WOOD, false, 1000, 1, 0.0f}),
    [](const ::testing::TestParamInfo<loadCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A trader who comes to take goods must not be loaded like one who brings them, even though the
// post holds enough (800 against 500).
TEST(TraderTakingGoods, ComesEmpty)
{
    arrivalWorld w;
    w.add(POST, true)->ent::base::addResource(resource::WOOD, 800);
    deal d = goodsDeal(resource::WOOD, 500, false);

    onTraderArrived(&d);

    ASSERT_EQ(w.arrived<testTrader>().size(), 1u);
    EXPECT_TRUE(w.arrived<testTrader>()[0]->m_aResources.isEmpty());
}

struct penSpec {
    int capacity;
    bool staffed;
};

// The pens are added in list order, and chosen is an index into that list. The trading post is
// optional because live animals that are bought go straight to a pen.
struct penCase {
    const char* name;
    int what;
    std::vector<penSpec> pens;
    bool withPost;
    int chosen;
};

class LivestockPens : public ::testing::TestWithParam<penCase> {};

// Staffed pens are preferred to unstaffed ones, and room decides only within the same group.
TEST_P(LivestockPens, BoughtChickensAndPigsGoToThePenWithMostRoom)
{
    const penCase& c = GetParam();
    arrivalWorld w;
    if (c.withPost) w.add(POST, true);
    const char* kind = c.what == resource::PIG ? "building_pigsty" : "building_chick_farm";
    std::vector<tradeBuilding*> pens;
    for (const penSpec& p : c.pens) {
        pens.push_back(w.add(kind, p.staffed));
        pens.back()->m_iCapacity = p.capacity;
    }
    // Another kind's pen with room to spare is never chosen.
    w.add(c.what == resource::PIG ? "building_chick_farm" : "building_pigsty")->m_iCapacity = 100;
    // Seven animals is more than some of the chosen pens can hold, so those cases also show that
    // lack of room does not turn the trader away.
    deal d = goodsDeal(c.what, 7, true);

    onTraderArrived(&d);

    const std::vector<testTrader*> traders = w.arrived<testTrader>();
    ASSERT_EQ(traders.size(), 1u);
    const ai::task& plan = *traders[0]->getTask();
    // One step shorter than the plan of a goods trader: step 34 is missing, and the handover is
    // followed directly by the last step.
    ASSERT_EQ(kindsOf(plan), (std::vector<int>{33, 55}));
    EXPECT_EQ(plan.m_aActions[0]->m_pSecondEnt, pens[size_t(c.chosen)]);
    EXPECT_EQ(plan.m_aActions[0]->m_pDeal, &d);
    EXPECT_TRUE(traders[0]->m_aResources.isEmpty()) << "the pen makes the animals on delivery";
    // The full 7 are reserved in the chosen pen at arrival, even where it has 3, 4 or 5 places,
    // and nothing in the others. Without the reservation, a second trader arriving before delivery
    // would see the same room again.
    for (size_t i = 0; i < pens.size(); ++i) EXPECT_EQ(pens[i]->m_iExpected, int(i) == c.chosen ? 7 : 0);
    EXPECT_EQ(d.m_iTripsArrived, 1);
}

// A staffed coop with 3 places beats an unstaffed one with 10, two staffed pigsties with 5 places
// each leave it to the first, and without staff 4 places beat 1.
INSTANTIATE_TEST_SUITE_P(
    Deals, LivestockPens,
    ::testing::Values(
        penCase{"ChickensWithoutAPostGoStraightToTheCoop", resource::LIVE_CHICKEN, {{10, false}}, false, 0},
        penCase{"TheCoopWithMoreRoomWins", resource::LIVE_CHICKEN, {{5, false}, {10, false}}, true, 1},
        penCase{"StaffedCoopsComeFirst", resource::LIVE_CHICKEN, {{10, false}, {3, true}}, true, 1},
        penCase{"TiesGoToTheFirst", resource::PIG, {{5, true}, {5, true}}, true, 0},
        penCase{"PigsWithoutAPost", resource::PIG, {{1, false}, {4, false}}, false, 1}),
    [](const ::testing::TestParamInfo<penCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A deal for which the needed building is absent. withPost shows that a trading post does not
// replace a coop.
struct failureCase {
    const char* name;
    int what;
    bool import;
    bool withPost;
    const char* message;
};

class ArrivalFailures : public ::testing::TestWithParam<failureCase> {};

// A failed arrival leaves exactly one message, no new entity and one finished trip, so the deal
// does not wait for a trader who will never come.
TEST_P(ArrivalFailures, TellThePlayerAndEndTheTrip)
{
    const failureCase& c = GetParam();
    arrivalWorld w;
    if (c.withPost) w.add(POST, true);
    deal d = goodsDeal(c.what, 10, c.import);

    onTraderArrived(&d);

    EXPECT_TRUE(w.hw.world().m_aNewEnts.isEmpty());
    EXPECT_EQ(w.lastMessage(), c.message);
    EXPECT_EQ(w.frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(d.m_iTripsDone, 1);
}

INSTANTIATE_TEST_SUITE_P(Deals, ArrivalFailures,
                         ::testing::Values(failureCase{"ChickensWithoutACoop", resource::LIVE_CHICKEN, true, true,
                                                       "Trader arrived, but there's no chicken coop"},
                                           failureCase{"PigsWithoutAPigsty", resource::PIG, true, false,
                                                       "Trader arrived, but there's no pigsty"},
                                           // Chickens bought from us are fetched at a post, not at a coop.
                                           failureCase{"SoldChickensWithoutAPost", resource::LIVE_CHICKEN, false, false,
                                                       "Trader arrived, but there's no trading post"},
                                           failureCase{"SoldPigsWithoutAPost", resource::PIG, false, false,
                                                       "Trader arrived, but there's no trading post"}),
                         [](const ::testing::TestParamInfo<failureCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// Deals with an unknown resource, a negative amount, or a traded part that is negative or not a
// number must produce no entity from either entry point.
TEST(TraderArrivalBadDeals, CreateNothingAndEndTheTrip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct badDeal {
        int what;
        int amount;
        float traded;
    };
    for (const badDeal& bad : {badDeal{500, 10, 0.0f}, badDeal{-1, 10, 0.0f}, badDeal{resource::WOOD, -10, 0.0f},
                               badDeal{resource::WOOD, 10, nan}, badDeal{resource::WOOD, 10, -5.0f}}) {
        arrivalWorld w;
        // A stocked post, a stable with room and two horses in the deal are provided, so a missing
        // building or an empty item list cannot be the reason that nothing is created.
        w.add(POST, true)->ent::base::addResource(resource::WOOD, 100);
        w.add("building_stable", true)->m_iCapacity = 10;
        deal d = goodsDeal(bad.what, bad.amount, true);
        d.m_flTraded = bad.traded;
        d.m_aItems.push(resource{resource::HORSE, 2.0f, false, false});

        onTraderArrived(&d);
        createLandHorseTrader(&d);

        EXPECT_TRUE(w.hw.world().m_aNewEnts.isEmpty()) << bad.what << " " << bad.amount;
        // Two calls, two ended trips: each function has to close the trip itself when it rejects
        // the deal.
        EXPECT_EQ(d.m_iTripsDone, 2);
    }
    // Nothing is checked afterwards; the call only has to return with a null deal.
    onTraderArrived(nullptr);
}

} // namespace

namespace {

const char* const STABLE = "building_stable";
const char* const SHEEP_FARM = "building_sheep_farm";
const char* const COWSHED = "building_cowshed";

// Everything a drover test needs: a world, one staffed building with 20 places and a deal whose
// animals are listed as items.
struct droverRun {
    arrivalWorld w;
    tradeBuilding* home = nullptr;
    deal d;

    droverRun(const char* kind, int what, std::vector<resource> items)
    {
        home = w.add(kind, true);
        home->m_iCapacity = 20;
        // The amount stays 0 because the drover functions take their numbers from the deal's
        // items, one entry for each kind of animal.
        d = goodsDeal(what, 0, true);
        for (const resource& r : items) d.m_aItems.push(r);
    }

    std::vector<ent::livestock_animal*> animals() { return w.arrived<ent::livestock_animal>(); }

    // Returns null unless exactly one citizen was queued, so a check for non-null also catches a
    // second drover. The worker of the home building does not count, since it was spawned
    // directly.
    ent::citizen* drover()
    {
        std::vector<ent::citizen*> c = w.arrived<ent::citizen>();
        return c.size() == 1 ? c[0] : nullptr;
    }
};

// The cast lets a test pass a number outside the known resources, and the count is a float because
// deals can hold fractions.
resource item(int what, float count) { return resource{static_cast<resource::type>(what), count, false, false}; }

TEST(HorseTrader, BringsMaresAndDraftHorsesToTheStable)
{
    droverRun r(STABLE, resource::HORSE, {item(resource::HORSE_FEMALE, 3), item(resource::DRAFT_HORSE, 1)});
    // The animal list accepts any agent, so a plain trader serves as an animal that was in the
    // stable before the purchase.
    ent::agent* alreadyThere = r.w.hw.spawn(new testTrader(false));
    r.home->m_aAnimals.push(alreadyThere);

    createLandHorseTrader(&r.d);

    const std::vector<ent::livestock_animal*> horses = r.animals();
    ASSERT_EQ(horses.size(), 4u);
    NavNode* entry = r.w.hw.world().m_pLandEntryNode;
    int mares = 0;
    int draft = 0;
    for (ent::livestock_animal* a : horses) {
        auto* h = dynamic_cast<ent::horse*>(a);
        ASSERT_TRUE(h);
        // Three mares among four horses also means that the draft horse has to be male.
        mares += !h->m_bMale;
        draft += h->m_bDraft;
        // Horses stand exactly on the entry node, unlike the sheep and cattle below, which are
        // spread around it.
        EXPECT_EQ(h->m_vPos, entry->vPos);
        EXPECT_TRUE(h->isType(str("horse")));
        ASSERT_TRUE(h->getTask());
        EXPECT_EQ(kindsOf(*h->getTask()), std::vector<int>{0});
        EXPECT_EQ(h->getTask()->m_aActions[0]->m_pNode, r.home->m_pEntrance);
        // The new horses belong to the stable's list as soon as they arrive, before they have
        // walked there. With the animal already present that makes 4 + 1 = 5.
        EXPECT_TRUE(r.home->m_aAnimals.contains(h));
    }
    EXPECT_EQ(mares, 3);
    EXPECT_EQ(draft, 1);
    // Every animal of the stable waits for the purchase to be kept again.
    for (ent::agent* a : r.home->m_aAnimals) EXPECT_FALSE(a->m_bResident);
    EXPECT_EQ(r.home->m_aAnimals.size(), 5);

    ent::citizen* drover = r.drover();
    ASSERT_TRUE(drover);
    ASSERT_TRUE(drover->getTask());
    const ai::task& plan = *drover->getTask();
    // Horses use a different plan type from sheep and cattle, which are expected to have 55. Here
    // the stable is the first action's own entity, whereas the goods trader's handover has the
    // building as its second one.
    EXPECT_EQ(plan.m_iType, 62);
    ASSERT_EQ(kindsOf(plan), (std::vector<int>{71, 55}));
    EXPECT_EQ(plan.m_aActions[0]->_pEnt, r.home);
    EXPECT_EQ(plan.m_aActions[0]->m_pDeal, &r.d);
    EXPECT_EQ(plan.m_aActions[1]->m_pNode, entry);
    EXPECT_EQ(plan.m_aActions[1]->_pEnt, drover);
    EXPECT_TRUE(r.w.frontEnd.m_aMessages.empty());
}

// Runs once without surnames and once with a single one, because picking from an empty list must
// give -1 instead of an index.
TEST(DroverArrival, TheDroverIsAStrangerWithAFamilyOfHisOwn)
{
    for (bool surnames : {false, true}) {
        droverRun r(COWSHED, resource::COW, {item(resource::COW, 1)});
        if (surnames) r.w.hw.world().m_aSurnames.push(surnameRecord{});
        // Taken before the arrival, so the check below measures only the family that the drover
        // adds.
        const int familiesBefore = r.w.hw.world().m_aFamilies.size();

        createLandTradeShepherd(&r.d);

        ent::citizen* drover = r.drover();
        ASSERT_TRUE(drover);
        EXPECT_TRUE(drover->isMale());
        EXPECT_FALSE(drover->m_bResident) << "not counted in the population";
        EXPECT_GE(drover->m_flAge, 20.0f);
        EXPECT_LT(drover->m_flAge, 58.0f);
        EXPECT_EQ(drover->m_vPos, r.w.hw.world().m_pLandEntryNode->vPos);
        ASSERT_EQ(r.w.hw.world().m_aFamilies.size(), familiesBefore + 1);
        ent::family* own = r.w.hw.world().m_aFamilies.last();
        EXPECT_EQ(drover->getFamily(), own);
        EXPECT_EQ(own->m_aMembers.size(), 1);
        EXPECT_EQ(own->m_aMembers[0], drover);
        EXPECT_TRUE(own->m_bMovingOut);
        // With one surname in the list, 0 is the only valid index, which keeps the expectation
        // exact even if the choice is random.
        EXPECT_EQ(own->m_iSurname, surnames ? 0 : -1);
    }
}

// Holds the arrival function itself, so sheep and cattle share one test body. The counts of males
// and draft animals show whether each item became the right kind of animal.
struct herdCase {
    const char* name;
    const char* building;
    int what;
    std::vector<resource> items;
    int males;
    int draft;
    int planType;
    void (*arrive)(deal*);
};

class HerdArrivals : public ::testing::TestWithParam<herdCase> {};

// Checks the number, kind, position and target of the animals, then the drover's own plan.
TEST_P(HerdArrivals, AnimalsSpreadTowardTheCentreAndHeadForTheDoor)
{
    const herdCase& c = GetParam();
    droverRun r(c.building, c.what, c.items);

    c.arrive(&r.d);

    const std::vector<ent::livestock_animal*> herd = r.animals();
    int expected = 0;
    // Fractions are cut off for each item separately: 2.9 cows give 2 and 0.5 bulls give 0, so
    // that herd has 2 animals and not 3.
    for (const resource& i : c.items) expected += i.m_flAmount >= 1.0f ? int(i.m_flAmount) : 0;
    ASSERT_EQ(int(herd.size()), expected);
    const vec3 entry = r.w.hw.world().m_pLandEntryNode->vPos;
    int males = 0;
    int draft = 0;
    for (ent::livestock_animal* a : herd) {
        males += a->m_bMale;
        // Only cattle can be draft animals here; for a sheep the cast gives null and the count
        // stays as it is.
        if (auto* cow = dynamic_cast<ent::cow*>(a)) draft += cow->m_bDraft;
        const vec3 offset = a->m_vPos - entry;
        // Distance is measured on the ground only. The small extra allows for float rounding when
        // an animal stands right at the limit of 50.
        EXPECT_LE(offset.xz().length(), 50.0f + 1e-3f);
        // Toward the centre: against the entry point's own direction.
        EXPECT_LE(offset.x * entry.x + offset.z * entry.z, 0.0f);
        EXPECT_FLOAT_EQ(a->m_vPos.y, entry.y);
        ASSERT_TRUE(a->getTask());
        EXPECT_EQ(a->getTask()->m_aActions[0]->m_pNode, r.home->m_pEntrance);
    }
    EXPECT_EQ(males, c.males);
    EXPECT_EQ(draft, c.draft);
    // Animals are registered with the building on arrival, so its free places shrink before the
    // herd reaches the door.
    EXPECT_EQ(r.home->m_aAnimals.size(), expected);
    ent::citizen* drover = r.drover();
    ASSERT_TRUE(drover);
    EXPECT_EQ(drover->getTask()->m_iType, c.planType);
    EXPECT_EQ(drover->getTask()->m_aActions[0]->m_pNode, r.home->m_pEntrance);
}

// Rams and bulls count as male. Oxen count as draft but not as male, so 3 cows, 1 bull and 2 oxen
// give 1 male and 2 draft animals out of 6.
INSTANTIATE_TEST_SUITE_P(
    Deals, HerdArrivals,
    ::testing::Values(herdCase{"Sheep",
                               SHEEP_FARM,
                               resource::SHEEP,
                               {item(resource::SHEEP, 4), item(resource::SHEEP_RAM, 2)},
                               2,
                               0,
                               55,
                               &createLandSheepTrader},
                      herdCase{"Cattle",
                               COWSHED,
                               resource::COW,
                               {item(resource::COW, 3), item(resource::BULL, 1), item(resource::OX, 2)},
                               1,
                               2,
                               55,
                               &createLandTradeShepherd},
                      herdCase{"PartAnimalsAreNone",
                               COWSHED,
                               resource::COW,
                               {item(resource::COW, 2.9f), item(resource::BULL, 0.5f)},
                               0,
                               0,
                               55,
                               &createLandTradeShepherd}),
    [](const ::testing::TestParamInfo<herdCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The world does contain a building for animals, but of the wrong kind, so the case fails if the
// arrival settles for whatever has room.
struct missingCase {
    const char* name;
    const char* otherBuilding;
    void (*arrive)(deal*);
    const char* message;
};

class DroverWithoutBuilding : public ::testing::TestWithParam<missingCase> {};

// Same outcome as a goods trader without a post: no animals and no drover, a message that names
// the missing building, and one finished trip.
TEST_P(DroverWithoutBuilding, TellsThePlayerAndEndsTheTrip)
{
    const missingCase& c = GetParam();
    droverRun r(c.otherBuilding, resource::COW, {item(resource::COW, 2)});
    c.arrive(&r.d);
    EXPECT_TRUE(r.w.hw.world().m_aNewEnts.isEmpty());
    EXPECT_EQ(r.w.lastMessage(), c.message);
    EXPECT_EQ(r.d.m_iTripsDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Deals, DroverWithoutBuilding,
    ::testing::Values(
        missingCase{"Horses", COWSHED, &createLandHorseTrader, "Horse trader arrived, but there's no stable"},
        missingCase{"Sheep", STABLE, &createLandSheepTrader, "Trader arrived, but there's no sheep farm"},
        missingCase{"Cattle", SHEEP_FARM, &createLandTradeShepherd, "Trader arrived, but there's no cowshed"}),
    [](const ::testing::TestParamInfo<missingCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Applies the pens' rule to stables in two rounds: first staff outweighs room, then room decides
// once nobody is staffed.
TEST(DroverArrival, TheStableWithMostRoomTakesTheHorses)
{
    arrivalWorld w;
    tradeBuilding* small = w.add(STABLE);
    small->m_iCapacity = 2;
    tradeBuilding* large = w.add(STABLE);
    large->m_iCapacity = 8;
    large->m_iExpected = 5;
    tradeBuilding* staffed = w.add(STABLE, true);
    // One place is enough for the single horse of the first round and is used up by it, so this
    // stable cannot win the second round by room.
    staffed->m_iCapacity = 1;
    deal d = goodsDeal(resource::HORSE, 0, true);
    d.m_aItems.push(item(resource::HORSE, 1));

    createLandHorseTrader(&d);
    EXPECT_EQ(staffed->m_aAnimals.size(), 1) << "staffed stables come first";

    staffed->m_aWorkers.clear();
    createLandHorseTrader(&d);
    EXPECT_EQ(large->m_aAnimals.size(), 1) << "8 - 5 expected leaves 3 places against 2";
    EXPECT_EQ(small->m_aAnimals.size(), 0);
}

// Mixes unusable counts and an unknown resource with one huge count. Converting a float that is
// not a number or infinite to int is undefined in C++, so such counts have to be sorted out before
// the conversion.
TEST(DroverArrival, ImpossibleAnimalCountsCreateNoneOrAreCapped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    droverRun r(COWSHED, resource::COW,
                {item(resource::COW, nan), item(resource::COW, inf), item(resource::BULL, -4), item(500, 3),
                 item(resource::COW, 1e9f)});

    createLandTradeShepherd(&r.d);

    EXPECT_EQ(r.animals().size(), 200u) << "a corrupt deal cannot flood the map";
    // The drover still comes, since bad items reduce the herd without making the whole arrival
    // fail.
    EXPECT_TRUE(r.drover());
}

} // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/buildings/construction_site.h"
#include "tests/support/recording_seams.h"
#include "world/construction_management.h"

using ent::building;
using ent::resource;

namespace {

// What a project in the list has left to do.
enum projectKind {
    IDLE,          // no material needed, no step open
    UNDELIVERABLE, // needs wood, which nobody in town holds or makes
    DELIVERABLE,   // needs stone, which a supplier holds
    STEPS,         // a step that needs no material is open
    CLEARING,      // clearing trees, nothing deliverable
    // Clearing trees as well, but with the stone need of DELIVERABLE, so the two clearing kinds
    // differ only in whether a delivery could be made.
    CLEARING_DELIVERABLE,
    PAUSED_DELIVERABLE,
};

// Pushes the new site straight onto the world's project list, so the order of calls is the order
// of the list and the expected indices rely on it. What a kind means also depends on the town:
// DELIVERABLE needs a stone supplier added by the test, and UNDELIVERABLE holds only while nobody
// has or makes wood.
testSite* makeProject(constructionWorld& w, projectKind kind)
{
    testSite* s = nullptr;
    switch (kind) {
    case IDLE:
    case CLEARING: s = w.site({}); break;
    case UNDELIVERABLE: s = w.site({{{resource::WOOD, 2.0f}}}); break;
    case DELIVERABLE:
    case CLEARING_DELIVERABLE:
    case PAUSED_DELIVERABLE: s = w.site({{{resource::STONE, 2.0f}}}); break;
    // A need of type NONE and amount zero gives the site a build step that waits for no material.
    case STEPS: s = w.site({{{resource::NONE, 0.0f}}}); break;
    }
    if (kind == CLEARING || kind == CLEARING_DELIVERABLE) s->m_eState = building::CLEARING_TREES;
    s->m_bPaused = kind == PAUSED_DELIVERABLE;
    w.hw.world().m_aProjects.push(s);
    return s;
}

// One project list and the entry that should be chosen from it. The name becomes the test's name,
// so it must be unique and made of letters, digits or underscores.
struct nextProjectCase {
    const char* name;
    std::vector<projectKind> projects;
    bool deliverableOnly;
    int expected; // index in the list, -1 for none
};

class NextProject : public ::testing::TestWithParam<nextProjectCase> {};

TEST_P(NextProject, ChoosesTheProjectBuildersServe)
{
    const nextProjectCase& c = GetParam();
    constructionWorld w;
    // Stone is the only stock the test puts in town, which is what makes a need for stone
    // deliverable and a need for wood not.
    w.supplier(resource::STONE, 50.0f);
    std::vector<testSite*> sites;
    for (projectKind k : c.projects) sites.push_back(makeProject(w, k));

    // The second argument asks for a fresh choice. Without it the call could answer from the
    // cache.
    building* chosen = w.hw.world().getNextProject(c.deliverableOnly, true);
    // An expected index of -1 has to become a null pointer here, before it is used as an index
    // into the sites.
    EXPECT_EQ(chosen, c.expected < 0 ? nullptr : sites[c.expected]);
    // The choice is cached for plain callers.
    EXPECT_EQ(w.hw.world().getNextProject(false, false), chosen);
}

// The first unpaused project is held to a stricter test than those after it. One IDLE site gives
// no project, yet two IDLE sites give index 1. A site passed over for clearing still counts as the
// first, so CLEARING then IDLE gives 1, while a paused one doesn't, so PAUSED_DELIVERABLE then
// IDLE gives none and a second IDLE is needed to reach index 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, NextProject,
    ::testing::Values(
        nextProjectCase{"Empty", {}, false, -1}, nextProjectCase{"FirstWithNothingLeft", {IDLE}, false, -1},
        nextProjectCase{"SecondIsChosenEvenWithNothingToDo", {IDLE, IDLE}, false, 1},
        nextProjectCase{"SecondClearingWithNothingDeliverable", {IDLE, CLEARING}, false, -1},
        nextProjectCase{"SecondClearingWithDeliveries", {IDLE, CLEARING_DELIVERABLE}, false, 1},
        nextProjectCase{"SkippedClearingSiteStillCountsAsFirst", {CLEARING, IDLE}, false, 1},
        nextProjectCase{"FirstWithOpenSteps", {STEPS, DELIVERABLE}, false, 0},
        // A site waiting for what nobody has would hold the builders for good.
        nextProjectCase{"FirstWithUndeliverableNeedsIsPassedOver", {UNDELIVERABLE, DELIVERABLE}, false, 1},
        nextProjectCase{"EverySiteWaitingForWhatNobodyHasIsPassedOver", {UNDELIVERABLE, UNDELIVERABLE, IDLE}, false, 2},
        nextProjectCase{"OnlySitesWaitingForWhatNobodyHas", {UNDELIVERABLE, UNDELIVERABLE}, false, -1},
        nextProjectCase{"FirstWithOpenStepsAndUndeliverableNeeds", {STEPS, UNDELIVERABLE}, false, 0},
        nextProjectCase{"DeliverableOnlyPassesUndeliverableFirst", {UNDELIVERABLE, IDLE}, true, 1},
        nextProjectCase{"DeliverableOnlyPassesStepsOnlyFirst", {STEPS}, true, -1},
        nextProjectCase{"DeliverableOnlyTakesDeliverableFirst", {DELIVERABLE, STEPS}, true, 0},
        nextProjectCase{"PausedIsNeverChosen", {PAUSED_DELIVERABLE}, false, -1},
        nextProjectCase{"PausedDoesNotCountAsFirst", {PAUSED_DELIVERABLE, IDLE}, false, -1},
        nextProjectCase{"PausedThenTwoIdle", {PAUSED_DELIVERABLE, IDLE, IDLE}, false, 2}),
    [](const ::testing::TestParamInfo<nextProjectCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The first site keeps the builders while a finished building makes what it
// waits for, and takes them back as soon as the material is in town.
TEST(NextProject, ASitePassedOverForWhatNobodyHasComesFirstAgainOnceItCanBeHad)
{
    // The list is the wood site, then the stone site. The wood site is first in line, so each
    // answer of the second one means the first was passed over, and nothing in the list itself
    // changes between the questions.
    constructionWorld w;
    w.supplier(resource::STONE, 50.0f);
    testSite* waiting = makeProject(w, UNDELIVERABLE);
    testSite* next = makeProject(w, DELIVERABLE);
    uiMapView& world = w.hw.world();
    ASSERT_EQ(world.getNextProject(false, true), next);

    // The forestry lists wood among what it makes but holds none, so it can only count as a
    // promise of wood.
    testSite* forestry = w.building<testSite>(building::CONSTRUCTION);
    forestry->m_aMade.push(resource::WOOD);
    EXPECT_EQ(world.getNextProject(false, true), next) << "a maker still being built makes nothing";
    forestry->m_eState = building::ACTIVE;
    EXPECT_EQ(world.getNextProject(false, true), waiting) << "the finished maker's wood is on its way";

    // Putting the forestry back under construction withdraws its promise. The answer must fall
    // back to the stone site first, so that the last check proves wood in stock is enough without
    // a maker.
    forestry->m_eState = building::CONSTRUCTION;
    ASSERT_EQ(world.getNextProject(false, true), next);
    w.supplier(resource::WOOD, 50.0f);
    EXPECT_EQ(world.getNextProject(false, true), waiting) << "the wood is in town";
}

// Shows what a caller risks by not asking for a fresh choice: the cached project may have been
// paused since it was chosen.
TEST(NextProjectCache, PlainCallersGetTheLastChoiceUntilARecompute)
{
    constructionWorld w;
    w.supplier(resource::STONE, 50.0f);
    testSite* first = makeProject(w, DELIVERABLE);
    testSite* second = makeProject(w, STEPS);
    uiMapView& world = w.hw.world();

    ASSERT_EQ(world.getNextProject(false, true), first);
    // Pausing alone doesn't touch the cache, so the plain question below still names the paused
    // site until a caller asks for a recompute.
    first->m_bPaused = true;
    EXPECT_EQ(world.getNextProject(false, false), first);
    EXPECT_EQ(world.getNextProject(false, true), second);
    second->m_bPaused = true;
    // The deliverable-only question recomputes too.
    EXPECT_EQ(world.getNextProject(true, false), nullptr);
    // The cache held the second site until the deliverable-only question found nothing. Getting
    // null here shows that question also overwrote the choice plain callers see.
    EXPECT_EQ(world.getNextProject(false, false), nullptr);
}

} // namespace

namespace {

// Must differ from the plan types in the builder cases (0, 3, 4 and 75), or a kept or home-made
// plan could pass for the department's.
constexpr int DEPARTMENT_PLAN = 900;

// The construction department's own planning comes later; this one hands
// out a plan the tests recognise.
struct testDepartment : testSite {
    // Makes a new plan at each call, so the tests know it by its type and not by its pointer.
    std::shared_ptr<ai::task> getNextTask(ent::citizen*) override
    {
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = DEPARTMENT_PLAN;
        return plan;
    }
};

// A store that takes any wood.
struct woodStore : testSite {
    bool canAcceptResource(const int& type, const float&) override { return type == resource::WOOD; }
};

// Counts marked stock records, not amounts. A record that is both reserved and incoming counts
// once, because the two flags are joined before they are added.
int reservedRecords(const ent::base& b)
{
    int n = 0;
    for (const resource& r : b.m_aResources) n += r.m_bReserved || r.m_bIncoming;
    return n;
}

enum expectedPlan {
    UNTOUCHED,       // the citizen keeps the very plan he had
    FROM_DEPARTMENT, // the department's next plan
    KINDS,           // a new plan of these step kinds
};

// Describes the plan a builder holds before the re-plan and what should become of it. The kinds
// and newType fields are looked at only when a KINDS result is expected.
struct builderCase {
    const char* name;
    int type;
    int front;
    bool withCart;      // a kind-1 step takes the cart after the front step
    bool cartHoldsWood; // the cart carries wood to unload
    bool acceptor;      // a store takes wood
    bool projectFinished;
    expectedPlan expected;
    std::vector<int> kinds;
    int newType;
};

class UpdateBuilders : public ::testing::TestWithParam<builderCase> {};

// Gives a builder one plan, made of the front step, perhaps the step that takes the cart, and a
// loading of 2 stone, then asks for a re-plan. The loading is there so that dropping or keeping
// the plan shows in the supplier's records.
TEST_P(UpdateBuilders, ReplansOnlyThePlansThatServeProjects)
{
    const builderCase& c = GetParam();
    constructionWorld w;
    uiMapView& world = w.hw.world();
    auto* department = w.building<testDepartment>(building::ACTIVE);
    department->m_pEntrance = w.hw.addNode(vec3(-300, 0, 0));
    world.m_pConstructionDepartment = department;
    testSite* supplier = w.supplier(resource::STONE, 10.0f);
    if (c.acceptor) {
        auto* store = w.building<woodStore>(building::ACTIVE);
        store->m_pEntrance = w.hw.addNode(vec3(50, 0, 50));
        store->setPosition(vec3(50, 0, 50));
    }
    testCart* cart = w.cart(1);
    // The qualified call runs the base class's version even if the cart overrides it.
    if (c.cartHoldsWood) cart->ent::base::addResource(resource::WOOD, 4.0f);
    ent::citizen* builder = w.builder();
    builder->m_pCart = cart;

    auto plan = std::make_shared<ai::task>();
    plan->m_iType = c.type;
    // The front step has to be added first, because the cases describe how far the trip has got by
    // the step at the head of the plan.
    plan->addAction(cart->m_pHomeNode, 0.0f, cart, c.front, false, -1, nullptr, 1.0f);
    if (c.withCart) plan->addAction(cart->m_pHomeNode, 0.0f, cart, 1, false, -1, nullptr, 1.0f);
    ent::resource stone;
    stone.m_eType = resource::STONE;
    plan->addLoadCart(supplier, cart, stone, 2.0f);
    builder->setTask(plan, false);
    // Without marks at the start, the check for zero marks at the end would pass even if the
    // re-plan gave nothing back.
    ASSERT_GT(reservedRecords(*supplier), 0);

    world.updateBuilders(c.projectFinished);

    std::shared_ptr<ai::task> now = builder->getTask();
    switch (c.expected) {
    // A plan left alone must be the same object with its stock still marked and the cart still in
    // state 1. It returns early because the checks after the switch are for plans that were
    // dropped.
    case UNTOUCHED:
        EXPECT_EQ(now, plan);
        EXPECT_GT(reservedRecords(*supplier), 0);
        EXPECT_EQ(cart->m_eState, 1);
        return;
    case FROM_DEPARTMENT:
        ASSERT_TRUE(now);
        EXPECT_EQ(now->m_iType, DEPARTMENT_PLAN);
        break;
    case KINDS:
        ASSERT_TRUE(now);
        EXPECT_EQ(kinds(*now), c.kinds);
        EXPECT_EQ(now->m_iType, c.newType);
        break;
    }
    // The old plan's loading left the supplier's stock free again.
    EXPECT_EQ(reservedRecords(*supplier), 0);
    // Only a plan with the kind-1 step had taken the cart, so only then must dropping the plan put
    // the cart's state back to 0.
    if (c.withCart) {
        EXPECT_EQ(cart->m_eState, 0);
    }
}

// Type and front step decide together. Type 4 is re-planned with front step 61 but kept with 44.
// For type 3 with front step 44, the projectFinished flag decides: the trip goes on when a project
// was finished and is dropped otherwise.
INSTANTIATE_TEST_SUITE_P(
    Plans, UpdateBuilders,
    ::testing::Values(
        builderCase{"WalkingToAProjectAsksTheDepartment", 4, 61, false, false, false, false, FROM_DEPARTMENT, {}, 0},
        builderCase{
            "WalkingToAProjectAsksEvenWhenOneFinished", 4, 61, false, false, false, true, FROM_DEPARTMENT, {}, 0},
        builderCase{"FinishedProjectLeavesSupplyTripsAlone", 3, 44, true, false, false, true, UNTOUCHED, {}, 0},
        builderCase{"UnbegunSupplyTripFreesTheCart", 3, 44, true, false, false, false, FROM_DEPARTMENT, {}, 0},
        builderCase{"ParkingToLoadWithoutProjectDrivesBack", 3, 4, false, false, false, false, KINDS, {3, 46}, 3},
        builderCase{"GoingToParkingWithoutProjectDrivesBack", 3, 3, false, false, false, false, KINDS, {3, 46}, 3},
        builderCase{"CartShedLaborerWithoutCartGoesBackToWork", 75, 1, true, false, false, false, KINDS, {60}, 0},
        builderCase{"CartShedCartParkingToLoadAsksTheShed", 75, 4, false, false, false, false, KINDS, {94, 3}, 0},
        builderCase{"OtherPlansAreLeftAlone", 4, 44, true, false, false, false, UNTOUCHED, {}, 0}),
    [](const ::testing::TestParamInfo<builderCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace

namespace {

// A builder whose cart is parking to unload wood, with no project to serve.
struct unloadingBuilder {
    // Has to stay the first member: the supplier, cart and builder below are initialised from it,
    // and members are initialised in the order they are declared.
    constructionWorld w;
    testSite* supplier = w.supplier(resource::STONE, 10.0f);
    testCart* cart = w.cart(1);
    ent::citizen* builder = w.builder();
    std::shared_ptr<ai::task> plan = std::make_shared<ai::task>();

    // The cart holds 4 wood and its front step is kind 5, with a loading of 2 stone still to come.
    // The plan therefore has a load to get rid of and a reservation to give back.
    unloadingBuilder()
    {
        cart->ent::base::addResource(resource::WOOD, 4.0f);
        builder->m_pCart = cart;
        plan->m_iType = 3;
        plan->addAction(cart->m_pHomeNode, 0.0f, cart, 5, false, -1, nullptr, 1.0f);
        ent::resource stone;
        stone.m_eType = resource::STONE;
        plan->addLoadCart(supplier, cart, stone, 2.0f);
        builder->setTask(plan, false);
    }
};

// With a store that takes wood, the load decides the new plan: it goes to the store, the stone
// reserved for the old trip is released and the store gets a marked record for the wood.
TEST(UpdateBuildersUnloading, CartUnloadsAtTheNearestTakerAndAsksForTheNextTrip)
{
    unloadingBuilder b;
    auto* store = b.w.building<woodStore>(building::ACTIVE);
    store->m_pEntrance = b.w.hw.addNode(vec3(50, 0, 50));
    store->setPosition(vec3(50, 0, 50));

    b.w.hw.world().updateBuilders(false);

    std::shared_ptr<ai::task> now = b.builder->getTask();
    ASSERT_TRUE(now);
    ASSERT_NE(now, b.plan);
    EXPECT_EQ(now->m_iType, 3);
    const std::vector<int> k = kinds(*now);
    // The size has to be checked first, since stepping back from the end of a shorter list would
    // be undefined. Three means there is at least one step ahead of the closing 47 and 3.
    ASSERT_GE(k.size(), 3u);
    EXPECT_EQ(std::vector<int>(k.end() - 2, k.end()), (std::vector<int>{47, 3}));
    EXPECT_TRUE(now->usesEnt(store));
    EXPECT_EQ(reservedRecords(*b.supplier), 0);
    EXPECT_GT(reservedRecords(*store), 0);
}

// The same builder without a store. Comparing the count of marks with the one taken before catches
// both a reservation lost and one placed twice.
TEST(UpdateBuildersUnloading, WithNobodyToTakeTheLoadTheOldTripGoesOnWithItsReservations)
{
    unloadingBuilder b;
    const int reservedBefore = reservedRecords(*b.supplier);
    ASSERT_GT(reservedBefore, 0);

    b.w.hw.world().updateBuilders(false);

    EXPECT_EQ(b.builder->getTask(), b.plan);
    EXPECT_EQ(reservedRecords(*b.supplier), reservedBefore);
}

} // namespace

namespace {

// Three projects stand in the list and the middle one is removed, so a removal that swapped in the
// last entry or cut off the tail would show in the order.
TEST(RemoveProject, TakesOnlyThatProjectOutKeepingTheOrderAndFadesItOut)
{
    constructionWorld w;
    uiMapView& world = w.hw.world();
    testSite* a = makeProject(w, STEPS);
    testSite* b = makeProject(w, STEPS);
    testSite* c = makeProject(w, STEPS);
    testSite* stranger = w.site({});

    // A site that isn't in the list must be left as it is: it stays under construction and the
    // list keeps its three entries.
    removeProject(stranger);
    EXPECT_EQ(stranger->m_eState, building::CONSTRUCTION);
    ASSERT_EQ(world.m_aProjects.size(), 3);

    removeProject(b);
    ASSERT_EQ(world.m_aProjects.size(), 2);
    EXPECT_EQ(world.m_aProjects[0], a);
    EXPECT_EQ(world.m_aProjects[1], c);
    // Fixes only that the removed project has left the CONSTRUCTION state, not which state
    // follows.
    EXPECT_NE(b->m_eState, building::CONSTRUCTION);
}

enum waterKind { WELL, PLATFORM, OTHER };

// One class that can pass for a well, a platform or neither, set by a field after it is made. A
// well is known by isWell and a platform by its type name.
struct waterBuilding : testSite {
    waterKind m_eKind = OTHER;
    const char* className() const override { return "water_site"; }
    bool isWell() const override { return m_eKind == WELL; }
    // As a platform it answers to that one name and to nothing testSite would accept. The other
    // kinds keep testSite's answer.
    bool isType(const str& name) const override
    {
        return m_eKind == PLATFORM ? name == str("building_platform") : testSite::isType(name);
    }
};

// A plan with a single step at the target, without a node, so the target and the plan type are all
// that can make it match.
std::shared_ptr<ai::task> planAt(ent::base* target, int type)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    plan->addAction(nullptr, 0.0f, target, 0, false, -1, nullptr, 1.0f);
    return plan;
}

struct waterCase {
    const char* name;
    waterKind kind;
    int planType;
    bool cancelled;
};

class CancelPlatformTasks : public ::testing::TestWithParam<waterCase> {};

// Compares plan pointers, so it tells whether the old plan ended but not what replaced it. The
// roles test below covers what comes after.
TEST_P(CancelPlatformTasks, CancelsTheWaterPlansOfTheDemolishedBuilding)
{
    const waterCase& c = GetParam();
    constructionWorld w;
    auto* water = w.building<waterBuilding>(building::ACTIVE);
    water->m_eKind = c.kind;
    ent::citizen* fetcher = w.builder();
    // With no workplace, the fetcher is neither a worker nor a laborer to be sent back or let go.
    fetcher->m_pWorkplace = nullptr;
    auto plan = planAt(water, c.planType);
    fetcher->setTask(plan, false);

    cancelPlatformTasks(water);

    EXPECT_EQ(fetcher->getTask() != plan, c.cancelled);
}

// Both the building and the plan type count. A well ends types 15 and 53, a platform only 53, and
// any other building neither. Type 4 goes on even at a well.
INSTANTIATE_TEST_SUITE_P(Buildings, CancelPlatformTasks,
                         ::testing::Values(waterCase{"WellEndsGettingWater", WELL, 15, true},
                                           waterCase{"WellEndsSupplyingWater", WELL, 53, true},
                                           waterCase{"PlatformKeepsGettingWater", PLATFORM, 15, false},
                                           waterCase{"PlatformEndsSupplyingWater", PLATFORM, 53, true},
                                           waterCase{"OtherBuildingKeepsSupplyingWater", OTHER, 53, false},
                                           waterCase{"WellKeepsOtherPlans", WELL, 4, false}),
                         [](const ::testing::TestParamInfo<waterCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// Worker and laborer share a workplace and hold the same kind of plan at the well. They differ in
// the staff list that holds them and in the laborer's queue.
TEST(CancelPlatformTasksRoles, WorkersGoBackToWorkLaborersAreLetGoAndQueuedPlansAreErased)
{
    constructionWorld w;
    auto* well = w.building<waterBuilding>(building::ACTIVE);
    well->m_eKind = WELL;
    well->m_pEntrance = w.hw.addNode(vec3(20, 0, 20));
    auto* workplace = w.building<testSite>(building::ACTIVE);
    workplace->m_pEntrance = w.hw.addNode(vec3(-20, 0, 20));

    ent::citizen* worker = w.builder();
    worker->m_pWorkplace = workplace;
    workplace->m_aWorkers.push(worker);
    worker->setTask(planAt(well, 53), false);

    ent::citizen* laborer = w.builder();
    laborer->m_pWorkplace = workplace;
    workplace->m_aLaborers.push(laborer);
    laborer->setTask(planAt(well, 53), false);
    // Two neighbouring queued plans at the well: neither may be skipped.
    auto other = planAt(workplace, 4);
    // Queued plans go because they are at the well, whatever their type: this one is of type 4,
    // which would be kept if it were the running plan.
    laborer->m_aTaskQueue.push(planAt(well, 4));
    laborer->m_aTaskQueue.push(planAt(well, 15));
    laborer->m_aTaskQueue.push(other);

    cancelPlatformTasks(well);

    ASSERT_TRUE(worker->getTask());
    // The worker's new plan is one step of kind 60 that names his workplace as its second entity.
    EXPECT_EQ(kinds(*worker->getTask()), std::vector<int>{60});
    EXPECT_EQ(worker->getTask()->front()->m_pSecondEnt, workplace);
    EXPECT_FALSE(workplace->m_aLaborers.contains(laborer));
    // The laborer's empty plan let his queue go on with the one plan left.
    EXPECT_EQ(laborer->getTask(), other);
    EXPECT_TRUE(laborer->m_aTaskQueue.isEmpty());
}

// The saved list is a, null, a citizen, b and a again, and only a and b may come back. The first
// of two equal entries keeps its place.
TEST(RestoreProjects, DropsEntriesThatAreNoBuildingsOrComeTwiceKeepingTheOrder)
{
    constructionWorld w;
    uiMapView& world = w.hw.world();
    testSite* a = w.site({});
    testSite* b = w.site({});
    ent::base* walker = w.builder();
    chunk_array<ent::base*> saved;
    for (ent::base* e : {static_cast<ent::base*>(a), static_cast<ent::base*>(nullptr), walker,
                         static_cast<ent::base*>(b), static_cast<ent::base*>(a)})
        saved.push(e);
    // A project already in the list before the restore. A size of two afterwards shows that
    // restoring replaces the list rather than adding to it.
    world.m_aProjects.push(w.site({}));

    restoreProjects(saved);

    ASSERT_EQ(world.m_aProjects.size(), 2);
    EXPECT_EQ(world.m_aProjects[0], a);
    EXPECT_EQ(world.m_aProjects[1], b);
}

// Every step points at the pit, so only the step's kind and resource can decide. Clay, sand and
// the DIG_CLAY step lose it, while the step for stone keeps it.
TEST(DetachBuildingFromAgentTasks, OnlyTheDigAndThePitsGoodsLoseThePit)
{
    constructionWorld w;
    auto* pit = w.building<testSite>(building::ACTIVE);
    pit->m_bPit = true;
    ent::citizen* digger = w.builder();
    auto plan = std::make_shared<ai::task>();
    const struct {
        int kind;
        int type;
        bool detached;
    } rows[] = {
        {0, resource::CLAY, true}, {0, resource::STONE, false},
        {0, resource::CLAY, true}, {ai::action::DIG_CLAY, resource::NONE, true},
        {0, resource::SAND, true},
    };
    for (const auto& row : rows) {
        plan->addAction(nullptr, 0.0f, pit, row.kind, false, -1, nullptr, 1.0f);
        // addAction isn't given a resource, so it is set on the step just added, which is the last
        // one.
        plan->m_aActions[plan->m_aActions.size() - 1]->m_iResource = row.type;
    }
    digger->setTask(plan, false);

    detachBuildingFromAgentTasks(pit);

    // The steps stay in the plan and only their entity is cleared, so step i still matches row i.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plan->m_aActions[i]->_pEnt, rows[i].detached ? nullptr : pit) << "step " << i;
}

} // namespace

namespace {

// Everything set aside in town: stock reserved for a taker and deliveries
// announced. A re-plan gives back what it drops and sets aside what it
// plans, nothing more.
float setAside(uiMapView& world)
{
    // Adds up amounts over every entity, so goods marked at both ends of a trip count twice: 4
    // wood reserved on a wagon and announced at a store make 8.
    float sum = 0.0f;
    for (ent::base* e : world.m_aEnts)
        for (const resource& r : e->m_aResources)
            if (r.m_bReserved || r.m_bIncoming) sum += r.m_flAmount;
    return sum;
}

// A cart shed or wagon shed with the next trip it would plan.
struct testShed : testSite {
    // The plan all three planning hooks hand out, so it doesn't matter which one the re-plan asks.
    // Null means the shed has nothing to offer.
    std::shared_ptr<ai::task> m_pNext;
    std::shared_ptr<ai::task> planConstructionSupply(ent::base_cart*) override { return m_pNext; }
    std::shared_ptr<ai::task> planDelivery(ent::agent*) override { return m_pNext; }
    std::shared_ptr<ai::task> getNextTask(ent::citizen*) override { return m_pNext; }
};

// Keeps its home node apart from where it stands, so a test can tell a drive home from a plan that
// stays put.
struct testWagon : ent::agent {
    NavNode* m_pHome = nullptr;
    const char* className() const override { return "test_wagon"; }
    NavNode* getHomeNode() const override { return m_pHome; }
};

std::shared_ptr<ai::task> shedPlan(int type)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    plan->addEntAction(nullptr, 0);
    return plan;
}

// A cart-shed laborer or a wagon driver whose trip supplied a project, with
// a supplier's stone set aside for it.
struct shedWorker {
    // Declared first because the members below are initialised from it.
    constructionWorld w;
    uiMapView& world = w.hw.world();
    testSite* supplier = w.supplier(resource::STONE, 10.0f);
    testShed* shed = w.building<testShed>(building::ACTIVE);
    // The shed's hand cart, or the wagon and its driver.
    ent::base* vehicle = nullptr;
    testWagon* wagon = nullptr;
    ent::citizen* worker = w.builder();
    std::shared_ptr<ai::task> plan = std::make_shared<ai::task>();
    woodStore* store = nullptr;

    // Type 66 sets up a wagon and driver, any other type a hand cart. The front steps go in before
    // the loading of 2 stone, so the first kind in the list is the step the plan stands at.
    shedWorker(int type, const std::vector<int>& front, float wood)
    {
        shed->m_pEntrance = w.hw.addNode(vec3(-200, 0, 100));
        NavNode* stand = nullptr;
        if (type == 66) {
            wagon = w.hw.spawn(new testWagon());
            stand = wagon->m_pCurrentNode = w.hw.addNode(vec3(100, 0, 100));
            wagon->m_pHome = w.hw.addNode(vec3(120, 0, 100));
            worker->m_pVehicle = vehicle = wagon;
        } else {
            testCart* cart = w.cart(1, vec3(100, 0, 100));
            stand = cart->m_pHomeNode;
            worker->m_pCart = cart;
            vehicle = cart;
        }
        if (wood > 0.0f) vehicle->ent::base::addResource(resource::WOOD, wood);
        worker->m_pWorkplace = shed;
        plan->m_iType = type;
        for (int kind : front) plan->addAction(stand, 0.0f, vehicle, kind, false, -1, nullptr, 1.0f);
        ent::resource stone;
        stone.m_eType = resource::STONE;
        plan->addLoadCart(supplier, vehicle, stone, 2.0f);
        worker->setTask(plan, false);
    }

    // Kept out of the constructor because only some cases have a taker. It must be called before
    // the re-plan, and until then the store pointer is null.
    void addStore()
    {
        store = w.building<woodStore>(building::ACTIVE);
        store->m_pEntrance = w.hw.addNode(vec3(50, 0, 50));
        store->setPosition(vec3(50, 0, 50));
    }
};

// What the shed's cart or wagon is doing after the re-plan.
enum shedOutcome {
    SHEDS_TRIP,         // the shed's next trip, unchanged
    SHEDS_TRIP_TO_WORK, // the shed's next plan with the walk back to work after it
    UNLOAD_AT_STORE,    // a new plan that takes the load to the store
    HOME_EMPTY,         // the wagon drives home and its driver goes to work
    OLD_TRIP_BACK,      // nothing else could be planned: the old trip, reservations again
    LEFT_ALONE,
};

// One shed trip and its expected outcome. The seated flag also decides whether the wagon's or the
// worker's plan is examined.
struct shedCase {
    const char* name;
    int type;
    std::vector<int> front;
    bool seated;
    float wood;
    bool shedHasTrip;
    bool storeTakesWood;
    shedOutcome outcome;
    std::vector<int> tail; // the new plan's last step kinds
};

class UpdateBuildersSheds : public ::testing::TestWithParam<shedCase> {};

// Measures what is set aside before and after the re-plan, since a wrong balance would tie up
// stock or promise it twice even when the new plan looks right.
TEST_P(UpdateBuildersSheds, ReplansShedVehiclesWithTheirReservationsBalanced)
{
    const shedCase& c = GetParam();
    shedWorker s(c.type, c.front, c.wood);
    if (c.seated) s.worker->m_eMode = ent::agent::MODE_SEATED;
    // Must be set before the re-plan, because this is what the shed's hooks will return.
    if (c.shedHasTrip) s.shed->m_pNext = shedPlan(c.type);
    if (c.storeTakesWood) s.addStore();
    const std::shared_ptr<ai::task> shedsTrip = s.shed->m_pNext;
    const float before = setAside(s.world);
    ASSERT_GT(before, 0.0f);

    s.world.updateBuilders(false);

    // The wagon drives on its own plan once its driver is seated.
    const bool wagonPlan = c.type == 66 && c.seated;
    std::shared_ptr<ai::task> now = wagonPlan ? s.wagon->getTask() : s.worker->getTask();
    switch (c.outcome) {
    case LEFT_ALONE:
        EXPECT_EQ(s.worker->getTask(), s.plan);
        EXPECT_EQ(setAside(s.world), before);
        return;
    case OLD_TRIP_BACK:
        EXPECT_EQ(now, s.plan);
        EXPECT_FLOAT_EQ(setAside(s.world), before) << "the old trip's reservations are placed again";
        return;
    case SHEDS_TRIP:
        EXPECT_EQ(now, shedsTrip);
        EXPECT_EQ(setAside(s.world), 0.0f);
        break;
    case SHEDS_TRIP_TO_WORK:
        EXPECT_EQ(now, shedsTrip);
        ASSERT_TRUE(now);
        // The plan is still the shed's own object, with a walk added at its end that leads to the
        // shed.
        EXPECT_EQ(now->m_aActions.last()->m_pSecondEnt, s.shed);
        EXPECT_EQ(setAside(s.world), 0.0f);
        break;
    case UNLOAD_AT_STORE:
        ASSERT_TRUE(now);
        EXPECT_TRUE(now->usesEnt(s.store));
        EXPECT_EQ(s.supplier->getResourceAmount(resource::STONE, false, false), 10.0f) << "the stone is free again";
        // A hand cart's own stock carries no marks; a wagon's load is set aside on it too.
        EXPECT_FLOAT_EQ(setAside(s.world), (c.type == 75 ? 1.0f : 2.0f) * c.wood)
            << "only the load going to the store is set aside";
        break;
    case HOME_EMPTY:
        ASSERT_TRUE(now);
        // The wagon's plan must start by moving the wagon itself to its home node, which lies 20
        // units from where it stands.
        EXPECT_EQ(now->m_aActions[0]->m_pNode, s.wagon->m_pHome);
        EXPECT_EQ(now->m_aActions[0]->_pEnt, s.vehicle);
        EXPECT_EQ(setAside(s.world), 0.0f);
        break;
    }
    if (!c.tail.empty()) {
        const std::vector<int> k = kinds(*now);
        // Checked before the end is compared, as stepping back further than the list is long would
        // be undefined.
        ASSERT_GE(k.size(), c.tail.size());
        EXPECT_EQ(std::vector<int>(k.end() - long(c.tail.size()), k.end()), c.tail);
    }
    if (c.type == 75 && c.outcome == UNLOAD_AT_STORE) {
        EXPECT_EQ(now->m_iType, 75);
    }
}

// The rows show an order of preference. The shed's next trip wins even when a store would take the
// load; without a trip the load goes to the store; with neither, a loaded vehicle keeps its old
// trip and an empty wagon goes home. A driver who isn't seated is re-planned with front steps 16
// and 11 but left alone with 0.
INSTANTIATE_TEST_SUITE_P(
    Plans, UpdateBuildersSheds,
    ::testing::Values(
        shedCase{"CartShedCartUnloadingTakesTheShedsNextTrip", 75, {5}, false, 4, true, true, SHEDS_TRIP, {}},
        shedCase{"CartShedCartWithoutTripUnloadsAtTheStore", 75, {5}, false, 4, false, true, UNLOAD_AT_STORE, {94, 3}},
        shedCase{"CartShedCartNobodyTakesKeepsItsTrip", 75, {5}, false, 4, false, false, OLD_TRIP_BACK, {}},
        shedCase{
            "WagonDriverNotYetAboardGoesBackToTheShed", 66, {16, 11}, false, 0, true, false, SHEDS_TRIP_TO_WORK, {60}},
        shedCase{"SeatedDriversWagonTakesTheNextDelivery", 66, {0}, true, 0, true, false, SHEDS_TRIP_TO_WORK, {60}},
        shedCase{"EmptyWagonGoesHome", 66, {0}, true, 0, false, false, HOME_EMPTY, {12, 60}},
        shedCase{"LoadedWagonUnloadsOnTheWayHome", 66, {0}, true, 4, false, true, UNLOAD_AT_STORE, {12, 60}},
        shedCase{"LoadedWagonNobodyTakesKeepsItsTrip", 66, {0}, true, 4, false, false, OLD_TRIP_BACK, {}},
        shedCase{"DriverWalkingToTheWagonIsLeftAlone", 66, {0}, false, 0, true, false, LEFT_ALONE, {}}),
    [](const ::testing::TestParamInfo<shedCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The shed has no next plan here, so the driver ends with none at all. The wagon must still go
// from seated to idle, or it would stay taken by a driver who never got in.
TEST(UpdateBuildersSheds, ADriverNotYetAboardLetsTheWagonGo)
{
    shedWorker s(66, {16, 11}, 0);
    s.wagon->m_eMode = ent::agent::MODE_SEATED;
    s.world.updateBuilders(false);
    EXPECT_EQ(s.wagon->m_eMode, ent::agent::MODE_IDLE);
    EXPECT_EQ(s.worker->getTask(), nullptr) << "the shed had nothing else for him";
}

// Notes whether a project still stands when its queue item goes.
class queueFrontEnd : public recordingFrontEnd {
public:
    // Looks at the building's state during the call, because after removeProject returns the order
    // of the two steps could no longer be seen. The base class then records the call as usual.
    void removeFromBuildQueue(building* b) override
    {
        EXPECT_EQ(b->m_eState, building::CONSTRUCTION) << "still standing when its queue item goes";
        recordingFrontEnd::removeFromBuildQueue(b);
    }
};

TEST(ConstructionPanels, TheBuildQueueLetsGoBeforeTheFadeOutAndVacanciesRefreshAfterReplanning)
{
    constructionWorld w;
    testSite* project = makeProject(w, STEPS);
    queueFrontEnd frontEnd;
    // Declared after the front end, so it is destroyed first, while the front end it was given
    // still exists.
    scopedSeam<frontEndSeam> useFrontEnd(w.hw.world().m_seams, frontEnd);

    w.hw.world().updateBuilders(false);
    removeProject(project);

    // The whole list is compared, so an extra or repeated call fails too. The test adds no
    // builder, yet the vacancy lists are refreshed.
    EXPECT_EQ(frontEnd.m_aCalls, (std::vector<std::string>{"refreshVacancyLists", "removeFromBuildQueue"}));
    EXPECT_EQ(frontEnd.m_aUnqueued, std::vector<building*>{project});
}

} // namespace

/*
 * Checks how a building_forestry picks work for its staff, what each log is turned into, how pairs
 * are sent to fell trees and fetch logs, and when the building may be placed or pulled down. Each
 * test starts in its own headless town with one ACTIVE forestry. Felling takes two calls:
 * addIdleWorker gathers workers until two are waiting, then chooseHarvestSite opens a site and
 * gives both their plans. A new site stays in m_aNewEnts until merge(), which is why some tests
 * merge before going on and one deliberately does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building_placement.h"
#include "core/utf.h"
#include "hud/ui_info_box.h"
#include "tests/buildings/town/forestry_world.h"
#include "world/placement_state.h"

namespace {

using ent::building;
using ent::building_forestry;
using ent::resource;

// Replaces the whole store, so a product passed as 0 has no entry afterwards rather than an entry
// of 0. The qualified ent::base call skips virtual dispatch, so the amount goes in by the base
// class's own code whatever a derived class does in addResource.
void setStock(building_forestry& f, float logs, float wood, float firewood, float bark = 0.0f)
{
    f.m_aResources.clear();
    const std::pair<resource::type, float> amounts[] = {
        {resource::LOGS, logs}, {resource::WOOD, wood}, {resource::FIREWOOD, firewood}, {resource::BARK, bark}};
    for (const auto& [type, amount] : amounts)
        if (amount > 0.0f) f.ent::base::addResource(type, amount);
}

// Changes only entries already in m_aStockLimits: for a type without one the call does nothing.
// The defaults in m_aDefaultStockLimits are left as they are.
void setLimit(building& b, resource::type type, float limit)
{
    for (resource& r : b.m_aStockLimits)
        if (r.m_eType == type) r.m_flAmount = limit;
}

// The products a plan puts into the forestry, in order.
std::vector<std::pair<int, float>> productsOf(const ai::task& plan)
{
    std::vector<std::pair<int, float>> out;
    // A negative amount is what the plan takes out, so sawing reads as {LOGS, -1} and then {WOOD,
    // 2500}. Steps of other kinds are passed over.
    for (const ai::action* step : plan.m_aActions)
        if (step->m_iKind == ai::action::TRANSFER_RESOURCE) out.emplace_back(step->m_iResource, step->m_flAmount);
    return out;
}

// GoogleTest builds a new fixture object for each test, so town, forestry and trees carry over
// only between the cases inside one test.
class Forestry : public ::testing::Test, public forestryTown {};

TEST_F(Forestry, StartsWithItsLimitsWorkersAndNodes)
{
    EXPECT_TRUE(forestry->isForestry());
    EXPECT_EQ(forestry->m_iMaxWorkers, 5);
    EXPECT_EQ(forestry->m_iBuilders, 5);
    EXPECT_EQ(forestry->m_iVacancySex, ent::citizen::MALE);
    EXPECT_FLOAT_EQ(forestry->m_flStorageCapacity, 35000.0f);
    EXPECT_FLOAT_EQ(forestry->getStockLimit(resource::LOGS), 12.0f);
    EXPECT_FLOAT_EQ(forestry->getStockLimit(resource::WOOD), 10000.0f);
    EXPECT_FLOAT_EQ(forestry->getStockLimit(resource::BARK), 0.0f) << "no bark until the player asks for it";
    // Fatal on failure, because the next line reads index 3.
    ASSERT_EQ(forestry->m_aDefaultStockLimits.size(), 4);
    EXPECT_FLOAT_EQ(forestry->m_aDefaultStockLimits[3].m_flAmount, 10000.0f);
    ASSERT_TRUE(forestry->m_pLogsNode && forestry->m_pWorkNode && forestry->m_pCartNode);
    // The forestry stands at the origin, so these world coordinates are also the node's offset
    // from the building.
    EXPECT_NEAR(forestry->m_pLogsNode->vPos.x, 80.0f, 0.01f);
    EXPECT_NEAR(forestry->m_pLogsNode->vPos.z, -90.0f, 0.01f);
    EXPECT_EQ(forestry->getResourceNode(resource::LOGS), forestry->m_pLogsNode);
    for (resource::type type : {resource::WOOD, resource::LOGS, resource::FIREWOOD, resource::BARK})
        EXPECT_TRUE(forestry->isSourceOf(type)) << type;
    EXPECT_FALSE(forestry->isSourceOf(resource::CLAY));
}

// What a worker is asked to do, by the store's fill ratios.
TEST_F(Forestry, TheLowestFillRatioChoosesTheWorkAndTiesFollowTheWorkOrder)
{
    // The ratio is stock over limit. With 3 logs of 12 (0.25) against 5000 wood of 10000 (0.5),
    // logs are the shortest and the pair fells; with 6 of 12 (0.5) and no wood (0), sawing wins. A
    // plan of -1 means that no forestry job is expected.
    const struct {
        const char* what;
        float logs, wood, firewood;
        float logLimit, barkLimit;
        int workers;
        bool chopList;
        int plan;
    } cases[] = {
        {"no logs: the pairs fell", 0, 0, 0, 12, 0, 5, false, ai::PLAN_WAIT_FOR_LOG_PARTNER},
        {"a full log store saws", 12, 0, 0, 12, 0, 5, false, ai::PLAN_SAW_LOGS},
        {"wood and firewood tie: sawing first", 12, 0, 0, 12, 0, 2, false, ai::PLAN_SAW_LOGS},
        {"wood full: firewood", 12, 10000, 0, 12, 0, 2, false, ai::PLAN_CHOP_FIREWOOD},
        {"bark once allowed", 12, 10000, 10000, 12, 500, 2, false, ai::PLAN_PEEL_BARK},
        {"everything full: nothing of its own", 12, 10000, 10000, 12, 0, 2, false, -1},
        {"logs below the others still fell", 3, 5000, 5000, 12, 0, 2, false, ai::PLAN_WAIT_FOR_LOG_PARTNER},
        {"logs above another product work it", 6, 0, 5000, 12, 0, 2, false, ai::PLAN_SAW_LOGS},
        {"a lone worker never waits for a partner", 0, 0, 0, 12, 0, 1, false, -1},
        {"a marked tree makes even a lone worker wait", 0, 0, 0, 12, 0, 1, true, ai::PLAN_WAIT_FOR_LOG_PARTNER},
        {"a log limit of 0 fells nothing", 0, 0, 0, 0, 0, 5, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One forestry serves all the cases, so staff, stock and both limits are set again in each
        // round. A worker left over from the case before would give the lone worker a partner.
        forestry->m_aWorkers.clear();
        for (int i = 0; i < c.workers; ++i) hire(*forestry);
        setStock(*forestry, c.logs, c.wood, c.firewood);
        setLimit(*forestry, resource::LOGS, c.logLimit);
        setLimit(*forestry, resource::BARK, c.barkLimit);
        // Only the list is emptied; a tree planted for an earlier case stays in the world.
        world().m_aChopList.clear();
        if (c.chopList) world().m_aChopList.push(tree(vec3(400, 0, 0)));
        const int type = planType(forestry->getNextTask(forestry->m_aWorkers[0]));
        // planType gives -1 for no plan, so this accepts no plan as well as one outside the range
        // from PLAN_CARRY_LOG to PLAN_PLANT_TREE.
        if (c.plan < 0)
            EXPECT_TRUE(type < ai::PLAN_CARRY_LOG || type > ai::PLAN_PLANT_TREE) << type;
        else
            EXPECT_EQ(type, c.plan);
    }
}

// Each task maker is called through a member pointer and its transfer steps are compared in order.
// What one log yields adds up to 2500 in each case; for bark that is 1500 + 1000.
TEST_F(Forestry, EachLogGivesItsProductsAndTakesOneLog)
{
    const struct {
        const char* what;
        std::shared_ptr<ai::task> (building_forestry::*make)();
        std::vector<std::pair<int, float>> transfers;
    } cases[] = {
        {"saw", &building_forestry::createSawTask, {{resource::LOGS, -1}, {resource::WOOD, 2500}}},
        {"firewood", &building_forestry::createFirewoodTask, {{resource::LOGS, -1}, {resource::FIREWOOD, 2500}}},
        {"bark",
         &building_forestry::createBarkTask,
         {{resource::LOGS, -1}, {resource::BARK, 1500}, {resource::FIREWOOD, 1000}}},
    };
    // Stocked once for all the plans: none is handed to a worker, so their transfers are not
    // carried out here.
    setStock(*forestry, 3, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<ai::task> plan = (forestry->*c.make)();
        ASSERT_TRUE(plan);
        EXPECT_EQ(productsOf(*plan), c.transfers);
        EXPECT_EQ(plan->m_aActions.last()->m_iKind, ai::action::WORK_LOOP);
        EXPECT_EQ(plan->m_aActions.last()->m_pSecondEnt, forestry);
    }
    bool sawSound = false;
    const std::shared_ptr<ai::task> saw = forestry->createSawTask();
    for (const ai::action* step : saw->m_aActions) sawSound = sawSound || step->m_iKind == ai::action::SAW_SOUND;
    EXPECT_TRUE(sawSound);
}

// A waiting worker with a log in store works it at once: firewood comes
// first when there is wood but no firewood at all.
TEST_F(Forestry, AWaitingWorkerWithALogInStoreWorksItAtOnce)
{
    // Wood's limit is 10000, so 100 wood fills 0.01 of it. Equal stocks, as in {0, 0} and {100,
    // 100}, fall to sawing; in {10000, 100} wood is full and firewood is left.
    const struct {
        float wood, firewood;
        int plan;
    } cases[] = {
        {0, 0, ai::PLAN_SAW_LOGS},
        {100, 0, ai::PLAN_CHOP_FIREWOOD},
        {100, 100, ai::PLAN_SAW_LOGS},
        {10000, 100, ai::PLAN_CHOP_FIREWOOD},
    };
    for (const auto& c : cases) {
        // Each round needs a new worker, since the earlier ones already hold a plan. They stay
        // hired, so the staff grows from one to four.
        ent::citizen* worker = hire(*forestry);
        setStock(*forestry, 2, c.wood, c.firewood);
        // False means that no pair is ready, not that the worker was turned away: he has his plan
        // by the time the call returns and is not kept on the waiting list.
        EXPECT_FALSE(forestry->addIdleWorker(worker));
        EXPECT_EQ(planType(worker->getTask()), c.plan) << c.wood << " wood, " << c.firewood << " firewood";
        EXPECT_TRUE(forestry->m_aIdleWorkers.isEmpty());
    }
}

// Follows one felling from the waiting list to the two plans. The trees at 80 and 100 are nearer
// but ruled out by island and age, so the one at 300 must win over the one at 400.
TEST_F(Forestry, APairGoesToTheNearestMatureTreeOfTheTownsIsland)
{
    tree(vec3(100, 0, 0), BIRCH, 1000.0f); // too young
    tree(vec3(80, 0, 0), BIRCH, OLD, ISLAND + 1);
    const int mature = tree(vec3(300, 0, 0));
    tree(vec3(400, 0, 0));
    ent::citizen* a = hire(*forestry);
    ent::citizen* b = hire(*forestry);
    EXPECT_FALSE(forestry->addIdleWorker(a)) << "one alone waits";
    // If a repeated entry counted, one worker would make a pair with himself.
    EXPECT_FALSE(forestry->addIdleWorker(a)) << "the same worker is listed once";
    EXPECT_EQ(forestry->m_aIdleWorkers.size(), 1);
    ASSERT_TRUE(forestry->addIdleWorker(b));
    // A true result above only says that a pair is complete; the site and both plans are read
    // after this call.
    forestry->chooseHarvestSite();
    ent::building_tree_harvest* site = forestry->m_pFellingSite;
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->m_iTreeIndex, mature);
    EXPECT_EQ(world().m_aTrees[mature]->m_iState, TreeInstance::FELLED);
    EXPECT_FLOAT_EQ(site->m_vPos.x, 300.0f);
    EXPECT_EQ(forestry->m_pLogSite, nullptr) << "a birch gives one log";
    EXPECT_TRUE(forestry->m_aIdleWorkers.isEmpty());
    ASSERT_TRUE(a->getTask() && b->getTask());
    // The plans differ from their first step: the worker who waited first fells at the entrance,
    // while the other is sent to the far node to carry.
    const ai::action* fell = a->getTask()->front();
    EXPECT_EQ(fell->m_iKind, ai::action::FELL_TREE);
    EXPECT_EQ(fell->m_pNode, site->m_pEntrance);
    EXPECT_EQ(fell->_pEnt, site);
    const ai::action* wait = b->getTask()->front();
    EXPECT_EQ(wait->m_iKind, ai::action::CARRY_LOG);
    EXPECT_EQ(wait->m_pNode, site->m_pFarNode);
    EXPECT_EQ(productsOf(*a->getTask()), (std::vector<std::pair<int, float>>{{resource::LOGS, 1}}));
    EXPECT_EQ(a->getTask()->m_iType, ai::PLAN_CARRY_LOG);
}

// pickTree is called directly, without workers. A list entry is used up once picked, so the next
// call moves on to the next source. The young tree and the one on another island show that neither
// age nor island is asked of marked trees.
TEST_F(Forestry, MarkedTreesAreFelledFirstWhateverTheirAge)
{
    tree(vec3(50, 0, 0));
    const int young = tree(vec3(900, 0, 0), BIRCH, 10.0f);
    const int manual = tree(vec3(800, 0, 0), BIRCH, 10.0f, ISLAND + 1);
    world().m_aManualChopList.push(manual);
    world().m_aChopList.push(young);
    EXPECT_EQ(forestry->pickTree(), young) << "a construction site's tree first";
    EXPECT_EQ(forestry->pickTree(), manual) << "then the player's";
    // Picking alone does not use up a wild tree: the last call of this test gets index 0 again.
    EXPECT_EQ(forestry->pickTree(), 0) << "then the nearest mature tree";
    // Just three trees exist, so index 9999 names none, and pickTree has to go past it without
    // reading m_aTrees there.
    world().m_aChopList.push(9999);
    EXPECT_EQ(forestry->pickTree(), 0) << "a tree the list cannot name is skipped";
}

// A pine opens two linked sites, the second 10 further along x and z. m_pLogSite holds that second
// log until a pair takes it, or until demolition orphans it and a forestry with a waiting worker
// claims it.
TEST_F(Forestry, APineLeavesASecondLogThatAnotherForestryAdoptsOnceThisOneGoes)
{
    const int pine = tree(vec3(300, 0, 200), PINE);
    ent::citizen* a = hire(*forestry);
    ent::citizen* b = hire(*forestry);
    forestry->addIdleWorker(a);
    forestry->addIdleWorker(b);
    forestry->chooseHarvestSite();
    ent::building_tree_harvest* second = forestry->m_pLogSite;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(forestry->m_pFellingSite->m_pLinkedLogSite, second);
    EXPECT_EQ(second->m_iTreeIndex, pine);
    EXPECT_FLOAT_EQ(second->m_vPos.x, 310.0f);
    EXPECT_FLOAT_EQ(second->m_vPos.z, 210.0f);
    merge();
    EXPECT_EQ(planType(forestry->getNextTask(a)), ai::PLAN_WAIT_FOR_LOG_PARTNER) << "the log waits for a pair";

    // Demolition is started twice. This first call must leave the site with its owner, because a
    // still holds the plan from the felling.
    forestry->startDemolish();
    EXPECT_FALSE(second->m_bOrphaned) << "the pair's log is on its way";
    // Dropping a's plan is enough for the next call to let the site go, although b still has his.
    a->setTask(nullptr, false);
    forestry->startDemolish();
    EXPECT_TRUE(second->m_bOrphaned);
    EXPECT_EQ(forestry->m_pLogSite, nullptr);
    building_forestry* other = place(vec3(1000, 0, 0));
    ent::citizen* c = hire(*other);
    // One worker cannot fetch the log, hence false, but his joining the list is enough for this
    // forestry to claim the orphaned site.
    EXPECT_FALSE(other->addIdleWorker(c));
    EXPECT_EQ(other->m_pLogSite, second);
    EXPECT_FALSE(second->m_bOrphaned);
}

TEST_F(Forestry, AWaitingPairFetchesTheSecondLogFromItsNearEnd)
{
    tree(vec3(300, 0, 200), PINE);
    ent::citizen* a = hire(*forestry);
    ent::citizen* b = hire(*forestry);
    forestry->addIdleWorker(a);
    forestry->addIdleWorker(b);
    forestry->chooseHarvestSite();
    merge();
    // Kept in a local because handing the log to a pair sets m_pLogSite to null, and the site's
    // nodes are compared after that.
    ent::building_tree_harvest* second = forestry->m_pLogSite;
    ASSERT_NE(second, nullptr);
    ent::citizen* c = hire(*forestry);
    ent::citizen* d = hire(*forestry);
    EXPECT_FALSE(forestry->addIdleWorker(c));
    EXPECT_TRUE(forestry->addIdleWorker(d));
    forestry->chooseHarvestSite();
    EXPECT_EQ(forestry->m_pLogSite, nullptr);
    ASSERT_TRUE(c->getTask() && d->getTask());
    // The far node lies 40 towards -x of the entrance: nearer the forestry.
    EXPECT_EQ(c->getTask()->front()->m_pNode, second->m_pFarNode);
    EXPECT_EQ(d->getTask()->front()->m_pNode, second->m_pEntrance);
}

// Sites opened during the entity pass join the world only at the next
// tick's merge. A second pair waiting in the same pass must still see the
// pine's second log as pending: forgotten, it would lie in the forest for
// good, and a house whose footprint held the pine would wait on it for ever.
TEST_F(Forestry, ASecondPairInTheSamePassKeepsThePinesSecondLog)
{
    // The pine is about 361 away and the other tree 600, so the first pair opens the pine.
    tree(vec3(300, 0, 200), PINE);
    tree(vec3(-600, 0, 0));
    ent::citizen* a = hire(*forestry);
    ent::citizen* b = hire(*forestry);
    ent::citizen* c = hire(*forestry);
    ent::citizen* d = hire(*forestry);
    // All four are listed before a site is chosen. The call that follows serves one pair, and c
    // and d go on waiting.
    for (ent::citizen* worker : {a, b, c, d}) forestry->addIdleWorker(worker);
    forestry->chooseHarvestSite();
    ent::building_tree_harvest* second = forestry->m_pLogSite;
    ASSERT_NE(second, nullptr);
    // With the site already merged, the test would pass without reaching the case it is for.
    ASSERT_TRUE(world().m_aNewEnts.contains(second)) << "not merged yet";
    // d is on the list already, so he is not added again; true shows that c and d still count as a
    // pair.
    ASSERT_TRUE(forestry->addIdleWorker(d));
    forestry->chooseHarvestSite();
    ASSERT_TRUE(c->getTask() && d->getTask());
    EXPECT_EQ(c->getTask()->front()->_pEnt, second) << "the pair goes for the pending log";
    EXPECT_EQ(d->getTask()->front()->_pEnt, second);
    EXPECT_EQ(world().m_aTrees[1]->m_iState, TreeInstance::WILD) << "no other tree is opened meanwhile";
}

// References are dropped in two ways: fireWorker takes a worker off the list at once, and
// removeTrash clears the list entry and m_pLogSite when the entities themselves are freed.
TEST_F(Forestry, LeavingWorkersLeaveTheWaitingListAndAFreedLogSiteIsForgotten)
{
    ent::citizen* a = hire(*forestry);
    ent::citizen* b = hire(*forestry);
    forestry->addIdleWorker(a);
    forestry->addIdleWorker(b);
    forestry->fireWorker(a);
    EXPECT_EQ(forestry->m_aIdleWorkers.size(), 1);
    EXPECT_EQ(forestry->m_aIdleWorkers[0], b);

    tree(vec3(300, 0, 200), PINE);
    ent::citizen* c = hire(*forestry);
    // b is still listed, so c completes the pair, and d later waits alone.
    forestry->addIdleWorker(c);
    forestry->chooseHarvestSite();
    merge();
    ent::building_tree_harvest* second = forestry->m_pLogSite;
    ASSERT_NE(second, nullptr);
    ent::citizen* d = hire(*forestry);
    forestry->addIdleWorker(d);
    second->m_bTrash = true;
    d->m_bTrash = true;
    world().removeTrash();
    EXPECT_EQ(forestry->m_pLogSite, nullptr);
    EXPECT_TRUE(forestry->m_aIdleWorkers.isEmpty()) << "a freed worker is never handed a log";
}

// No firewood is stocked here, so hiring one worker is what turns selling on, and the box is
// filled by the next update() rather than by the hiring.
TEST_F(Forestry, SellsFirewoodWhileStaffedAndListsItAboveTheRoof)
{
    uiInfoBoxResources box;
    forestry->m_pExtraInfoBox = &box;
    world().m_flMarketPriceFactor = 2.0f;
    EXPECT_FALSE(forestry->sellsResource(resource::FIREWOOD));
    forestry->update();
    EXPECT_TRUE(box.m_aResources.isEmpty());
    hire(*forestry);
    EXPECT_TRUE(forestry->sellsResource(resource::FIREWOOD));
    EXPECT_FALSE(forestry->sellsResource(resource::WOOD));
    EXPECT_FLOAT_EQ(forestry->getPrice(resource::FIREWOOD), 0.02f);
    EXPECT_FLOAT_EQ(forestry->getPrice(resource::WOOD), 0.0f);
    forestry->update();
    ASSERT_EQ(box.m_aResources.size(), 1);
    EXPECT_EQ(box.m_aResources[0], resource::FIREWOOD);
    // box is a local and the forestry outlives it in the fixture, so the pointer is taken back
    // before box is destroyed.
    forestry->m_pExtraInfoBox = nullptr;
}

// Trees under the ghost raise the flag only while no forestry is ACTIVE; one still under
// construction does not lift the rule.
TEST_F(Forestry, TheFirstForestryMayNotStandOnTrees)
{
    gpPlacement->m_iGhostTreeCount = 2;
    auto* ghost = new building_forestry();
    w.hw.spawn(ghost);
    for (int32_t standing : {building::CONSTRUCTION, building::ACTIVE}) {
        forestry->m_eState = standing;
        placementFlags flags;
        ghost->checkPlacement(flags);
        EXPECT_EQ(flags[placementFlags::FORESTRY_ON_TREES], standing != building::ACTIVE) << standing;
    }
    // gpPlacement is global, so a count of 2 left here would reach later tests.
    gpPlacement->m_iGhostTreeCount = 0;
    // With no working forestry again, the clear flag below can come only from the tree count of 0.
    forestry->m_eState = building::CONSTRUCTION;
    placementFlags clear;
    ghost->checkPlacement(clear);
    EXPECT_FALSE(clear[placementFlags::FORESTRY_ON_TREES]);
}

// A log in store stops startDemolish itself, not just the question put to canDemolish, so calling
// it directly leaves the building ACTIVE.
TEST_F(Forestry, IsNotPulledDownWhileLogsRemain)
{
    setStock(*forestry, 1, 0, 0);
    wstr reason;
    EXPECT_FALSE(forestry->canDemolish(reason));
    EXPECT_EQ(wideToUtf8(reason), str("Need to process all logs first"));
    forestry->startDemolish();
    EXPECT_FALSE(forestry->m_bDemolishing);
    EXPECT_EQ(forestry->m_eState, building::ACTIVE);
    setStock(*forestry, 0, 0, 0);
    wstr none;
    EXPECT_TRUE(forestry->canDemolish(none));
}

// With these limits at 1, a single unit fills a product, and bark's starting limit of 0 leaves
// none to peel. A marked tree or a product below its limit must empty the text.
TEST_F(Forestry, SaysAllWorkIsDoneOnlyWhenNothingIsLeft)
{
    hire(*forestry);
    hire(*forestry);
    setLimit(*forestry, resource::LOGS, 1);
    setLimit(*forestry, resource::WOOD, 1);
    setLimit(*forestry, resource::FIREWOOD, 1);
    setStock(*forestry, 1, 1, 1);
    EXPECT_EQ(wideToUtf8(forestry->getStatusText()), str("All work is done. Nothing to do now"));
    world().m_aManualChopList.push(tree(vec3(400, 0, 0)));
    EXPECT_TRUE(forestry->getStatusText().isEmpty());
    world().m_aManualChopList.clear();
    // Wood at 0 of 1 with a log in store leaves sawing to do.
    setStock(*forestry, 1, 0, 1);
    EXPECT_TRUE(forestry->getStatusText().isEmpty());
}

} // namespace

/*
 * Follows a building site from its list of missing material, through supply trips and build steps,
 * to the finished building. The tests build sites from stage descriptions, call
 * rebuildNeededResources and then ask for needs, open steps or tasks. The needs are a stored list,
 * so the rebuild has to come after a change of stock and before a supply task that should see it.
 * Supply plans set loads aside and reserve carts as soon as they are made, and hold them while the
 * plan lives. The last test runs the whole chain with one builder and checks the order of the
 * steps and the material spent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/log.h"
#include "ent/nav_wall.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::building;
using ent::resource;

constexpr resource::type WOOD = resource::WOOD;
constexpr resource::type CLAY = resource::CLAY;
constexpr resource::type NAIL = resource::NAIL;
constexpr resource::type NONE = resource::NONE;

// Turns the site's needs into plain pairs and keeps their order, because the order of the portions
// is part of what is checked.
std::vector<std::pair<resource::type, float>> portions(const building& b)
{
    std::vector<std::pair<resource::type, float>> out;
    for (const resource& r : b.m_aNeededResources) out.emplace_back(r.m_eType, r.m_flAmount);
    return out;
}

using portionList = std::vector<std::pair<resource::type, float>>;

// Wood goes in portions of at most 1000, a cart load, gathered across steps. In the first case 600
// + 300 + 300 = 1200 gives 1000 and 200. Nails are 2 for 100 wood, so 24 for the total, and they
// stand right behind the first wood portion.
TEST(BuildingConstruction, NeedsComeInCartLoadPortionsWithTheirCompanionsLessWhatIsOnSite)
{
    struct needCase {
        const char* name;
        std::vector<stageSpec> stages;
        std::vector<resource> stock;
        portionList expected;
    };
    // clang-format off
    const needCase cases[] = {
        {"steps fill cart loads", {{WOOD, 600}, {WOOD, 300}, {WOOD, 300}}, {},
         {{WOOD, 1000}, {NAIL, 24}, {WOOD, 200}}},
        {"stock set aside for a carrier is not on site", {{WOOD, 1000}, {WOOD, 200}},
         {{WOOD, 200, false, false}, {WOOD, 50, true, false}, {NAIL, 24, false, false}},
         {{WOOD, 800}, {WOOD, 200}}},
        {"deliveries on their way count", {{CLAY, 100}}, {{CLAY, 60, false, true}}, {{CLAY, 40}}},
        {"covered portions go", {{CLAY, 100}, {resource::THATCH, 30}},
         {{CLAY, 70, false, false}, {CLAY, 30, false, false}}, {{resource::THATCH, 30}}},
        {"bricks need lime", {{resource::BRICK, 100}}, {}, {{resource::BRICK, 100}, {resource::LIME, 2}}},
        {"work steps need nothing", {{NONE, 0}}, {}, {}},
    };
    // clang-format on
    for (const needCase& c : cases) {
        SCOPED_TRACE(c.name);
        constructionWorld w;
        testSite* s = w.site({c.stages});
        // The records go straight into the list so that their flags stay as written: the first
        // marks stock set aside for a carrier, the second a delivery on its way. In the second
        // case 1200 - 200 = 1000 wood is missing, as the 50 set aside do not count, and the stock
        // comes off the first portion, leaving 800 and 200.
        for (const resource& r : c.stock) s->m_aResources.push(r);
        s->rebuildNeededResources();
        const portionList got = portions(*s);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 0.001) << i;
        }
    }

    constructionWorld w;
    // Thatch comes after stone in the steps but before it in the totals, so the totals follow an
    // order of their own and not that of the steps. Nails appear although no step names them.
    testSite* s = w.site({{{WOOD, 600}, {CLAY, 10}, {resource::STONE, 5}, {resource::THATCH, 7}}});
    s->rebuildNeededResources();
    const chunk_array<resource> totals = s->getNeededResources();
    ASSERT_EQ(totals.size(), 5);
    const resource::type order[] = {WOOD, NAIL, CLAY, resource::THATCH, resource::STONE};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(totals[i].m_eType, order[i]);

    s->m_bDemolishing = true;
    s->rebuildNeededResources();
    EXPECT_TRUE(s->m_aNeededResources.isEmpty()) << "a demolition site needs nothing";
}

TEST(BuildingConstruction, OnlyMaterialTheTownHasCountsAsDeliverableAndIdleCartsCapIt)
{
    constructionWorld w;
    // The clay need is below one unit on purpose: rounded down, it would vanish and the site would
    // never get its last bit.
    testSite* s = w.site({{{CLAY, 0.4f}, {WOOD, 10}}});
    s->rebuildNeededResources();
    EXPECT_EQ(s->getDeliverableNeeds(false), 0) << "no one in town has clay or wood";
    w.supplier(CLAY, 5);
    EXPECT_EQ(s->getDeliverableNeeds(false), 1) << "0.4 units still make one";
    EXPECT_EQ(s->getDeliverableNeeds(true), 1) << "no cart at all counts as every cart busy";

    testSite* four = w.site({{{CLAY, 4}}});
    four->rebuildNeededResources();
    // With no idle cart there is no cap at all, so the full 4 are returned. Otherwise a town whose
    // carts are all out could deliver nothing on foot.
    w.cart(3);
    w.cart(3);
    EXPECT_EQ(four->getDeliverableNeeds(true), 4) << "every cart busy";
    w.cart(0);
    w.cart(0);
    // This cart is reserved and does not count as idle, so the cap comes from the two carts before
    // it.
    w.cart(1);
    EXPECT_EQ(four->getDeliverableNeeds(true), 2) << "no more than the idle carts";
    w.cart(0)->m_bResident = true;
    EXPECT_EQ(four->getDeliverableNeeds(true), 2) << "a cart shed's cart is not the town's";
}

// Stock is used up as the steps are counted. In the first case 100 wood and 2 nails cover one wood
// step; the other finds nothing left, and the step without material brings the count to 2. An
// ordering step holds back what follows until it is built, and it also waits for the steps before
// it.
TEST(BuildingConstruction, OpenStepsCountWhatBuildersCouldStartNow)
{
    struct openCase {
        const char* name;
        std::vector<stageSpec> stages;
        std::vector<int32_t> states;
        std::vector<resource> stock;
        bool trees;
        bool demolishing;
        int expected;
    };
    const resource wood{WOOD, 100, false, false};
    const resource nails{NAIL, 2, false, false};
    // clang-format off
    const openCase cases[] = {
        {"material on site for one of two", {{WOOD, 100}, {WOOD, 100}, {NONE, 0}}, {}, {wood, nails}, false, false, 2},
        {"wood without nails", {{WOOD, 100}}, {}, {wood}, false, false, 0},
        {"an unbuilt ordering step stops the count after it", {{NONE, 0, true}, {NONE, 0}}, {}, {}, false, false, 1},
        {"a blocked step before an ordering step", {{WOOD, 100}, {NONE, 0, true}, {NONE, 0}}, {0, 2, 0}, {}, false,
         false, 0},
        {"trees still to fell", {{NONE, 0}}, {}, {}, true, false, 0},
        {"every step started", {{NONE, 0}, {NONE, 0}}, {4, 1}, {}, false, false, 0},
        {"a demolition site counts what stands", {{NONE, 0}, {NONE, 0}, {NONE, 0}, {NONE, 0}}, {2, 1, 3, 0}, {}, false,
         true, 2},
    };
    // clang-format on
    for (const openCase& c : cases) {
        SCOPED_TRACE(c.name);
        constructionWorld w;
        testSite* s = w.site({c.stages});
        // A shorter list of states leaves the remaining steps as the site made them. An empty list
        // leaves them all untouched.
        for (size_t i = 0; i < c.states.size(); ++i) s->m_aParts[0]->m_aBuildSteps[int32_t(i)].m_iState = c.states[i];
        for (const resource& r : c.stock) s->m_aResources.push(r);
        if (c.trees) s->m_aTreesToRemove.push(3);
        s->m_bDemolishing = c.demolishing;
        EXPECT_EQ(s->countOpenBuildSteps(), c.expected);
    }
}

// Deliveries of nails come in shares of wood, and their float sums can end a
// crumb short. A shortfall too small for the site to ask for must not be big
// enough to hold the step back, or the site waits for good.
TEST(BuildingConstruction, AStepShortOfOnlyACrumbTheSiteNoLongerAsksForIsBuilt)
{
    constructionWorld w;
    testSite* s = w.site({{{WOOD, 100}}});
    s->m_aResources.push(resource{WOOD, 100, false, false});
    // 100 wood needs 2 nails and 1.9991 are here. The limit for asking and the limit for building
    // must agree on this gap of 0.0009; if the building one were stricter, the step would stay
    // blocked while nothing was on order.
    s->m_aResources.push(resource{NAIL, 2.0f - 0.0009f, false, false});
    s->rebuildNeededResources();
    EXPECT_TRUE(s->getNeededResources().isEmpty()) << "the site still asks for the crumb";
    EXPECT_EQ(s->countOpenBuildSteps(), 1);
    EXPECT_NE(s->getNextTask(nullptr), nullptr) << "no builder is given the step";
}

TEST(BuildingConstruction, ProgressCountsStandingStepsAndRemovedOnesOnADemolitionSite)
{
    constructionWorld w;
    std::vector<stageSpec> ten(10);
    testSite* s = w.site({ten});
    for (int i = 0; i < 4; ++i) s->m_aParts[0]->m_aBuildSteps[i].m_iState = buildStep::BUILT;
    // A step that is still rising does not count as standing, so the result is 4 of 10 and not 5.
    s->m_aParts[0]->m_aBuildSteps[4].m_iState = buildStep::RISING;
    EXPECT_FLOAT_EQ(s->getConstructionProgress(), 0.4f);
    s->m_bDemolishing = true;
    for (int i = 0; i < 10; ++i)
        s->m_aParts[0]->m_aBuildSteps[i].m_iState = i < 3 ? buildStep::NOT_BUILT : buildStep::BUILT;
    EXPECT_FLOAT_EQ(s->getConstructionProgress(), 0.7f);
    s->m_eState = building::CLEARING_TREES;
    EXPECT_EQ(s->getConstructionProgress(), 0.0f);
    // Three steps are still unbuilt and the demolition flag is still set, yet an active building
    // reports 1. The state is looked at before the steps.
    s->m_eState = building::ACTIVE;
    EXPECT_EQ(s->getConstructionProgress(), 1.0f);
    testSite* empty = w.building<testSite>(building::CONSTRUCTION);
    // Zero of zero steps counts as finished, so no division by the step count may happen here.
    EXPECT_EQ(empty->getConstructionProgress(), 1.0f) << "a site without steps";
}

// A step joins an existing node when it lies less than 16 from the step that node was made for:
// 15.9 shares, 16 does not. The third step is 0.1 from the second and still gets its own node,
// because the second only borrowed the first one's. Sharing also works across parts, so five steps
// need three nodes.
TEST(BuildingConstruction, CloseStepsShareABuilderNodeAndEveryStepIsCounted)
{
    constructionWorld w;
    testSite* s = w.site({{{NONE, 0, false, 0, vec3(0, 0, 0)},
                           {NONE, 0, false, 0, vec3(15.9f, 0, 0)},
                           {NONE, 0, false, 0, vec3(16, 0, 0)},
                           {NONE, 0, false, 0, vec3(0, 0, 16)}},
                          {{NONE, 0, false, 0, vec3(0, 0, 5)}}});
    EXPECT_EQ(s->m_iBuildStepCount, 5);
    ASSERT_EQ(s->m_aBuildNodes.size(), 3);
    const chunk_array<buildStep>& steps = s->m_aParts[0]->m_aBuildSteps;
    EXPECT_EQ(steps[0].m_pBuilderNode, steps[1].m_pBuilderNode);
    EXPECT_NE(steps[0].m_pBuilderNode, steps[2].m_pBuilderNode);
    EXPECT_NE(steps[0].m_pBuilderNode, steps[3].m_pBuilderNode);
    EXPECT_EQ(s->m_aParts[1]->m_aBuildSteps[0].m_pBuilderNode, steps[0].m_pBuilderNode);
    const NavNode* node = steps[0].m_pBuilderNode;
    // The node is shifted by 5 in x and z from the first step, which lies at the origin.
    EXPECT_EQ(node->vPos, vec3(5, 0, 5)) << "the builder stands beside the stage";
    EXPECT_TRUE(node->bManualLinks && node->bBuildingNode && !node->bWater);
}

TEST(BuildingConstruction, StartingConstructionChoosesSiteAppearanceOrTreeClearing)
{
    constructionWorld w;
    // Makes a ghost with two parts, where a build model of -1 means the part has none, and starts
    // its construction at once. The building comes back already in the state that the start chose.
    auto placed = [&](bool noConstruction, int firstBuildModel, int secondBuildModel, bool trees) {
        testSite* b = w.building<testSite>(building::PLACING);
        b->m_bNoConstruction = noConstruction;
        for (int buildModel : {firstBuildModel, secondBuildModel})
            b->m_aParts.push(new buildingPart(0, buildModel, 1, vec3(), 0.0f, -1));
        if (trees) b->m_aTreesToRemove.push(12);
        b->startConstruction();
        return b;
    };
    // The two steps are 40 apart, too far to share a builder node, so a site with this model has
    // two nodes.
    const int stages = w.addModel("two.build", {{NONE, 0}, {NONE, 0, false, 0, vec3(40, 0, 0)}});
    const auto& projects = w.hw.world().m_aProjects;

    testSite* site = placed(false, stages, -1, false);
    EXPECT_EQ(site->m_eState, building::CONSTRUCTION);
    EXPECT_TRUE(projects.contains(site));
    EXPECT_EQ(site->m_iBuildStepCount, 2);
    EXPECT_EQ(site->m_aBuildNodes.size(), 2);

    testSite* second = placed(false, -1, stages, false);
    EXPECT_TRUE(projects.contains(second)) << "the second part's build model is enough";

    testSite* late = placed(false, -1, -1, false);
    late->m_aParts.push(new buildingPart(0, stages, 1, vec3(), 0.0f, -1));
    // The helper has already started this building once, so it is put back to PLACING before the
    // second start, now with a third part that has steps. The state becomes CONSTRUCTION, but the
    // building is not listed as a project.
    late->m_eState = building::PLACING;
    late->startConstruction();
    EXPECT_EQ(late->m_eState, building::CONSTRUCTION);
    EXPECT_FALSE(projects.contains(late)) << "only the first two parts count";
    EXPECT_TRUE(late->m_aBuildNodes.isEmpty());

    testSite* appears = placed(true, -1, -1, false);
    EXPECT_EQ(appears->m_eState, building::APPEAR);
    EXPECT_EQ(appears->m_flFade, 1.0f) << "nothing to build up: shown at once";
    // With a build model there is something to fade in, so the value starts at 0 rather than 1.
    EXPECT_EQ(placed(true, stages, -1, false)->m_flFade, 0.0f);

    testSite* trees = placed(true, -1, -1, true);
    EXPECT_EQ(trees->m_eState, building::CLEARING_TREES);
    EXPECT_TRUE(projects.contains(trees));
    // Emptying the list stands in for felling the trees. The next update notices it and starts the
    // construction again, which this time passes on to APPEAR.
    trees->m_aTreesToRemove.clear();
    trees->update();
    EXPECT_EQ(trees->m_eState, building::APPEAR) << "once the trees are felled it starts again";
    // The building was listed when the clearing began and starts a second time afterwards.
    // contains cannot tell one entry from two, so the entries are counted.
    int listed = 0;
    for (ent::base* p : projects) listed += p == trees;
    EXPECT_EQ(listed, 1);
}

TEST(BuildingConstruction, StepCodesNamingNoStepChangeNothingAndAreReported)
{
    constructionWorld w;
    testSite* s = w.site({{{NONE, 0}, {NONE, 0}}});
    // Completing a step sets it to RISING, not BUILT. It needs time to rise before it counts as
    // standing.
    s->completeBuildStep(0, 1);
    EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[1].m_iState, buildStep::RISING);
    gbVerbose = true;
    testing::internal::CaptureStdout();
    // The pairs cover one past the last step, a part that does not exist, negative numbers on
    // either side and numbers far out of range. Both the completing and the removing call have to
    // check before they index.
    for (auto [part, step] : {std::pair{0, 2}, {1, 0}, {-1, 0}, {0, -1}, {999, 999}}) {
        s->completeBuildStep(part, step);
        s->removeBuildStep(part, step);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // gbVerbose is global, so it is switched off again before the checks to keep later tests
    // quiet.
    gbVerbose = false;
    EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::NOT_BUILT);
    EXPECT_NE(log.find("WARNING: test_site: a finished work step names build step 2 of part 0"), std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING: test_site: a removal step names build step 999 of part 999"), std::string::npos)
        << log;
}

// Finishing a building removes the walls marked as group walls and the fence runs that another
// standing building already has. Two runs are the same when their end points match in either
// direction. A building still being placed does not count, so the run it has in common with the
// site stays.
TEST(BuildingConstruction, AFinishedBuildingDropsTemporaryWallsAndFenceRunsItShares)
{
    constructionWorld w;
    testSite* s = w.site({{{NONE, 0}}});
    NavWall* temporary = w.hw.addWall(vec3(0, 0, 0), vec3(10, 0, 0));
    temporary->bGroupWall = true;
    NavWall* kept = w.hw.addWall(vec3(0, 0, 5), vec3(10, 0, 5));
    s->m_aWalls.push(temporary);
    s->m_aWalls.push(kept);
    fence_section run;
    run.m_vStart = vec3(0, 0, 0);
    run.m_vEnd = vec3(10, 0, 0);
    fence_section own = run;
    own.m_vEnd = vec3(0, 0, 10);
    fence_section reversed = run;
    reversed.m_vStart = vec3(20, 0, 0);
    reversed.m_vEnd = vec3(20, 0, 20);
    s->m_aFenceSections.push(run);
    s->m_aFenceSections.push(reversed);
    s->m_aFenceSections.push(own);
    testSite* neighbour = w.building<testSite>(building::ACTIVE);
    neighbour->m_aFenceSections.push(run);
    // The site already has its copy of this run. Swapping the ends now gives the neighbour the
    // same run drawn the other way round.
    std::swap(reversed.m_vStart, reversed.m_vEnd);
    neighbour->m_aFenceSections.push(reversed);
    testSite* ghost = w.building<testSite>(building::PLACING);
    ghost->m_aFenceSections.push(own);
    recordingFrontEnd frontEnd;
    // The recording front end replaces the real one for this scope, so that calls to the panel can
    // be counted.
    scopedSeam<frontEndSeam> useFrontEnd(w.hw.world().m_seams, frontEnd);
    w.hw.world().m_pSelected = s;
    // Requests queued while the scene was set up are dropped here, so the loop below counts just
    // those made by onConstructionFinished.
    releaseQueuedRequests(w.hw.world());

    s->m_eState = building::ACTIVE;
    s->onConstructionFinished();
    int wallDeletes = 0;
    // Requests without a list of walls to delete are of other kinds and are passed over.
    for (const NavRequest& r : w.hw.world().m_qNavRequests)
        if (r.m_pWallsDelete) {
            ++wallDeletes;
            ASSERT_EQ(r.m_pWallsDelete->size(), 1);
            EXPECT_EQ((*r.m_pWallsDelete)[0], temporary);
        }
    EXPECT_EQ(wallDeletes, 1) << "the temporary walls go in one request";
    EXPECT_TRUE(s->m_aWalls.contains(kept));
    EXPECT_FALSE(s->m_aWalls.contains(temporary));
    ASSERT_EQ(s->m_aFenceSections.size(), 1) << "runs shared either way round stay the neighbour's";
    EXPECT_EQ(s->m_aFenceSections[0].m_vEnd, vec3(0, 0, 10)) << "a ghost being placed shares nothing";
    EXPECT_EQ(frontEnd.m_iSelectionChanges, 1) << "the panel of the selected site follows";
    EXPECT_EQ(std::count(frontEnd.m_aCalls.begin(), frontEnd.m_aCalls.end(), "showBuildingPanel"), 1);
}

TEST(BuildingConstruction, HandSupplyBringsOneLoadFromTheNearestSupplierDiggingAtAClayPit)
{
    constructionWorld w;
    testSite* s = w.site({{{CLAY, 300}, {resource::THATCH, 30}}});
    s->rebuildNeededResources();
    std::shared_ptr<ai::task> plan;
    // The task comes back through the first argument. It stays null when no supplier is found,
    // although the site has needs.
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    EXPECT_FALSE(plan) << "no supplier in town";

    testSite* far = w.supplier(CLAY, 500, vec3(900, 0, 0));
    // The pit is nearer than the other supplier but holds just 20. Distance decides, so the
    // carrier goes there for a small load instead of fetching a full one from farther off.
    testSite* pit = w.supplier(CLAY, 20, vec3(100, 0, 0));
    // The type name alone adds the digging step in front of the transfer.
    pit->m_sTypeName = "building_clay_pit";
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 3);
    using A = ai::action;
    EXPECT_EQ(kinds(*plan), (std::vector<int>{A::DIG_CLAY, A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE}));
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, pit);
    EXPECT_EQ(plan->m_aActions[1]->_pEnt, pit);
    EXPECT_FLOAT_EQ(plan->m_aActions[1]->m_flAmount, -20.0f) << "no more than the pit holds";
    EXPECT_EQ(plan->m_aActions[2]->_pEnt, s);
    EXPECT_EQ(plan->m_aActions[2]->m_iHeldModel, resource::getCarryModel(CLAY));
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, false, false), 0.0f) << "the load is set aside";
    EXPECT_FLOAT_EQ(s->getResourceAmount(CLAY, false, true), 20.0f) << "and announced";

    // This copy keeps the first plan alive when plan is overwritten below. Its 20 stay set aside,
    // so the pit remains empty and the next trip has to go to the far supplier.
    const std::shared_ptr<ai::task> underway = plan;
    s->rebuildNeededResources();
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_aActions[0]->m_iKind, A::TRANSFER_RESOURCE) << "no digging elsewhere";
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, far);
    // One carry load: the site still misses 300 - 20 = 280 and the supplier has 500, so the
    // carrier's own limit of 100 decides.
    EXPECT_FLOAT_EQ(plan->m_aActions[0]->m_flAmount, -resource::getCarryAmount(CLAY));

    s->m_bDemolishing = true;
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    // The plan from the call before was still in the variable, so the site has to clear it and not
    // just leave it alone.
    EXPECT_FALSE(plan);
}

TEST(BuildingConstruction, AnIdleCartFetchesACartLoadAndOnlyBusyCartsSendCarriersOnFoot)
{
    constructionWorld w;
    testSite* s = w.site({{{CLAY, 150}, {CLAY, 150}}});
    testSite* pit = w.supplier(CLAY, 250);
    s->rebuildNeededResources();
    testCart* reserved = w.cart(1);
    std::shared_ptr<ai::task> plan;
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    EXPECT_FALSE(plan) << "a cart that is only reserved may soon be free: no one goes on foot";

    // State 3 is a cart in use, unlike state 1, which is a cart merely reserved. Just this change
    // lets a carrier go on foot.
    reserved->m_eState = 3;
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    ASSERT_TRUE(plan) << "every cart busy: on foot";
    EXPECT_EQ(plan->m_aActions[0]->m_iKind, ai::action::TRANSFER_RESOURCE);
    // Dropping the plan returns its load to the pit. Without this the cart would not find the full
    // 250, and the 50 checked at the end would be wrong.
    plan.reset();

    testCart* idle = w.cart(0);
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 3);
    EXPECT_EQ(idle->m_eState, 1) << "reserved the moment the task is built";
    using A = ai::action;
    const std::vector<int> k = kinds(*plan);
    EXPECT_EQ(k.front(), A::TAKE_CART);
    EXPECT_EQ(plan->m_aActions[0]->m_pNode, idle->m_pHomeNode);
    // The last two steps belong together in this order: the carter first asks for another delivery
    // and returns the cart only when there is none.
    EXPECT_EQ(k[k.size() - 2], A::NEXT_BUILDER_TASK);
    EXPECT_EQ(k.back(), A::RETURN_CART);
    EXPECT_EQ(plan->m_aActions.last()->m_pNode, idle->m_pHomeNode);
    // The load is the smallest of three amounts: 200 on a cart, 300 needed by the site and 250 in
    // the pit. That leaves 250 - 200 = 50.
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, false, false), 50.0f)
        << "a cart load of 200, no more than the site needs or the pit has";
}

// A carter takes the next delivery at the site's door while he still pulls
// the cart; the chained trip ends the same way, so that when no delivery is
// left the cart goes back to its stand.
TEST(BuildingConstruction, AChainedCartTripBringsTheCartBackToItsStand)
{
    using A = ai::action;
    constructionWorld w;
    // The site needs 400 and the pit has 300, so the first trip takes 200 and the second the last
    // 100. After that nothing can be fetched, and the chain has to end.
    testSite* s = w.site({{{CLAY, 200}, {CLAY, 200}}});
    w.hw.world().m_aProjects.push(s);
    testSite* pit = w.supplier(CLAY, 300);
    testCart* cart = w.cart(0);
    NavNode* stand = cart->m_pHomeNode;
    ent::citizen* carter = w.builder();
    carter->m_bAtWork = true;
    s->rebuildNeededResources();
    std::shared_ptr<ai::task> plan;
    s->getConstructionSupplyTask(plan, carter, nullptr);
    ASSERT_TRUE(plan);
    carter->setTask(plan, true);

    // The chained trip as it was handed over.
    std::vector<int> k;
    NavNode* returnedAt = nullptr;
    // The guard turns a plan that never ends into a failed check instead of a hanging test.
    // Finishing a step can replace the carter's task, so m_pTask is read anew in each round.
    for (int guard = 0; guard < 60 && carter->m_pTask && carter->m_pTask->hasActions(); ++guard) {
        // A task other than the first one means the handover has happened. It is recorded once,
        // before its first step is finished, while its list of steps is still complete. The
        // variable plan keeps the first task alive, so its address cannot be reused by the second.
        if (carter->m_pTask != plan && k.empty()) {
            k = kinds(*carter->m_pTask);
            returnedAt = carter->m_pTask->m_aActions.last()->m_pNode;
        }
        carter->m_pTask->finishAction(carter);
    }
    ASSERT_GE(k.size(), 2u) << "the first trip hands over a second one";
    EXPECT_EQ(std::count(k.begin(), k.end(), A::TAKE_CART), 0) << "he already pulls the cart";
    EXPECT_EQ(k[k.size() - 2], A::NEXT_BUILDER_TASK);
    EXPECT_EQ(k.back(), A::RETURN_CART);
    EXPECT_EQ(returnedAt, stand);
    EXPECT_EQ(cart->m_eState, 0) << "idle at its stand";
    // The cart and the carter point at each other, so both links have to be cleared when the cart
    // is returned.
    EXPECT_EQ(cart->m_pMaster, nullptr);
    EXPECT_EQ(carter->m_pCart, nullptr);
    EXPECT_EQ(cart->m_pHomeNode, stand);
    // Both flags are true, so stock set aside but not yet fetched would show up here as well.
    EXPECT_FLOAT_EQ(pit->getResourceAmount(CLAY, true, true), 0.0f) << "both loads left the pit";
}

// A carter whose cart still carries what the site needs only unloads it,
// and that trip too ends with the next delivery or the cart's return.
TEST(BuildingConstruction, ALoadedCartIsUnloadedAndThenReturned)
{
    using A = ai::action;
    constructionWorld w;
    testSite* s = w.site({{{CLAY, 200}}});
    testCart* cart = w.cart(2);
    // No supplier is in town, so a plan can come only from these 150 on the cart. They do not
    // cover the 200 needed, and the trip is planned all the same.
    cart->ent::base::addResource(CLAY, 150);
    s->rebuildNeededResources();
    std::shared_ptr<ai::task> plan;
    // The third argument is the cart the carter already has with him. This is why the plan must
    // not begin by taking one.
    s->getConstructionSupplyTask(plan, w.builder(), cart);
    ASSERT_TRUE(plan);
    const std::vector<int> k = kinds(*plan);
    EXPECT_EQ(std::count(k.begin(), k.end(), A::TAKE_CART), 0);
    EXPECT_EQ(k[k.size() - 2], A::NEXT_BUILDER_TASK);
    EXPECT_EQ(k.back(), A::RETURN_CART);
    EXPECT_EQ(plan->m_aActions.last()->m_pNode, cart->m_pHomeNode);
}

} // namespace

namespace {

// The agent works the plan off as it would at each step's node, through the
// game's own step completion.
void workOff(ent::citizen* c, const std::shared_ptr<ai::task>& plan)
{
    c->setTask(plan, true);
    // The limit of 50 steps stops a plan that keeps extending itself; the check after the loop
    // then reports it.
    for (int guard = 0; guard < 50 && c->m_pTask && c->m_pTask->hasActions(); ++guard) c->m_pTask->finishAction(c);
    EXPECT_FALSE(c->m_pTask && c->m_pTask->hasActions());
    // The builder has to be free again before the next plan is given to him.
    c->setTask(nullptr, true);
}

TEST(BuildingConstruction, ASiteIsSuppliedAndBuiltStepByStepIntoAWorkingBuilding)
{
    constructionWorld w;
    testSite* supplier = w.supplier(resource::WOOD, 5000);
    // One supplier serves the whole site. Nails and clay are added both as sources and as stock,
    // since w.supplier was given just wood.
    supplier->m_aSources.push(NAIL);
    supplier->m_aSources.push(CLAY);
    supplier->ent::base::addResource(NAIL, 500);
    supplier->ent::base::addResource(CLAY, 5000);
    testSite* s = w.building<testSite>(building::PLACING);
    // The second step is the ordering one, so the third has to wait for it although it needs no
    // material.
    const int walls = w.addModel("house_walls.build", {{CLAY, 150, false, 0, vec3(0, 0, 0)},
                                                       {WOOD, 120, true, 0, vec3(40, 0, 0)},
                                                       {NONE, 0, false, 0, vec3(0, 0, 40)}});
    // The roof is a second part, and it too waits for the ordering step of the first.
    const int roof = w.addModel("house_roof.build", {{WOOD, 300, false, 12, vec3(20, 0, 20)}});
    s->m_aParts.push(new buildingPart(0, walls, 1, vec3(), 0.0f, -1));
    s->m_aParts.push(new buildingPart(0, roof, 1, vec3(), 0.0f, -1));
    s->m_pEntrance = w.hw.addNode(vec3(0, 0, -50));
    s->startConstruction();
    ASSERT_EQ(s->m_eState, building::CONSTRUCTION);
    ent::citizen* builder = w.builder();

    std::vector<int> builtOrder;
    for (int round = 0; round < 200 && s->m_eState != building::ACTIVE; ++round) {
        // The last round may have brought or used material, so the needs are worked out again
        // before a new trip is planned. Otherwise the builder would fetch what is already there.
        s->rebuildNeededResources();
        std::shared_ptr<ai::task> plan;
        s->getConstructionSupplyTask(plan, builder, nullptr);
        if (plan) workOff(builder, plan);
        // No task is a normal answer while material is missing or an earlier step is still rising.
        // The round then just lets time pass.
        if (std::shared_ptr<ai::task> work = s->getNextTask(builder)) {
            // The step codes are read before the plan is worked off, because the plan is used up
            // by that.
            for (const ai::action* a : work->m_aActions)
                if (a->m_iKind == ai::action::COMPLETE_BUILD_STEP) builtOrder.push_back(a->m_iParam);
            workOff(builder, work);
        }
        // Finished steps are only RISING, so game time has to pass before they stand and the
        // building can become active.
        w.hw.tick(1, 0.5);
    }
    EXPECT_EQ(s->m_eState, building::ACTIVE);
    // A code is the part number times 1000 plus the step, so 1000 is step 0 of part 1, the roof.
    EXPECT_EQ(builtOrder, (std::vector<int>{0, 1, 2, 1000})) << "the roof waits for the ordering wall";
    EXPECT_FALSE(w.hw.world().m_aProjects.contains(s));
    EXPECT_TRUE(s->m_aBuildNodes.isEmpty());
    // Deliveries arrive as several float amounts, so a small remainder is allowed for.
    EXPECT_NEAR(s->getResourceAmount(WOOD, true, true), 0.0f, 0.01) << "everything delivered was built in";
    // What the steps built in is the town's spending of the year.
    float spentWood = 0.0f;
    float spentClay = 0.0f;
    for (const resourceStat& r : w.hw.world().m_aSpentStats[0]) {
        spentWood += r.m_eType == WOOD ? r.m_flAmount : 0.0f;
        spentClay += r.m_eType == CLAY ? r.m_flAmount : 0.0f;
    }
    // 120 for the wall and 300 for the roof.
    EXPECT_FLOAT_EQ(spentWood, 420.0f);
    EXPECT_FLOAT_EQ(spentClay, 150.0f);
}

} // namespace

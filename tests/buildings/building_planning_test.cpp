/*
 * Asks a test site for its next task and reads back which build step was chosen, which actions the
 * worker goes through and what changed on the site. Building walks forward through the steps as
 * far as the stock allows, while demolition starts from the last standing step. Planning is not
 * read-only: it marks the step as BUILDING or REMOVING and reserves or announces material, so
 * repeated calls on one site give successive plans. Actions name a step by a single number made of
 * its part and step index.
 */
#include <gtest/gtest.h>

#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

constexpr resource::type WOOD = resource::WOOD;
constexpr resource::type CLAY = resource::CLAY;
constexpr resource::type BRICK = resource::BRICK;
constexpr resource::type NONE = resource::NONE;

struct planCase {
    const char* name;
    // A stageSpec gives the material and amount, then optionally whether it is an ordering step
    // and the height it is built at.
    std::vector<std::vector<stageSpec>> parts;
    std::vector<std::vector<int32_t>> states; // per part, empty for all 0
    std::vector<resource> stock;
    int expectedPart; // -1 for no task
    // Not looked at when expectedPart is -1.
    int expectedStep;
};

TEST(BuildingPlanning, BuildersGetStepsInOrderSkippingMissingMaterialUpToAnOrderingStep)
{
    const resource wood{WOOD, 100, false, false};
    // 100 of wood takes 2 nails, so this is just enough for one wood step; without it the wood
    // counts as missing.
    const resource nails{resource::NAIL, 2, false, false};
    const resource clay{CLAY, 50, false, false};
    // {NONE, 0} is bare work that needs no material, so step 2 is what remains when neither wood
    // nor clay can be used. Two records of 60 wood lead there too: together they hold 120, but
    // neither covers 100 alone.
    const std::vector<stageSpec> woodClayWork{{WOOD, 100}, {CLAY, 50}, {NONE, 0}};
    // clang-format off
    const planCase cases[] = {
        {"everything on site: the first step", {woodClayWork}, {}, {wood, nails, clay}, 0, 0},
        {"no wood: the clay step after it", {woodClayWork}, {}, {clay}, 0, 1},
        {"wood without its nails is missing", {woodClayWork}, {}, {wood, clay}, 0, 1},
        {"records are not summed", {woodClayWork}, {}, {{WOOD, 60, false, false}, {WOOD, 60, false, false}, nails},
         0, 2},
        {"reserved and incoming stock is not on site",
         {woodClayWork}, {}, {{WOOD, 100, true, false}, {WOOD, 100, false, true}, nails}, 0, 2},
        {"a missing ordering step holds the rest of its part",
         {{{WOOD, 100, true}, {CLAY, 50}}, {{CLAY, 50}}}, {}, {clay}, 1, 0},
        {"a standing ordering step after a skipped one stops the walk",
         {{{WOOD, 100}, {CLAY, 50, true}, {CLAY, 50}}}, {{0, 2, 0}}, {clay}, -1, 0},
        {"a standing ordering step without a skip is passed",
         {{{WOOD, 100}, {CLAY, 50, true}, {CLAY, 50}}}, {{2, 2, 0}}, {clay}, 0, 2},
        {"work steps need nothing", {{{NONE, 0}}}, {}, {}, 0, 0},
        {"every step taken or standing", {woodClayWork}, {{4, 2, 1}}, {wood, nails, clay}, -1, 0},
    };
    // clang-format on
    for (const planCase& c : cases) {
        SCOPED_TRACE(c.name);
        constructionWorld w;
        testSite* s = nullptr;
        // Cases have one or two parts; a third would be ignored here.
        if (c.parts.size() == 1)
            s = w.site({c.parts[0]});
        else
            s = w.site({c.parts[0], c.parts[1]});
        // States are written before planning. With 0, 2, 0 and no wood, step 0 is skipped and the
        // standing ordering step 1 then ends the walk, so step 2 is not offered although its clay
        // is there. With 2, 2, 0 nothing was skipped and step 2 is taken.
        for (size_t p = 0; p < c.states.size(); ++p)
            for (size_t i = 0; i < c.states[p].size(); ++i) s->m_aParts[p]->m_aBuildSteps[i].m_iState = c.states[p][i];
        // Pushed as records directly, so split, reserved and incoming ones reach the planner as
        // the case wrote them.
        for (const resource& r : c.stock) s->m_aResources.push(r);
        std::shared_ptr<ai::task> plan = s->getNextTask(w.builder());
        if (c.expectedPart < 0) {
            EXPECT_FALSE(plan);
            continue;
        }
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, 1);
        // Part 1, step 0 becomes 1000, and part 0, step 2 becomes 2.
        const int code = c.expectedPart * 1000 + c.expectedStep;
        // Without this flag a plan that lacks the completing action would pass the loop unnoticed.
        bool found = false;
        for (const ai::action* a : plan->m_aActions)
            if (a->m_iKind == ai::action::COMPLETE_BUILD_STEP) {
                EXPECT_EQ(a->m_iParam, code);
                EXPECT_EQ(a->m_pSecondEnt, s);
                found = true;
            }
        EXPECT_TRUE(found);
        // The step is claimed when the plan is made, not when the builder arrives, which keeps a
        // second builder from being given the same one.
        EXPECT_EQ(s->m_aParts[c.expectedPart]->m_aBuildSteps[c.expectedStep].m_iState, buildStep::BUILDING);
    }
}

TEST(BuildingPlanning, ABuilderPlanTakesTheMaterialsAndWorksTheStepWithTheRightTools)
{
    constructionWorld w;
    const int hammer = w.hw.world().m_assets.getModelIndex(str("citizen_tool_hammer.tst2"));
    const int shovel = w.hw.world().m_assets.getModelIndex(str("citizen_tool_shovel.tst2"));
    // Heights 2 and 12 lie on either side of 8, where the hammering posture changes. Each
    // getNextTask call below claims one of these four steps in turn.
    testSite* s = w.site({{{WOOD, 100, false, 2.0f}, {WOOD, 100, false, 12.0f}, {BRICK, 50}, {NONE, 0}}});
    const int buildModel = s->m_aParts[0]->m_iBuildModel;
    // Enough for all four steps: two of 100 wood with 2 nails each, then 50 bricks with their
    // lime. Naming ent::base calls the base version directly, past any override.
    s->ent::base::addResource(WOOD, 200);
    s->ent::base::addResource(resource::NAIL, 4);
    s->ent::base::addResource(BRICK, 50);
    s->ent::base::addResource(resource::LIME, 1);
    ent::citizen* c = w.builder();
    using A = ai::action;

    std::shared_ptr<ai::task> low = s->getNextTask(c);
    ASSERT_TRUE(low);
    EXPECT_EQ(kinds(*low),
              (std::vector<int>{A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE, A::COMPLETE_BUILD_STEP, A::HAMMER_SOUND,
                                A::ANIMATE_HAMMER_KNEEL, A::WALK_AND_WAIT, A::ANIMATE_STAND}));
    const auto& a = low->m_aActions;
    EXPECT_EQ(a[0]->m_pNode, s->m_pWoodNode);
    // A negative amount takes material from the site; the returns in the demolition test are
    // positive.
    EXPECT_EQ(a[0]->m_flAmount, -100.0f);
    EXPECT_EQ(a[0]->m_flWait, 0.5f);
    EXPECT_EQ(a[0]->m_iStatMode, A::STAT_SPENT);
    EXPECT_EQ(a[1]->m_iResource, resource::NAIL);
    EXPECT_FLOAT_EQ(a[1]->m_flAmount, -2.0f);
    // Here the held model is a packed number rather than a model index: a build model of 3 would
    // give -3002.
    EXPECT_EQ(a[2]->m_iHeldModel, -2 - 1000 * buildModel);
    EXPECT_EQ(a[5]->m_iHeldModel, hammer);
    EXPECT_EQ(a[6]->m_iHeldModel, hammer);
    EXPECT_TRUE(a[0]->m_bWalkStraight && a[6]->m_bWalkStraight);
    // The second argument counts reserved stock and the third incoming stock, so the difference
    // between the two sums is exactly what is reserved.
    EXPECT_FLOAT_EQ(s->getResourceAmount(WOOD, true, false) - s->getResourceAmount(WOOD, false, false), 100.0f)
        << "the wood is set aside for the builder";

    // The first step is now BUILDING, so this call reaches the second wood step, at height 12.
    std::shared_ptr<ai::task> high = s->getNextTask(c);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->m_aActions[4]->m_iKind, A::ANIMATE_HAMMER) << "from height 8 up the builder stands";

    // A brick-only site has no wood stack: the lime waits beside the bricks.
    s->m_pWoodNode = nullptr;
    std::shared_ptr<ai::task> bricks = s->getNextTask(c);
    ASSERT_TRUE(bricks);
    EXPECT_EQ(kinds(*bricks),
              (std::vector<int>{A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE, A::COMPLETE_BUILD_STEP, A::WALK_AND_WAIT}));
    EXPECT_EQ(bricks->m_aActions[1]->m_iResource, resource::LIME);
    EXPECT_EQ(bricks->m_aActions[1]->m_pNode, s->m_pBrickNode);

    // Only the bare work step is left, so the plan fetches nothing and the builder holds the carry
    // model for NONE.
    std::shared_ptr<ai::task> work = s->getNextTask(c);
    ASSERT_TRUE(work);
    EXPECT_EQ(kinds(*work), (std::vector<int>{A::COMPLETE_BUILD_STEP, A::WALK_AND_WAIT}));
    EXPECT_EQ(work->m_aActions[0]->m_iHeldModel, resource::getCarryModel(NONE));

    // Digging sites start with the shovel; bridges walk their paths.
    testSite* pit = w.site({{{NONE, 0}}});
    // One site covers two independent rules: m_bPit brings the digging action, and the bridge type
    // name turns straight walking off.
    pit->m_bPit = true;
    pit->m_sTypeName = "building_bridge";
    std::shared_ptr<ai::task> dig = pit->getNextTask(c);
    ASSERT_TRUE(dig);
    EXPECT_EQ(dig->m_aActions[0]->m_iKind, A::DIG_CLAY);
    EXPECT_EQ(dig->m_aActions[0]->m_iHeldModel, shovel);
    EXPECT_FALSE(dig->m_aActions[0]->m_bWalkStraight);
}

TEST(BuildingPlanning, DemolishersTakeTheLastStandingStepAndBringBackWhatItGives)
{
    struct returnCase {
        resource::type material;
        std::vector<std::pair<resource::type, float>> back; // amounts brought back to the site
    };
    // What 100 of each material gives back: nothing for thatch and clay, half of the brick, all of
    // the stone, and 80 of wood or roof tile. The wood also returns 0.8 of the 2 nails it was
    // built with.
    const returnCase cases[] = {
        {NONE, {}},
        {resource::THATCH, {}},
        {CLAY, {}},
        {BRICK, {{BRICK, 50}}},
        {resource::STONE, {{resource::STONE, 100}}},
        {WOOD, {{WOOD, 80}, {resource::NAIL, 0.8f}}},
        {resource::ROOF_TILE, {{resource::ROOF_TILE, 80}}},
    };
    for (const returnCase& c : cases) {
        SCOPED_TRACE(c.material);
        constructionWorld w;
        testSite* s = w.site({{{c.material, 100}, {c.material, 100}}, {{c.material, 100}, {c.material, 100}}});
        s->m_bDemolishing = true;
        for (buildingPart* part : s->m_aParts)
            for (buildStep& step : part->m_aBuildSteps) step.m_iState = buildStep::BUILT;
        // With the very last step gone, the last standing one is part 1, step 0, hence the
        // parameter 1000 below.
        s->m_aParts[1]->m_aBuildSteps[1].m_iState = buildStep::NOT_BUILT;
        std::shared_ptr<ai::task> plan = s->getNextTask(w.builder());
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, 2);
        EXPECT_EQ(s->m_aParts[1]->m_aBuildSteps[0].m_iState, buildStep::REMOVING);
        ASSERT_EQ(plan->m_aActions[0]->m_iKind, ai::action::REMOVE_BUILD_STEP);
        EXPECT_EQ(plan->m_aActions[0]->m_iParam, 1000);
        // One removal action, plus one for each material brought back.
        ASSERT_EQ(plan->m_aActions.size(), int32_t(1 + c.back.size()));
        for (size_t i = 0; i < c.back.size(); ++i) {
            const ai::action* back = plan->m_aActions[int32_t(i + 1)];
            EXPECT_EQ(back->m_iResource, c.back[i].first);
            EXPECT_FLOAT_EQ(back->m_flAmount, c.back[i].second);
            EXPECT_FLOAT_EQ(s->getResourceAmount(c.back[i].first, false, true), c.back[i].second)
                << "announced as incoming";
        }
    }

    // A step a builder still holds can be taken apart; nothing left standing
    // gives no demolition step.
    constructionWorld w;
    testSite* s = w.site({{{NONE, 0}, {NONE, 0}}});
    s->m_bDemolishing = true;
    s->m_aParts[0]->m_aBuildSteps[0].m_iState = buildStep::BUILDING;
    std::shared_ptr<ai::task> plan = s->getNextTask(w.builder());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_aActions[0]->m_iParam, 0);
    // The first plan left the only standing step REMOVING and the other was not built, so a second
    // demolisher gets no task.
    EXPECT_FALSE(s->getNextTask(w.builder()));
}

} // namespace

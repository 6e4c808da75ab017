/*
 * Checks how a building turns stored inputs into a product: when a step may start, which actions
 * it consists of, and how stock is counted while it is under way. planStep builds one task from
 * one recipe, and nextTask goes through a list of recipes for a worker. Planning already sets the
 * inputs aside and announces the output, so a task that is merely held changes what the next call
 * sees. Finishing its actions in order moves the goods, and dropping it undoes what is still
 * planned. The fixture supplies one active building, one worker and a headless world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/production/production_step.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;
namespace production = ent::production;

// A two-input recipe with a pause before its first take, as the saddlery
// and the oil workshop have one of each.
constexpr production::input kTackInputs[] = {
    {resource::LEATHER, 25.0f, 24.999f, 1.0f},
    {resource::METAL_PARTS, 5.0f, 4.999f},
};
// One step turns 25 leather and 5 metal parts into 2 tack. The 40 is the wait on the final put,
// and false sends that put to the entrance. The input thresholds sit a hair under the amounts, so
// 24.99 leather fails against 24.999 while 25 passes.
constexpr production::recipe kTack{resource::HORSE_TACK, 2.0f, kTackInputs, 40.0f, false, 0};

// Here the threshold equals the amount, so 49 hemp starts nothing and 50 does.
constexpr production::input kTextileInputs[] = {{resource::HEMP, 50.0f, 50.0f}};
constexpr production::input kFlaxInputs[] = {{resource::FLAX, 50.0f, 50.0f}};
constexpr production::recipe kFromHemp{resource::TEXTILE, 10.0f, kTextileInputs, 222.7778f, false, 0};
// Differs from the hemp recipe in its input and in the true flag, which moves the put from the
// entrance to the work node. That lets a test tell from the plan which recipe was chosen.
constexpr production::recipe kFromFlax{resource::TEXTILE, 10.0f, kFlaxInputs, 222.7778f, true, 0};
// The order is the priority: hemp is tried before flax.
constexpr production::recipe kWeaving[] = {kFromHemp, kFromFlax};

class ProductionStep : public ::testing::Test {
protected:
    // The building must be ACTIVE before a step can be planned. Entrance and work node are
    // separate nodes, so comparing pointers shows where an action takes place.
    ProductionStep()
    {
        b = hw.spawn(new building());
        b->m_pEntrance = hw.addNode(vec3(10, 0, 10));
        b->m_pWorkNode = hw.addNode(vec3(20, 0, 10));
        b->m_eState = building::ACTIVE;
        worker = hw.spawn(new ent::citizen());
    }

    // Appends an entry without looking for an earlier one of the same type, so table tests clear
    // the list before each row.
    void limit(resource::type type, float amount) { b->m_aStockLimits.push(resource{type, amount, false, false}); }

    // The product one plan puts into the building; 0 when it is no step.
    float madeBy(const std::shared_ptr<ai::task>& plan, resource::type product) const
    {
        if (!plan) return 0.0f;
        float made = 0.0f;
        // Takes carry negative amounts, so the sign test keeps them out of the sum. Transfers at
        // another entity or of another resource are skipped too, which gives 0 for a task that
        // produces nothing here.
        for (const ai::action* a : plan->m_aActions)
            if (a->m_iKind == ai::action::TRANSFER_RESOURCE && a->_pEnt == b && a->m_iResource == product &&
                a->m_flAmount > 0.0f)
                made += a->m_flAmount;
        return made;
    }

    headlessMapView hw;
    building* b = nullptr;
    ent::citizen* worker = nullptr;
};

TEST_F(ProductionStep, AStepStartsOnlyBelowTheLimitWithEveryInputAtItsThreshold)
{
    // The comparisons are inclusive for inputs and strict for the product: 25 leather is enough, 9
    // tack under a limit of 10 still starts, and 10 does not. A step started at 9 ends at 11, so
    // the limit decides starts and is no hard cap.
    const struct {
        const char* name;
        int32_t state;
        float tack;      // stock of the product
        float tackLimit; // -1: no limit entry (unlimited)
        float leather;   // -1: an unlimited record
        float parts;
        bool step;
    } rows[] = {
        {"inputs exactly at their thresholds", building::ACTIVE, 0, 10, 25, 5, true},
        {"inputs above", building::ACTIVE, 0, 10, 300, 50, true},
        {"leather just below", building::ACTIVE, 0, 10, 24.99f, 5, false},
        {"metal parts just below", building::ACTIVE, 0, 10, 25, 4.99f, false},
        {"one input missing", building::ACTIVE, 0, 10, 0, 5, false},
        {"leather unlimited", building::ACTIVE, 0, 10, -1, 5, true},
        {"product one below its limit", building::ACTIVE, 9, 10, 25, 5, true},
        {"product at its limit", building::ACTIVE, 10, 10, 25, 5, false},
        {"limit 0 stops it", building::ACTIVE, 0, 0, 25, 5, false},
        {"no limit entry: unlimited", building::ACTIVE, 5000, -1, 25, 5, true},
        {"under construction", building::CONSTRUCTION, 0, 10, 25, 5, false},
        {"fading in", building::FADE_IN, 0, 10, 25, 5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        b->m_aResources.clear();
        b->m_aStockLimits.clear();
        b->m_eState = row.state;
        // A negative limit adds no entry at all, which differs from an entry of 0: the first means
        // unlimited, the second forbids production.
        if (row.tackLimit >= 0) limit(resource::HORSE_TACK, row.tackLimit);
        if (row.tack > 0) b->addResource(resource::HORSE_TACK, row.tack);
        b->addResource(resource::LEATHER, row.leather < 0 ? resource::UNLIMITED : row.leather);
        b->addResource(resource::METAL_PARTS, row.parts);
        EXPECT_EQ(production::canMake(*b, kTack), row.step);
        // planStep has to agree with canMake. The plan is held only for this check, since while it
        // lives it keeps 25 leather reserved and the nextTask call below would find too little.
        std::shared_ptr<ai::task> plan = production::planStep(*b, kTack);
        EXPECT_EQ(plan != nullptr, row.step);
        plan.reset(); // dropped: its inputs are free again
        // nextTask may hand out some other work when the recipe cannot run, so a null check would
        // prove nothing; the amount of tack in the plan is measured instead.
        const std::shared_ptr<ai::task> any = production::nextTask(*b, worker, std::span(&kTack, 1));
        EXPECT_FLOAT_EQ(madeBy(any, resource::HORSE_TACK), row.step ? 2.0f : 0.0f) << "else the framework's task";
    }
}

TEST_F(ProductionStep, TheStepTakesAtTheEntranceWaitsAndPutsWithItsStatistics)
{
    limit(resource::HORSE_TACK, 10);
    b->addResource(resource::LEATHER, 30);
    b->addResource(resource::METAL_PARTS, 5);
    std::shared_ptr<ai::task> plan = production::planStep(*b, kTack);
    ASSERT_TRUE(plan);
    // One take per input in recipe order, then a single put. The put comes last so that nothing is
    // produced before both inputs have been taken.
    ASSERT_EQ(plan->m_aActions.size(), 3);
    const struct {
        resource::type type;
        float amount;
        float wait;
        int stat;
    } expected[] = {
        {resource::LEATHER, -25, 1, ai::action::STAT_SPENT},
        {resource::METAL_PARTS, -5, 0, ai::action::STAT_SPENT},
        {resource::HORSE_TACK, 2, 40, ai::action::STAT_PRODUCED},
    };
    for (int i = 0; i < 3; ++i) {
        const ai::action& a = *plan->m_aActions[i];
        SCOPED_TRACE("action " + std::to_string(i));
        EXPECT_EQ(a.m_iKind, ai::action::TRANSFER_RESOURCE);
        EXPECT_EQ(a.m_pNode, b->m_pEntrance);
        EXPECT_EQ(a._pEnt, b);
        EXPECT_EQ(a.m_iResource, expected[i].type);
        EXPECT_FLOAT_EQ(a.m_flAmount, expected[i].amount);
        EXPECT_FLOAT_EQ(a.m_flWait, expected[i].wait);
        EXPECT_EQ(a.m_iStatMode, expected[i].stat);
        EXPECT_EQ(a.m_iHeldModel, -1);
    }
    // Planned: the inputs are set aside and the output announced.
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::LEATHER), 5);
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::METAL_PARTS), 0);
    // heldStock includes the announced 2 and availableStock does not. Limits look at the first, so
    // a second planner counts this step, while nobody can take tack that has yet to be made.
    EXPECT_FLOAT_EQ(production::heldStock(*b, resource::HORSE_TACK), 2);
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::HORSE_TACK), 0);

    // Walked step by step: the takes leave the stock, then the put arrives.
    plan->finishAction(worker);
    // 30 leather less the 25 taken leaves 5. Each finishAction call completes the action at the
    // front of the list.
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::LEATHER, true, true), 5);
    plan->finishAction(worker);
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::METAL_PARTS, true, true), 0);
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::HORSE_TACK), 0);
    plan->finishAction(worker);
    EXPECT_TRUE(plan->m_aActions.isEmpty());
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::HORSE_TACK), 2);
    // Still 2 and not 4: the delivered goods replace the announcement instead of adding to it.
    EXPECT_FLOAT_EQ(production::heldStock(*b, resource::HORSE_TACK), 2);
}

TEST_F(ProductionStep, TwoWorkersNeverShareAnInputAndAtMostOneStepOvershootsTheLimit)
{
    limit(resource::TEXTILE, 500);
    b->addResource(resource::TEXTILE, 485);
    b->addResource(resource::HEMP, 120);
    // The plans must stay alive in this list. If each were dropped inside the loop, its hemp and
    // its announced textile would be given back and the loop would never end.
    std::vector<std::shared_ptr<ai::task>> plans;
    while (std::shared_ptr<ai::task> plan = production::planStep(*b, kFromHemp)) plans.push_back(plan);
    EXPECT_EQ(plans.size(), 2u) << "485 and 495 are below 500; 505 is not";
    EXPECT_FLOAT_EQ(production::heldStock(*b, resource::TEXTILE), 505);
    // Two steps reserve 50 each out of 120.
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::HEMP), 20);

    // A dropped step gives its input back and withdraws its output.
    plans.pop_back();
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::HEMP), 70);
    EXPECT_FLOAT_EQ(production::heldStock(*b, resource::TEXTILE), 495);

    // Lowering the limit stops new steps at once; a planned one still delivers.
    b->m_aStockLimits[0].m_flAmount = 485;
    // 495 is held against a limit of 485, so the limit is what stops this step; the 70 free hemp
    // would be enough for it.
    EXPECT_FALSE(production::planStep(*b, kFromHemp));
    while (!plans.front()->m_aActions.isEmpty()) plans.front()->finishAction(worker);
    // The remaining plan adds its 10 to the 485 in stock although the limit is now 485, because
    // the limit is checked when planning and not when delivering.
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::TEXTILE), 495);
}

TEST_F(ProductionStep, RecipesAreTriedInTheirOrderAndTheWorkNodeTakesThePut)
{
    limit(resource::TEXTILE, 500);
    b->addResource(resource::HEMP, 40);
    b->addResource(resource::FLAX, 100);
    std::shared_ptr<ai::task> plan = production::nextTask(*b, worker, kWeaving);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_aActions[0]->m_iResource, resource::FLAX) << "hemp below its threshold";
    EXPECT_EQ(plan->m_aActions[1]->m_pNode, b->m_pWorkNode);
    // 40 + 10 reaches the threshold of 50 exactly, so hemp qualifies and wins over the flax that
    // is also in stock.
    b->addResource(resource::HEMP, 10);
    plan = production::nextTask(*b, worker, kWeaving);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_aActions[0]->m_iResource, resource::HEMP) << "hemp first while there is enough";
    EXPECT_EQ(plan->m_aActions[1]->m_pNode, b->m_pEntrance);
}

TEST_F(ProductionStep, FillRatiosCountAnnouncedOutputAndALimitOfZeroAsFull)
{
    // The ratio is held stock divided by the limit and is not capped: 505 / 500 gives 1.01. A
    // limit of 0 gives 1 instead of dividing by zero, so such a product reads as full even with an
    // empty store.
    const struct {
        const char* name;
        float stock;
        float limit; // -1: no entry
        float ratio;
    } rows[] = {
        {"half", 250, 500, 0.5f},
        {"empty", 0, 500, 0.0f},
        {"limit 0 is full", 0, 0, 1.0f},
        {"no entry: against 1e9", 500, -1, 500.0f / resource::UNLIMITED},
        {"over the limit", 505, 500, 1.01f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        b->m_aResources.clear();
        b->m_aStockLimits.clear();
        if (row.limit >= 0) limit(resource::CLOTHES, row.limit);
        if (row.stock > 0) b->addResource(resource::CLOTHES, row.stock);
        EXPECT_FLOAT_EQ(production::fillRatio(*b, resource::CLOTHES), row.ratio);
    }
    b->m_aResources.clear();
    // Nothing is in stock here, so the 10 held can only come from the announcement.
    b->reserveIncoming(resource::CLOTHES, 10);
    EXPECT_FLOAT_EQ(production::heldStock(*b, resource::CLOTHES), 10) << "announced output counts as held";
    EXPECT_FLOAT_EQ(production::availableStock(*b, resource::CLOTHES), 0);
}

} // namespace

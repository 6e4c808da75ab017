/*
 * Checks the build plans of the content kit: which stages are barriers, and whether the materials
 * of the stages add up to the expected amounts. costOf() turns a plan into totals per resource,
 * and the tests on houses and first buildings compare those totals.
 */
#include "tools/content_kit/construction_costs.h"

#include "assets/model_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using content::BuildPlan;

// A file without a plan gives an empty map, not an error.
std::map<int, float> costOf(std::string_view file)
{
    std::map<int, float> cost;
    const BuildPlan* plan = content::buildPlanFor(file);
    if (!plan) return cost;
    for (const auto& run : plan->runs) {
        const int resource = stageResourceForMaterial(run.material);
        // The amount is per stage, so it is multiplied by the stages in the run; runs that map to
        // the same resource add up.
        cost[resource] += run.count * stageAmount(file, resource);
    }
    return cost;
}

TEST(ConstructionCosts, BarriersFollowTheirRule)
{
    // Stages count from 0 across the runs. Here 0 to 3 are barriers and the thatch at 4 and 5 is
    // not. In the second plan wood ends at 2, which is a barrier, but the last run's end at 4 is
    // none.
    const BuildPlan allBeforeRoof{{{"stone", 2}, {"wood", 2}, {"thatch", 2}}};
    const BuildPlan endOfRuns{{{"wood", 3}, {"clay", 2}}, content::BarrierRule::EndOfEachRun};
    const struct {
        const BuildPlan& plan;
        std::vector<bool> barriers;
    } cases[] = {
        {allBeforeRoof, {true, true, true, true, false, false}},
        {endOfRuns, {false, false, true, false, false}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < static_cast<int>(c.barriers.size()); ++i)
            EXPECT_EQ(content::isBarrierStage(c.plan, i), c.barriers[i]) << "stage " << i;
    // The plan has stages 0 to 5, so 6 lies just past its end.
    EXPECT_FALSE(content::isBarrierStage(allBeforeRoof, 6));
}

// A house is one body and one roof picked at random; whichever two are picked,
// the site must need what the catalogue lists for the house.
TEST(ConstructionCosts, EveryHouseBodyAndRoofAddUpToTheListedMaterials)
{
    for (int body = 1; body <= 5; ++body)
        for (int roof = 1; roof <= 7; ++roof) {
            auto cost = costOf("building_hata_base_0" + std::to_string(body) + ".build");
            for (const auto& [resource, amount] : costOf("building_hata_roof_0" + std::to_string(roof) + ".build"))
                cost[resource] += amount;
            EXPECT_NEAR(cost[kStageResourceWood], 4200, 0.5f);
            EXPECT_NEAR(cost[kStageResourceClay], 1200, 0.5f);
            // Thatch may differ by 30 either way, while wood and clay must match almost exactly.
            EXPECT_NEAR(cost[kStageResourceThatch], 400, 30);
        }
}

TEST(ConstructionCosts, FirstBuildingsNeedOnlyWhatTheCampHas)
{
    // The camp starts with wood, nails and thatch only; brick can never be supplied.
    for (const char* first : {"building_forestry.build", "building_clay_pit.build", "building_thatchery.build",
                              "building_smithy.build", "building_well.build", "building_cart_parking.build"}) {
        SCOPED_TRACE(first);
        for (const auto& [resource, amount] : costOf(first))
            EXPECT_TRUE(resource == kStageResourceWood || resource == kStageResourceThatch) << resource;
    }
    // count() demands that brick is absent altogether; even an entry of zero would fail.
    for (std::string_view file : content::plannedBuildFiles())
        EXPECT_EQ(costOf(file).count(kStageResourceBrick), 0u) << file;
}

} // namespace

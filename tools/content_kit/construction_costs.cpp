/*
 * Finds the building plan of a construction model by its exact file name and answers how many
 * stages a plan has and which of them are barriers. Stages are numbered from 0 straight through
 * the runs in order, and both stageCount and isBarrierStage rest on that numbering. The table
 * points at shared plans, so a changed count alters the cost of each file that uses the plan.
 */
#include "construction_costs.h"

#include <algorithm>
#include <utility>

namespace content {
namespace {

// Tiers by how far into a game a kind comes. Brick is never used: no kind can
// be supplied with it. Stone only in the late kinds.
const BuildPlan kTierA{{{"wood", 3}, {"thatch", 1}}};
// Tier B without its clay run, 8 stages instead of 11. Thatch stays last because isBarrierStage
// takes the last run for the roof.
const BuildPlan kTierBFirst{{{"wood", 6}, {"thatch", 2}}};
const BuildPlan kTierB{{{"wood", 6}, {"clay", 3}, {"thatch", 2}}};
const BuildPlan kTierC{{{"wood", 10}, {"clay", 4}, {"thatch", 3}}};
// Stages 0 to 19 (6 stone, 10 wood, 4 clay) are barriers, and the 2 thatch stages, 20 and 21, are
// not.
const BuildPlan kTierD{{{"stone", 6}, {"wood", 10}, {"clay", 4}, {"thatch", 2}}};

// Village houses: a body and a roof are picked at random, so all bodies share
// one plan and all roofs another. At 30 units a stage together they carry the
// house's listed materials: Wood 4200, Clay 1200, Thatch about 400.
const BuildPlan kHouseBody{{{"wood", 100}, {"clay", 40}}, BarrierRule::EndOfEachRun};
// Only stage 39, the last of the wood, is a barrier here; the 14 thatch stages form the last run
// and have none.
const BuildPlan kHouseRoof{{{"wood", 40}, {"thatch", 14}}, BarrierRule::EndOfEachRun};

// The saltworks is paid over four files that together make one tier-C kind.
const BuildPlan kSaltworksMain{{{"wood", 4}, {"clay", 1}, {"thatch", 1}}};
// Two files use this plan, so it counts twice in the saltworks' sum: wood 4 + 2 + 2 + 2 = 10, clay
// 1 + 1 + 1 + 1 = 4, thatch 1 + 1 + 1 = 3, the same as kTierC. Changing a count here shifts the
// total by two.
const BuildPlan kSaltworksLayer{{{"wood", 2}, {"clay", 1}, {"thatch", 1}}};
// Of the two wood stages only the second, index 1, is a barrier; AllBeforeRoof would make both of
// them barriers.
const BuildPlan kSaltworksLast{{{"wood", 2}, {"clay", 1}}, BarrierRule::EndOfEachRun};

// A plan with a single run has no barrier stage at all, since that run is also the last. The same
// holds for the next two plans.
const BuildPlan kBridgeSegment{{{"wood", 1}}, BarrierRule::EndOfEachRun};
const BuildPlan kBridgeEnd{{{"wood", 2}}, BarrierRule::EndOfEachRun};
const BuildPlan kBrickworksLayer{{{"wood", 2}}, BarrierRule::EndOfEachRun};

// Each name should stand here once: the lookup takes the first match, while plannedBuildFiles
// would list a repeated name twice.
const std::pair<std::string_view, const BuildPlan*> kPlans[] = {
    {"building_well.build", &kTierA},
    {"building_platform.build", &kTierA},
    {"building_hay_barrack.build", &kTierA},
    {"building_cart_parking.build", &kTierA},
    {"building_clay_pit.build", &kTierA},
    {"building_gazebo.build", &kTierA},
    {"building_gazebo2.build", &kTierA},
    {"building_construction_office.build", &kTierA},

    {"building_forestry.build", &kTierBFirst},
    {"building_thatchery.build", &kTierBFirst},
    {"building_smithy.build", &kTierBFirst},
    {"building_weaver.build", &kTierBFirst},
    {"building_tailor.build", &kTierB},
    {"building_shoemaker.build", &kTierB},
    {"building_saddlery.build", &kTierB},
    {"building_oil_workshop.build", &kTierB},
    {"building_carpenter.build", &kTierB},
    {"building_tannery.build", &kTierB},
    {"building_slaughterhouse.build", &kTierB},
    {"building_chick_farm.build", &kTierB},
    {"building_pigsty.build", &kTierB},
    {"building_granary.build", &kTierB},
    {"building_shop.build", &kTierB},
    {"building_cart_shed.build", &kTierB},
    {"building_wagon_shed.build", &kTierB},
    {"building_stable.build", &kTierB},
    {"building_hay_barrack_big.build", &kTierB},
    {"building_primary_school.build", &kTierB},
    {"building_brickworks.build", &kTierB},

    {"building_tavern.build", &kTierC},
    {"building_warehouse.build", &kTierC},
    {"building_trading_post.build", &kTierC},
    {"building_trading_dock.build", &kTierC},
    {"building_grain_farm.build", &kTierC},
    {"building_cowshed.build", &kTierC},
    {"building_sheep_farm.build", &kTierC},
    {"building_orchard.build", &kTierC},
    {"building_limeworks.build", &kTierC},
    {"building_brewery.build", &kTierC},
    {"building_distillery.build", &kTierC},
    {"building_fulling_mill.build", &kTierC},
    {"building_windmill.build", &kTierC},
    {"building_fishery.build", &kTierC},
    {"building_boatyard.build", &kTierC},
    {"building_stone_mining_camp.build", &kTierC},
    {"building_saltworks.build", &kSaltworksMain},
    {"building_saltworks_layer2_industrial.build", &kSaltworksLayer},
    {"building_saltworks_layer3_buildings.build", &kSaltworksLayer},
    {"building_saltworks_layer4_industrial.build", &kSaltworksLast},

    {"building_rada.build", &kTierD},
    {"building_church1.build", &kTierD},
    {"building_small_chapel1.build", &kTierD},
    {"building_smeltery.build", &kTierD},
    {"building_lime_kiln.build", &kTierD},

    {"building_hata_base_01.build", &kHouseBody},
    {"building_hata_base_02.build", &kHouseBody},
    {"building_hata_base_03.build", &kHouseBody},
    {"building_hata_base_04.build", &kHouseBody},
    {"building_hata_base_05.build", &kHouseBody},
    {"building_hata_roof_01.build", &kHouseRoof},
    {"building_hata_roof_02.build", &kHouseRoof},
    {"building_hata_roof_03.build", &kHouseRoof},
    {"building_hata_roof_04.build", &kHouseRoof},
    {"building_hata_roof_05.build", &kHouseRoof},
    {"building_hata_roof_06.build", &kHouseRoof},
    {"building_hata_roof_07.build", &kHouseRoof},

    {"bridge_seg.build", &kBridgeSegment},
    {"bridge_end.build", &kBridgeEnd},
    {"building_brickworks_layer2.build", &kBrickworksLayer},
};

} // namespace

const BuildPlan* buildPlanFor(std::string_view buildFile)
{
    // The match is exact, ".build" ending included. The pointer returned leads to a constant of
    // this file, so callers may keep it and must not free it.
    for (const auto& [name, plan] : kPlans)
        if (name == buildFile) return plan;
    return nullptr;
}

std::vector<std::string_view> plannedBuildFiles()
{
    // The views refer to string literals, so they stay valid after the vector is gone.
    std::vector<std::string_view> names;
    for (const auto& entry : kPlans) names.push_back(entry.first);
    return names;
}

bool isBarrierStage(const BuildPlan& plan, int index)
{
    int start = 0;
    // Walks the runs until one ends beyond index. In kTierB (6, 3, 2) index 7 is past the wood,
    // which ends at 6, and falls in the clay, which ends at 9; as clay is not the last run, the
    // stage is a barrier.
    for (std::size_t r = 0; r < plan.runs.size(); ++r) {
        const int end = start + plan.runs[r].count;
        if (index < end) {
            const bool lastRun = r + 1 == plan.runs.size();
            if (plan.barriers == BarrierRule::AllBeforeRoof) return !lastRun;
            // In kHouseBody this holds for index 99 alone, the last of 100 wood stages, so the
            // other 99 do not hold each other up.
            return !lastRun && index == end - 1;
        }
        start = end;
    }
    // Reached when index is at or past the stage count, or when the plan has no runs.
    return false;
}

int stageCount(const BuildPlan& plan)
{
    // kTierC gives 10 + 4 + 3 = 17; a plan without runs gives 0.
    int count = 0;
    for (const StageRun& run : plan.runs) count += run.count;
    return count;
}

} // namespace content

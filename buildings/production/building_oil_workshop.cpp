/*
 * Supplies the data that makes the shared workshop class an oil workshop: one recipe, stock
 * defaults, entrance, yard and door kind, gathered in kTraits and handed to the base constructor.
 * The behaviour itself is all in workshop.
 */
#include "buildings/production/building_oil_workshop.h"

namespace ent {

namespace {

// The seeds are set down a moment before the press starts.
constexpr production::input kOilSeeds[] = {{resource::SUNFLOWER, 25.0f, 24.999f, 1.0f}};
constexpr production::recipe kOilRecipes[] = {{resource::SUNFLOWER_OIL, 50.0f, kOilSeeds, 50.0f}};
constexpr stockDefault kOilLimits[] = {{resource::SUNFLOWER_OIL, 1000.0f}};
// The defaults match each other: 500 seeds are 20 batches of 25, and 20 batches of 50 oil reach
// the limit of 1000.
constexpr stockDefault kOilRequests[] = {{resource::SUNFLOWER, 500.0f}};
constexpr int32_t kOilDoorKind = 3;

} // namespace

const workshopTraits building_oil_workshop::kTraits{
    .model = "building_oil_workshop.tst",
    .buildModel = "building_oil_workshop.build",
    .fence = "fence14sections.tst",
    .maxWorkers = 2,
    .vacancySex = 1,
    .skill = 0,
    .workerByHands = false,
    .limits = kOilLimits,
    .requests = kOilRequests,
    .entrance = vec3(-20.0f, 0.0f, 60.0f),
    .nodesInPartFrame = true,
    .yard = {vec3(-130.0f, 0.0f, -70.0f), vec3(0.0f, 0.0f, -70.0f), vec3(0.0f, 0.0f, 90.0f),
             vec3(-130.0f, 0.0f, 90.0f)},
    .alwaysSource = true,
    .recipes = kOilRecipes,
    .doorKind = kOilDoorKind,
};

building_oil_workshop::building_oil_workshop() : workshop(kTraits) {}

} // namespace ent

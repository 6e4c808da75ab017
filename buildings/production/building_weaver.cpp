/*
 * Describes the weaver to the common workshop code through tables of recipes, stock limits and
 * requests, and adds status texts about missing fibre. Hemp and flax each have a recipe of their
 * own for the same textile, so the two are not mixed within a batch.
 */
#include "buildings/production/building_weaver.h"

namespace ent {

namespace {

constexpr float kWeaveTime = 222.7778f;
// Shared by both recipes and by ownStatus, so the status text keeps in step with what a batch
// needs.
constexpr float kFibre = 50.0f;
constexpr production::input kWeaverHemp[] = {{resource::HEMP, kFibre, kFibre}};
constexpr production::input kWeaverFlax[] = {{resource::FLAX, kFibre, kFibre}};
// Hemp first while there is enough of it.
constexpr production::recipe kWeaverRecipes[] = {
    {resource::TEXTILE, 10.0f, kWeaverHemp, kWeaveTime},
    {resource::TEXTILE, 10.0f, kWeaverFlax, kWeaveTime},
};
constexpr stockDefault kWeaverLimits[] = {{resource::TEXTILE, 500.0f}};
constexpr stockDefault kWeaverRequests[] = {{resource::HEMP, 500.0f}, {resource::FLAX, 500.0f}};

} // namespace

const workshopTraits building_weaver::kTraits{
    .model = "building_weaver.tst",
    .buildModel = "building_weaver.build",
    .maxWorkers = 4,
    .skill = 10,
    .limits = kWeaverLimits,
    .requests = kWeaverRequests,
    .entrance = vec3(0.0f, 0.0f, 0.0f),
    .hasCartNode = true,
    .cartNode = vec3(-5.0f, 0.0f, 65.0f),
    .yard = {vec3(-50.0f, 0.0f, -50.0f), vec3(90.0f, 0.0f, -50.0f), vec3(90.0f, 0.0f, 55.0f),
             vec3(-50.0f, 0.0f, 55.0f)},
    .recipes = kWeaverRecipes,
};

building_weaver::building_weaver() : workshop(kTraits) {}

// An empty text means there is nothing to report here. Each fibre must reach 50 by itself: 30 hemp
// and 40 flax are still too little, though they add up to 70.
wstr building_weaver::ownStatus()
{
    if (!production::isBelowLimit(*this, resource::TEXTILE)) return {};
    const float hemp = production::availableStock(*this, resource::HEMP);
    const float flax = production::availableStock(*this, resource::FLAX);
    if (hemp == 0.0f && flax == 0.0f) return workshopText("No hemp or flax for textile production");
    // The unlimited marker is dealt with before the comparison below, so it is never taken for an
    // ordinary amount.
    if (production::isUnlimited(hemp) || production::isUnlimited(flax)) return {};
    if (hemp < kFibre && flax < kFibre) return workshopText("Not enough hemp or flax to start production");
    return {};
}

} // namespace ent

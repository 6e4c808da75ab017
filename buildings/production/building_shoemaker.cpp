/*
 * Describes the shoemaker's workshop as a table of traits handed to the workshop base, and adds
 * the status texts about missing leather.
 */
#include "buildings/production/building_shoemaker.h"

namespace ent {

namespace {

constexpr float kLeatherForShoes = 25.0f;
// Slightly under the 25 a batch takes, so a stock that float rounding left at 24.9995 still counts
// as enough.
constexpr float kLeatherToStartShoes = 24.999f;
constexpr production::input kShoemakerLeather[] = {{resource::LEATHER, kLeatherForShoes, kLeatherToStartShoes}};
constexpr production::recipe kShoemakerRecipes[] = {
    {resource::SHOES, 50.0f, kShoemakerLeather, 222.7778f, true},
};
constexpr stockDefault kShoemakerLimits[] = {{resource::SHOES, 500.0f}};
constexpr stockDefault kShoemakerRequests[] = {{resource::LEATHER, 500.0f}};

} // namespace

// The saddlery's yard is the same rectangle.
const workshopTraits building_shoemaker::kTraits{
    .model = "building_shoemaker.tst",
    .buildModel = "building_shoemaker.build",
    .maxWorkers = 2,
    .skill = 11,
    .limits = kShoemakerLimits,
    .requests = kShoemakerRequests,
    .entrance = vec3(0.0f, 0.0f, 0.0f),
    .hasWorkNode = true,
    .workNode = vec3(0.0f, 0.0f, 0.0f),
    .yard = {vec3(-50.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, 40.0f),
             vec3(-50.0f, 0.0f, 40.0f)},
    .recipes = kShoemakerRecipes,
};

building_shoemaker::building_shoemaker() : workshop(kTraits) {}

wstr building_shoemaker::ownStatus()
{
    // An empty text means there is nothing to report. Shoes at their limit need no leather, so its
    // lack is not mentioned then.
    if (!production::isBelowLimit(*this, resource::SHOES)) return {};
    const float leather = production::availableStock(*this, resource::LEATHER);
    if (leather == 0.0f) return workshopText("No leather for shoes production");
    if (leather < kLeatherToStartShoes) return workshopText("Not enough leather to start production");
    return {};
}

} // namespace ent

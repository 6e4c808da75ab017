/*
 * Describes the saddlery to the shared workshop class through kTraits and adds a status text for
 * missing inputs. The recipe and ownStatus share the two start thresholds, so the text and the
 * recipe judge the stock by the same numbers.
 */
#include "buildings/production/building_saddlery.h"

namespace ent {

namespace {

constexpr float kLeatherToStartTack = 24.999f;
constexpr float kPartsToStartTack = 4.999f;
constexpr production::input kSaddleryInputs[] = {
    {resource::LEATHER, 25.0f, kLeatherToStartTack},
    {resource::METAL_PARTS, 5.0f, kPartsToStartTack},
};
constexpr production::recipe kSaddleryRecipes[] = {{resource::HORSE_TACK, 1.0f, kSaddleryInputs, 40.0f}};
constexpr stockDefault kSaddleryLimits[] = {{resource::HORSE_TACK, 10.0f}};
constexpr stockDefault kSaddleryRequests[] = {{resource::METAL_PARTS, 50.0f}, {resource::LEATHER, 500.0f}};

} // namespace

const workshopTraits building_saddlery::kTraits{
    .model = "building_saddlery.tst",
    .buildModel = "building_saddlery.build",
    .maxWorkers = 2,
    .skill = 0,
    .limits = kSaddleryLimits,
    .requests = kSaddleryRequests,
    .entrance = vec3(-25.0f, 0.0f, 5.0f),
    .hasCartNode = true,
    .cartNode = vec3(35.0f, 0.0f, 45.0f),
    .yard = {vec3(-50.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, 40.0f),
             vec3(-50.0f, 0.0f, 40.0f)},
    .recipes = kSaddleryRecipes,
};

building_saddlery::building_saddlery() : workshop(kTraits) {}

// Names the first thing that holds production up, leather before parts. With 10 leather and no
// parts it speaks only of the leather, and the parts come up once leather reaches 24.999. An empty
// text means nothing is lacking, or that the tack limit is reached and inputs do not matter.
wstr building_saddlery::ownStatus()
{
    if (!production::isBelowLimit(*this, resource::HORSE_TACK)) return {};
    const float leather = production::availableStock(*this, resource::LEATHER);
    if (leather == 0.0f) return workshopText("No leather for horse tack production");
    if (leather < kLeatherToStartTack) return workshopText("Not enough leather to start production");
    const float parts = production::availableStock(*this, resource::METAL_PARTS);
    if (parts == 0.0f) return workshopText("No metal parts for horse tack production");
    if (parts < kPartsToStartTack) return workshopText("Not enough metal parts to start production");
    return {};
}

} // namespace ent

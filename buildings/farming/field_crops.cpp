/*
 * Keeps the crops of the fields in one table, searched by crop id or by key suffix, and maps
 * harvests to what threshing makes of them. The tables are constant, so a returned row stays
 * valid.
 */
#include "buildings/farming/field_crops.h"

#include "ent/resource.h"

using ent::resource;

namespace {

// clang-format off
const fieldCrop kCrops[] = {
    {resource::WHEAT,         "-wheat",         resource::WHEAT_HARVEST,     vec3(0.5f, 0.6f, -0.05f)},
    {resource::BUCKWHEAT,     "-buckwheat",     resource::BUCKWHEAT_HARVEST, vec3(0.0f, 0.2f, 0.6f)},
    {resource::POTATO,        "-potato",        resource::POTATO_HARVEST,    vec3(0.5f, 0.3f, -0.1f)},
    {resource::HEMP,          "-hemp",          resource::HEMP_HARVEST,      vec3(0.1f, 0.0f, 0.7f)},
    {resource::SUNFLOWER,     "-sunflower",     resource::SUNFLOWER_HARVEST, vec3(1.0f, 0.6f, 0.3f)},
    {resource::FALLOW,        "-toloka",        0,                           vec3(-0.75f, -0.75f, -0.75f)},
    {resource::REFORESTATION, "-reforestation", 0,                           vec3(0.0f, 0.0f, 0.0f)},
    {resource::FLAX,          "-flax",          resource::FLAX_HARVEST,      vec3(0.05f, 0.0f, 0.6f)},
    {resource::BARLEY,        "-barley",        resource::BARLEY_HARVEST,    vec3(0.5f, 0.5f, -0.05f)},
};
// clang-format on

const fieldCrop kPasture{-1, "-toloka", 0, vec3(0.0f, 0.0f, 0.0f)};

} // namespace

const fieldCrop& fieldCropOf(int crop)
{
    // Fallow and reforestation have rows of their own with harvest 0; only an id not in the table
    // falls through to the pasture.
    for (const fieldCrop& c : kCrops)
        if (c.m_iCrop == crop) return c;
    return kPasture;
}

int cropOfSuffix(const str& suffix)
{
    // The whole suffix must match, hyphen included. The pasture shares "-toloka" with fallow but
    // is outside the table, so that suffix gives FALLOW.
    for (const fieldCrop& c : kCrops)
        if (suffix == c.m_szSuffix) return c.m_iCrop;
    return -1;
}

int threshedProductOf(int harvest)
{
    switch (harvest) {
    case resource::WHEAT_HARVEST: return resource::WHEAT;
    case resource::BUCKWHEAT_HARVEST: return resource::BUCKWHEAT;
    case resource::SUNFLOWER_HARVEST: return resource::SUNFLOWER;
    case resource::FLAX_HARVEST: return resource::FLAX;
    case resource::BARLEY_HARVEST: return resource::BARLEY;
    case resource::HOPS_HARVEST: return resource::HOPS;
    // Potato and hemp harvests end here, as they are not threshed.
    default: return 0;
    }
}

#pragma once

#include "core/str.h"
#include "core/vec.h"

// What each crop a field can grow means to the field: the ending of its type
// key, what its plants give when harvested, and how much of each of the
// three soil nutrients it draws per 10,000 time units while it grows
// (negative values give back to the soil).
struct fieldCrop {
    int m_iCrop;
    const char* m_szSuffix;
    int m_iHarvest; // 0: nothing to harvest
    vec3 m_vNutrientUse;
};

// The crop's row; a crop id no field grows reads as a pasture (no harvest,
// no nutrient use).
const fieldCrop& fieldCropOf(int crop);
// The crop whose type key ends in the suffix, -1 for none.
int cropOfSuffix(const str& suffix);
// The product a crop's harvest is threshed into, 0 when it is not threshed.
int threshedProductOf(int harvest);

namespace fieldCrops {
constexpr int FALLOW = 13;
constexpr int REFORESTATION = 62;
constexpr int WHEAT = 6;
} // namespace fieldCrops

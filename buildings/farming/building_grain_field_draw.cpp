/*
 * Turns a field's crop, growth and ripeness into what is drawn of its plants. A table row picks
 * the model, textures and way of growing; fieldCropLook packs that into a cropLook, and drawCrops
 * sends it with the field's run of plant instances to drawCropRun. Plants with a fixed scale rise
 * out of the ground through a lowered matrix, the others swell from nothing, so growing leaves the
 * stored instances untouched.
 */
#include <algorithm>

#include "assets/model.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_grain_field_draw.h"
#include "buildings/farming/field_crops.h"
#include "ent/resource.h"
#include "render/crop_draw.h"
#include "world/map_view.h"
#include "world/world_state.h"

namespace ent {

namespace {

struct cropModelRow {
    int m_iCrop;
    const char* m_szModel;
    const char* m_szGreen; // null: the model's own texture
    const char* m_szRipe;  // null: the model's own texture
    float m_flScale;       // 0: the plants grow in size instead of rising
    float m_flRise;        // how far below the ground an unsown plant stands
};

// clang-format off
const cropModelRow kCropModels[] = {
    {resource::WHEAT,     "wheat.tst",           nullptr,                "wheat_ripe.png",      1.0f, 7.5f},
    {resource::BARLEY,    "wheat.tst",           nullptr,                "wheat_ripe.png",      1.0f, 7.5f},
    {resource::BUCKWHEAT, "plant_buckwheat.tst", nullptr,                "buckwheat_ripe.png",  1.0f, 7.5f},
    {resource::FLAX,      "plant_buckwheat.tst", "plant_flax_green.png", "plant_flax_ripe.png", 1.5f, 11.25f},
    {resource::SUNFLOWER, "sunflower.tst",       nullptr,                "sunflower_ripe.png",  0.0f, 0.0f},
    {resource::POTATO,    "potato.tst",          nullptr,                nullptr,               0.0f, 0.0f},
    {resource::HEMP,      "hemp.tst",            nullptr,                nullptr,               0.0f, 0.0f},
};
// clang-format on
const cropModelRow kOtherCrop{0, "wheat.tst", nullptr, nullptr, 0.0f, 0.0f};

// A crop with no row gets kOtherCrop: the wheat model in its own texture, growing in size.
const cropModelRow& cropModelOf(int crop)
{
    for (const cropModelRow& row : kCropModels)
        if (row.m_iCrop == crop) return row;
    return kOtherCrop;
}

// A null name means the model's own texture; without a map the fallback is used even for a named
// one.
int textureOr(const char* name, int fallback)
{
    return name && gpMap ? gpWorld->m_seams.gpu().loadTexture(str(name), false, false) : fallback;
}

} // namespace

void fieldCropLook(int crop, float growth, float ripeness, cropLook& look)
{
    look = cropLook();
    const cropModelRow& row = cropModelOf(crop);
    // Without a world the model index is -1 and the textures fall back to 0.
    look.m_iModel = gpWorld ? gpWorld->m_assets.getModelIndex(str(row.m_szModel)) : -1;
    const model* m = gpWorld && look.m_iModel >= 0 && look.m_iModel < gpWorld->m_assets.m_aModels.size()
                         ? gpWorld->m_assets.m_aModels[look.m_iModel]
                         : nullptr;
    const int own = m ? m->m_iTexture : 0;
    look.m_iGreenTexture = textureOr(row.m_szGreen, own);
    look.m_iRipeTexture = textureOr(row.m_szRipe, own);
    look.m_iBlossomTexture = textureOr("plant_flax_blossom.png", 0);
    const float s = fieldCropScale(crop, growth);
    look.m_vScale = vec3(s, s, s);
    look.m_flRipeness = ripeness;
    look.m_flBlossom = fieldCropBlossom(crop, growth, ripeness);
}

float fieldCropScale(int crop, float growth)
{
    const float fixed = cropModelOf(crop).m_flScale;
    return fixed > 0.0f ? fixed : growth;
}

// Flax blossoms from half grown on and fades as it ripens.
float fieldCropBlossom(int crop, float growth, float ripeness)
{
    if (crop != resource::FLAX) return 0.0f;
    // Growth 0.5 to 0.6 is eased from 0 to 1: at 0.55, b is 0.5 and the eased value 0.5, which a
    // ripeness of 0.2 cuts to 0.4.
    const float b = std::clamp((growth - 0.5f) / 0.1f, 0.0f, 1.0f);
    return b * b * (3.0f - 2.0f * b) * (1.0f - ripeness);
}

// Wheat at growth 0.4 stands 0.6 * 7.5 = 4.5 below its stored height; crops with no rise give 0.
float fieldCropLowering(int crop, float growth) { return (1.0f - growth) * cropModelOf(crop).m_flRise; }

void building_grain_field::drawCrops(const mat4& viewProj, const mat4& shadowBias)
{
    if (!gpMap || m_iFirstInstance < 0 || m_iPlantCount == 0 || m_iCrop == fieldCrops::FALLOW) return;
    if (m_ePhase != PHASE_GROWTH && m_ePhase != PHASE_HARVESTING) return;
    cropLook look;
    fieldCropLook(m_iCrop, m_flGrowth, m_flRipeness, look);
    mat4 lower;
    lower.setTranslation(vec3(0.0f, -fieldCropLowering(m_iCrop, m_flGrowth), 0.0f));
    // The same lowering goes into both matrices, so the plants and their shadow lookup stay at one
    // height.
    drawCropRun(*gpMap, look, m_iFirstInstance, m_iPlantCount, viewProj * lower, shadowBias * lower);
}

} // namespace ent

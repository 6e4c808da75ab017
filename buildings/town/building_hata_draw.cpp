/*
 * Draws what a homestead adds to its base building and turns a bed's planting time into the size
 * and ripeness of its crop. draw() handles the fence shards, the blossom and the beehives as
 * separate models, while drawGarden() sends the field crops out as runs of the shared crop buffer.
 * A bed shows up in drawGarden() once it has plants, a run in that buffer and a planting time of
 * zero or later. Neither method changes a bed.
 */
#include <algorithm>
#include <cmath>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hata_models.h"
#include "ent/building_part.h"
#include "ent/resource.h"
#include "render/crop_draw.h"
#include "render/view_state.h"
#include "world/world_state.h"

// Growth of a planted bed: full size over the first 5000 time units, the
// ripe look over the next 2500.
void gardenGrowth(float planted, double now, float& scale, float& ripeness)
{
    // Planted at 1000 and seen at 7250, a bed is 6250 old: the scale is capped at 1 and the
    // ripeness is 1250 / 2500 = 0.5.
    const double age = now - planted;
    scale = static_cast<float>(std::min(1.0, age / 5000.0));
    ripeness = static_cast<float>(std::min(1.0, std::max(0.0, age - 5000.0) / 2500.0));
}

namespace ent {

namespace {

constexpr float kFencePotsDistance = 1800.0f;
constexpr float kBlossomFadeStart = 1500.0f;
constexpr float kBlossomFadeEnd = 2000.0f;
constexpr int kFarShadowPass = 5;
constexpr int kBeehiveModels = 6;

// clang-format off
const char* const kRipeTextures[GARDEN_PRODUCE_COUNT] = {
    "plant_onion_ripe.png",  "plant_cucumber_ripe.png",    "plant_beet_ripe.png",   "plant_cabbage.png",
    "plant_carrot_ripe.png", nullptr,                      nullptr,                 "plant_garlic_ripe.png",
    "plant_horseradish_ripe.png", "plant_marrow_ripe.png", "plant_peas_ripe.png",   "plant_pumpkin_ripe.png"};
// clang-format on

int ripeTexture(int r)
{
    // The textures are loaded on the first call for a given gpWorld pointer and then shared by the
    // houses. The null names, at the raspberry and honey indices, leave 0.
    static const void* loadedFor = nullptr;
    static int textures[GARDEN_PRODUCE_COUNT] = {};
    if (loadedFor != gpWorld) {
        loadedFor = gpWorld;
        for (int i = 0; i < GARDEN_PRODUCE_COUNT; ++i)
            textures[i] =
                kRipeTextures[i] && gpMap ? gpWorld->m_seams.gpu().loadTexture(str(kRipeTextures[i]), false, false) : 0;
    }
    return textures[r];
}

// Turns the hive about the vertical axis by an angle already in radians. Elements not written here
// keep what the mat4 constructor gave them.
mat4 hiveMatrix(const fieldInstance& plant)
{
    mat4 m;
    const float c = std::cos(plant.m_flAngle), s = std::sin(plant.m_flAngle);
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
    m.setTranslation(plant.m_vPos);
    return m;
}

} // namespace

void building_hata::draw(const mat4& viewProj, const mat4& shadow)
{
    building_base_living::draw(viewProj, shadow);
    if (m_eState != ACTIVE || !gpMap) return;
    buildingRenderer& renderer = currentBuildingRenderer();
    const hataModels& models = hataModels::get();

    if (m_bFenceShards && !m_bFenceless && m_flCameraDistance < kFencePotsDistance &&
        gpView->m_iCurrentPass != kFarShadowPass && !m_aFenceSections.isEmpty()) {
        const fence_section& s = m_aFenceSections[0];
        renderer.drawModel(models.m_iFenceShards, s.m_matTransform, s.m_aPostHeights, buildingRenderer::ALL_STAGES,
                           1.0f, 1.0f);
    }

    // The flag says the family's beds bloom this year; the season says how much.
    const float flowering = gpWorld->m_flFloweringFactor;
    // Blossom is an extra draw of the two flowerbed parts. The size test covers both indices,
    // since PART_FLOWERBED2 is the higher one.
    if (m_iDecoration == 0 && m_bFlowering && m_flCameraDistance < kBlossomFadeEnd && flowering > 0.0f &&
        m_aParts.size() > PART_FLOWERBED2) {
        const float d =
            std::clamp((m_flCameraDistance - kBlossomFadeStart) / (kBlossomFadeEnd - kBlossomFadeStart), 0.0f, 1.0f);
        // Smooth fade from 1 at 1500 to 0 at 2000; halfway, at 1750, d is 0.5 and the fade is 1 -
        // 2 * 0.25 = 0.5.
        const float fade = 1.0f - (3.0f - 2.0f * d) * d * d;
        // The fraction of the season offset strengthens the bloom by up to a tenth: an offset of
        // 2.5 gives 1.05. The min below stops the opacity at 1.
        const float k = 1.0f + 0.1f * (m_flSeasonOffset - std::floor(m_flSeasonOffset));
        const float opacity = std::min(1.0f, fade * flowering * k);
        for (int p : {PART_FLOWERBED1, PART_FLOWERBED2}) {
            const buildingPart* part = m_aParts[p];
            renderer.drawModel(part->m_iModel, part->m_matWorld, part->m_aInstances, buildingRenderer::ALL_STAGES,
                               opacity, 1.0f);
        }
    }

    // Counts on across beds, so the models take turns over the whole garden and the seventh hive
    // has the first model again.
    int hive = 0;
    const chunk_array<float> level = {0.0f};
    for (const yardPiece& bed : m_aGardenBeds) {
        if (bed.m_iProduce != resource::HONEY) continue;
        for (const fieldInstance& plant : bed.m_aPlants) {
            renderer.drawModel(models.m_aiBeehive[hive % kBeehiveModels], hiveMatrix(plant), level,
                               buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
            ++hive;
        }
    }
}

void building_hata::drawGarden(const mat4& viewProj, const mat4& shadow)
{
    if (!gpMap) return;
    const hataModels& models = hataModels::get();
    const double now = gpWorld->getGameTime();
    for (const yardPiece& bed : m_aGardenBeds) {
        const int r = gardenProduceIndex(bed.m_iProduce);
        // Hives and raspberry bushes get no run in the crop buffer: hives are drawn in draw() and
        // bushes stand in the world as tree instances. A negative first instance means that no run
        // could be reserved.
        if (bed.m_flPlanted < 0.0f || bed.m_aPlants.isEmpty() || r < 0 || bed.m_iProduce == resource::HONEY ||
            bed.m_iProduce == resource::RASPBERRY || bed.m_iFirstInstance < 0)
            continue;
        const model* plant = hataModels::modelAt(models.m_aiPlant[r]);
        if (!plant) continue;
        float scale = 0.0f, ripeness = 0.0f;
        gardenGrowth(bed.m_flPlanted, now, scale, ripeness);
        cropLook look;
        look.m_iModel = models.m_aiPlant[r];
        look.m_iGreenTexture = plant->m_iTexture;
        look.m_iRipeTexture = ripeTexture(r);
        look.m_vScale = vec3(scale, scale, scale);
        look.m_flRipeness = ripeness;
        look.m_flBlossom = 0.0f;
        drawCropRun(*gpMap, look, bed.m_iFirstInstance, bed.m_aPlants.size(), viewProj, shadow);
    }
}

} // namespace ent

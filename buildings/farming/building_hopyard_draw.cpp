/*
 * Draws the hopyard's plantings in two ways: stakes one model at a time along with the building,
 * and the plants as one run of the crop buffer in drawHopPlants(). Both go by m_aPlants, and the
 * plants also need the slot from uploadPlants().
 */
#include "app/debug_forwarding.h"
#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/farming/building_hopyard.h"
#include "render/crop_draw.h"
#include "world/draw_seam.h"
#include "world/map_view.h"
#include "world/world_state.h"

namespace ent {

void building_hopyard::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == ACTIVE) drawStakes(viewProj, shadow);
    building_fenced_yard::draw(viewProj, shadow);
}

void building_hopyard::drawStakes(const mat4&, const mat4&)
{
    if (!gpWorld || m_flCameraDistance >= STAKE_DISTANCE) return;
    const int pass = gpWorld->m_seams.draw().renderPass();
    if (pass != 0 && pass != 1) return;
    // The models are looked up once, on the first call that gets this far, and then shared by all
    // hopyards.
    static const int stakes[STAKE_MODELS] = {gpWorld->m_assets.getModelIndex(str("plant_hops_stick01.tst")),
                                             gpWorld->m_assets.getModelIndex(str("plant_hops_stick02.tst")),
                                             gpWorld->m_assets.getModelIndex(str("plant_hops_stick03.tst")),
                                             gpWorld->m_assets.getModelIndex(str("plant_hops_stick04.tst"))};
    // A single zero offset, since m_vPos already lies on the terrain.
    chunk_array<float> heights;
    heights.push(0.0f);
    for (int i = 0; i < m_aPlants.size(); ++i) {
        const hopPlant& plant = m_aPlants[i];
        const int model = stakes[i % STAKE_MODELS];
        if (model < 0) continue;
        mat4 turn;
        turn.setRotation(0.0f, plant.m_flAngle, 0.0f);
        // These nine entries are the rotation part; scaling them before the translation is set
        // leaves the plant's position unscaled.
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) turn.m[k] *= plant.m_flScale;
        turn.setTranslation(plant.m_vPos);
        currentBuildingRenderer().drawModel(model, turn, heights, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    }
}

void building_hopyard::drawHopPlants(const mat4& viewProj, const mat4& shadowBias)
{
    debugWatch(wstr("growth"), &growth(), 0.0f, 1.0f);
    if (!gpMap || m_iFirstPlantSlot < 0 || m_aPlants.isEmpty()) return;
    static const int plantModel = gpMap->m_assets.getModelIndex(str("plant_hops.tst"));
    cropLook look;
    look.m_iModel = plantModel;
    const model* m = gpMap->getModel(plantModel);
    // Both textures are the same, so the plants show no change from green to ripe; without a
    // model, texture 0 is used.
    look.m_iGreenTexture = look.m_iRipeTexture = m ? m->m_iTexture : 0;
    const float g = growth();
    look.m_vScale = vec3(g, g, g);
    drawCropRun(*gpMap, look, m_iFirstPlantSlot, m_aPlants.size(), viewProj, shadowBias);
}

} // namespace ent

#include "buildings/building_draw.h"
#include "buildings/production/building_windmill.h"
#include "ent/building_part.h"

namespace ent {

// The wings turn with the body: the sharp wings and, while set, the sail
// cloth fade out as the blurred wings of the windmill pass fade in. A ghost
// shows them still and free of snow.
void building_windmill::draw(const mat4& viewProj, const mat4& shadow)
{
    if ((m_eState == ACTIVE || m_eState == PLACING) && m_aParts.size() >= PART_COUNT) {
        const float snow = m_eState == ACTIVE ? m_flWingSnow : 0.0f;
        buildingRenderer& r = currentBuildingRenderer();
        const buildingPart& wings = *m_aParts[PART_WINGS];
        if (wings.m_iModel >= 0)
            r.drawModel(wings.m_iModel, wings.m_matWorld, wings.m_aInstances, buildingRenderer::ALL_STAGES,
                        m_flWingSharpness, snow);
        const buildingPart& sails = *m_aParts[PART_SAILS];
        if (m_bSailsSet && sails.m_iModel >= 0)
            r.drawModel(sails.m_iModel, sails.m_matWorld, sails.m_aInstances, buildingRenderer::ALL_STAGES,
                        m_flWingSharpness, snow);
    }
    building::draw(viewProj, shadow);
}

// Drawn only while the blend is not wholly sharp.
void building_windmill::drawWindmillExtras(const mat4&, const mat4&)
{
    if (m_flWingSharpness == 1.0f || m_aParts.size() < PART_COUNT) return;
    const buildingPart& blurred = *m_aParts[PART_BLURRED];
    if (blurred.m_iModel < 0) return;
    currentBuildingRenderer().drawModel(blurred.m_iModel, m_aParts[PART_SAILS]->m_matWorld, blurred.m_aInstances,
                                        buildingRenderer::ALL_STAGES, 1.0f - m_flWingSharpness, 1.0f);
}

} // namespace ent

#include "buildings/building_draw.h"
#include "buildings/production/building_smeltery.h"
#include "ent/building_part.h"

namespace ent {

// On the site the dam grows with the building: segment k stands once build
// step 2k of the main part does.
void building_smeltery::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == CONSTRUCTION && m_aParts.size() == PART_COUNT) {
        const chunk_array<buildStep>& steps = m_aParts[PART_MAIN]->m_aBuildSteps;
        buildingRenderer& r = currentBuildingRenderer();
        if (m_bMirrored) r.setMirrored(true);
        for (int k = 1; k <= MAX_DAM_SEGMENTS; ++k) {
            const buildingPart& dam = *m_aParts[PART_DAM_FIRST + k - 1];
            const bool inUse = m_iDamSegments >= k;
            const bool standing = 2 * k < steps.size() && steps[2 * k].m_iState == buildStep::BUILT;
            if (inUse && standing && dam.m_iModel >= 0)
                r.drawModel(dam.m_iModel, dam.m_matWorld, dam.m_aInstances, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
        }
        if (m_bMirrored) r.setMirrored(false);
    }
    building::draw(viewProj, shadow);
}

// Below the wheel, which faces the other way from the works; it fades in and
// out with the furnace.
void building_smeltery::drawFoam(const mat4& viewProj, const mat4& shadow)
{
    static const vec3 kBelowTheWheel(38.0f, 0.0f, -21.0f);
    if (m_eState != ACTIVE || m_iFoamModel < 0 || m_flFoamAlpha <= 0.0f) return;
    currentBuildingRenderer().drawFoam(m_iFoamModel, viewProj, shadow, foamPlacement(*this, kBelowTheWheel, 180.0f),
                                       m_flFoamAlpha);
}

// The bellows stand in the water's shade inside the works: drawn without the
// water fog, like the fulling mill's interior.
void building_smeltery::drawAnimated(const mat4& viewProj, const mat4& shadow)
{
    building::drawAnimated(viewProj, shadow);
    if (m_eState != ACTIVE || m_aBellowsBones.size() < BELLOWS_BONES) return;
    if (m_iBellowsModel < 0) return;
    buildingRenderer& r = currentBuildingRenderer();
    if (m_bMirrored) r.setMirrored(true);
    r.setWaterFog(false);
    r.drawSkinned(m_iBellowsModel, m_matWorld, m_aBellowsBones.data(), BELLOWS_BONES);
    r.setWaterFog(true);
    if (m_bMirrored) r.setMirrored(false);
}

} // namespace ent

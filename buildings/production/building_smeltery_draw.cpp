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

} // namespace ent

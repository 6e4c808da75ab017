#include "buildings/production/building_well.h"

#include "buildings/building_draw.h"
#include "ent/building_part.h"

namespace ent {

void building_well::draw(const mat4& viewProj, const mat4& shadow)
{
    // The bucket hangs at the sweep only while someone draws.
    if (m_aParts.size() > PART_BUCKET) m_aParts[PART_BUCKET]->m_bVisible = m_bInUse;
    building::draw(viewProj, shadow);
}

bool building_well::showsWaterMask() const
{
    if (m_aParts.isEmpty() || m_aParts[PART_BASE]->m_iModel < 0) return false;
    if (m_eState != CONSTRUCTION && m_eState != CLEARING_TREES) return true;
    // On a site the shaft is open only once its walls are up.
    const chunk_array<buildStep>& steps = m_aParts[PART_BASE]->m_aBuildSteps;
    return steps.size() > 1 && (steps[1].m_iState == buildStep::BUILT || steps[1].m_iState == buildStep::REMOVING);
}

void building_well::drawWaterMask(const mat4&, const mat4&)
{
    if (!showsWaterMask()) return;
    const buildingPart& shaft = *m_aParts[PART_BASE];
    currentBuildingRenderer().drawModel(shaft.m_iModel, shaft.m_matWorld, shaft.m_aInstances,
                                        buildingRenderer::ALL_STAGES, 1.0f, 0.0f);
}

} // namespace ent

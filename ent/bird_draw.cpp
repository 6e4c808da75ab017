/*
 * Draws a bird by a fixed plan, posing its wings first if an update has left them waiting.
 */
#include "ent/bird.h"

#include "ent/building_part.h"

namespace ent {

using namespace animal_kit;

animalDraw bird::getDrawPlan(int) const
{
    animalDraw plan;
    plan.m_bDrawn = true;
    plan.m_iModel = m_aParts.isEmpty() ? -1 : m_aParts[0]->m_iModel;
    plan.m_bWithScale = false;
    return plan;
}

void bird::drawAnimated(const mat4& view, const mat4& projection)
{
    // Further draws before the next update reuse the bones posed here.
    if (m_bPosePending) poseBones(m_dPoseTime);
    drawPlan(*this, getDrawPlan(currentRenderPass()), true, view, projection);
}

} // namespace ent

/*
 * Builds a duck's draw plan and hands it to the shared drawing code. In winter months the plan is
 * returned with its defaults, before m_bDrawn is set.
 */
#include "ent/duck.h"

#include "ent/building_part.h"

namespace ent {

using namespace animal_kit;

animalDraw duck::getDrawPlan(int) const
{
    animalDraw plan;
    if (isWinterMonth()) return plan;
    plan.m_bDrawn = true;
    plan.m_iModel = m_aParts.isEmpty() ? -1 : m_aParts[0]->m_iModel;
    // The pose already carries the world matrix.
    plan.m_bWithScale = false;
    return plan;
}

void duck::drawAnimated(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), true, view, projection);
}

} // namespace ent

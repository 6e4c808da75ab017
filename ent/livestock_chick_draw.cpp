/*
 * Picks between two looks by age: a skinned model for the grown chick, a plain scaled one for the
 * hatchling. Both draw entry points build the same plan, and drawPlan lets through only the one
 * whose skinned flag matches, so a chick is not drawn twice.
 */
#include "ent/livestock_chick.h"

#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

using namespace animal_kit;

animalDraw chick::getDrawPlan(int) const
{
    animalDraw plan;
    if (!m_pFarm) return plan;
    if (m_flAge >= HATCHLING_AGE) {
        if (m_flCameraDistance > DRAW_DISTANCE) return plan;
        plan.m_bDrawn = true;
        plan.m_iModel = m_aParts.isEmpty() ? -1 : m_aParts[0]->m_iModel;
        plan.m_sTexture = variantTexture("animal_chick", m_iVariant);
        return plan;
    }
    // Hatchlings vanish beyond 500, grown chicks only beyond 2000.
    if (m_flCameraDistance > HATCHLING_DRAW_DISTANCE) return plan;
    plan.m_bDrawn = true;
    plan.m_bSkinned = false;
    plan.m_iModel = gpWorld ? gpWorld->m_assets.getModelIndex(str("animal_chick_hatchling.tst")) : -1;
    plan.m_flScale = m_flSize;
    return plan;
}

void chick::draw(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), false, view, projection);
}

void chick::drawAnimated(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), true, view, projection);
}

} // namespace ent

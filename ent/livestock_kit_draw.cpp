/*
 * Passes draw plans to the renderer behind seams::draw(), dropping those not drawn or of the other
 * model kind.
 */
#include "ent/livestock_kit.h"

#include "world/world_seams.h"

namespace ent::animal_kit {

int currentRenderPass() { return seams::draw().renderPass(); }

void drawPlan(const agent& a, const animalDraw& plan, bool skinned, const mat4& view, const mat4& projection)
{
    if (plan.m_bDrawn && plan.m_bSkinned == skinned) seams::draw().drawAnimal(a, plan, view, projection);
}

} // namespace ent::animal_kit

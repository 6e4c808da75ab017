/*
 * Draws the wagon from its part matrices in two passes: the oxen, placed relative to part 0, and
 * the wagon parts with an optional driver.
 */
#include "ent/chumak_wagon.h"

#include <algorithm>

#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

void chumak_wagon::drawAnimated(const mat4& view, const mat4& projection)
{
    if (m_aParts.isEmpty()) return;
    // A value of -1 means no index has been found yet, so the lookup repeats until the world gives
    // one.
    if (m_iOxModel == -1 && gpWorld) m_iOxModel = gpWorld->m_assets.getModelIndex(str("animal_cow.tst"));
    for (int i = 0; i < 2; ++i) {
        animalDraw plan;
        plan.m_bDrawn = true;
        plan.m_iModel = m_iOxModel;
        plan.m_sTexture = animal_kit::variantTexture("animal_cow", std::clamp(m_aiAnimalSkin[i], 0, SKINS - 1));
        plan.m_bWithScale = false;
        plan.m_bOwnMatrix = true;
        // The offset is in the space of part 0, so the pair turns with the front: 4 units to
        // either side and 20 ahead.
        plan.m_matAt = m_aParts[0]->m_matWorld * translationMatrix(vec3(i == 0 ? -4.0f : 4.0f, 0.0f, 20.0f));
        animal_kit::drawPlan(*this, plan, true, view, projection);
    }
}

void chumak_wagon::draw(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 5) return;
    drawSeam& d = seams::draw();
    for (int i = 0; i < 4; ++i)
        d.drawVehiclePart(m_aParts[i]->m_iModel, m_aParts[i]->m_matWorld, -1, 0.0f, view, projection);
    // The driver model is part 4 but uses the matrix of part 2, so the figure moves with the back
    // of the wagon.
    if (m_bShowDriverFigure)
        d.drawVehiclePart(m_aParts[4]->m_iModel, m_aParts[2]->m_matWorld, -1, 0.0f, view, projection);
}

} // namespace ent

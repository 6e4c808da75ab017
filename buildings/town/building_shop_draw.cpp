/*
 * Draws a market stall in layers: the goods on its counter, the extra model of its chosen look,
 * then the building itself through the base class. Part 0 supplies the world matrix for goods and
 * look, so a stall without parts draws neither. Part 1 is the barrel, and the looks start at part
 * 2.
 */
#include "buildings/town/building_shop.h"

#include <algorithm>

#include "buildings/building_draw.h"
#include "ent/building_part.h"

namespace ent {

void building_shop::draw(const mat4& viewProj, const mat4& shadow)
{
    if (!m_aParts.isEmpty() && m_aParts[0]) {
        buildingRenderer& r = currentBuildingRenderer();
        const mat4& at = m_aParts[0]->m_matWorld;
        const chunk_array<float> noHeights;
        if (m_flCameraDistance < COUNTER_DISTANCE)
            for (int32_t i = 0; i < std::min(SLOTS, m_aSaleSlots.size()); ++i) {
                const resource::type good = static_cast<resource::type>(m_aSaleSlots[i]);
                const int model = good == resource::NONE ? -1 : resource::getShopModel(good);
                if (model < 0 || getResourceAmount(good, true, false) <= 0.0f) continue;
                mat4 counter;
                // Slots stand 7.15 apart along the stall's own x: slot 0 at 10.8, slot 3 at
                // -10.65.
                counter.setTranslation(vec3(10.8f - 7.15f * static_cast<float>(i), 0.0f, 0.0f));
                r.drawModel(model, at * counter, noHeights, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
            }
        const bool knownLook = m_iStallVariant >= 0 && m_iStallVariant < VARIANTS;
        // Look 1 sits in part 3, so it needs at least four parts.
        if ((m_eState == PLACING || m_eState == ACTIVE) && knownLook && m_aParts.size() > 2 + m_iStallVariant) {
            const buildingPart* look = m_aParts[2 + m_iStallVariant];
            if (look && look->m_iModel >= 0)
                r.drawModel(look->m_iModel, at, noHeights, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
        }
        // The second look has no room for the barrel.
        if (m_aParts.size() > 1 && m_aParts[1]) m_aParts[1]->m_bVisible = m_iStallVariant != 1;
    }
    building::draw(viewProj, shadow);
}

} // namespace ent

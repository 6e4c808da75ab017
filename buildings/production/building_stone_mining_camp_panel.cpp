/*
 * Adds a row of inventory buttons to the info panel, one for each vehicle slot.
 */
#include <cmath>

#include "buildings/production/building_stone_mining_camp.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_stone_mining_camp::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const float n = static_cast<float>(m_iVehicleSlots);
    const float scale = hud::scaled(1.0f);
    for (int i = 0; i < m_iVehicleSlots; ++i) {
        // Centres the row on x = 209. Buttons are 62 wide and 68 apart, so four take 4 * 68 - 6 =
        // 266 and the first starts at 209 - 133 = 76.
        const float x = 68.0f * static_cast<float>(i) + 209.0f - (68.0f * n - 6.0f) * 0.5f;
        const vec2 at(std::round(panel->m_vPosition.x + x * scale), std::round(panel->m_vPosition.y + 110.0f * scale));
        panel->addChild(new uiInventoryButton(at, hud::scaledSize(62, 62), this, &m_aVehicleSlots[i]));
    }
}

} // namespace ent

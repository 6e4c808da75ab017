/*
 * Places one button for each vehicle slot in a centred row on the parking's info panel.
 */
#include "buildings/logistics/building_cart_parking.h"

#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_cart_parking::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const float n = static_cast<float>(m_iVehicleSlots);
    for (int i = 0; i < m_iVehicleSlots; ++i) {
        // Centres the row on x 209. Four buttons span 68 * 4 - 6 = 266, so the first starts at 76;
        // three span 198 and start at 110.
        const float x = 68.0f * static_cast<float>(i) + 209.0f - (68.0f * n - 6.0f) / 2.0f;
        panel->addChild(new uiInventoryButton(panel->m_vPosition + vec2(hud::scaled(x), hud::scaled(140)),
                                              hud::scaledSize(62, 62), this, &m_aVehicleSlots[i]));
    }
}

} // namespace ent

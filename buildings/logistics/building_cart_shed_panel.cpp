/*
 * Lays out the shed's info panel with a cart button for each slot and the shared delivery
 * controls.
 */
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_cart_shed::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // Buttons 50 wide at steps of 64 leave gaps of 14; the first stands at x 55, the fifth at 311.
    for (int i = 0; i < SLOTS; ++i)
        panel->addChild(new uiCartButton(townParts::panelPoint(*panel, 55.0f + 64.0f * static_cast<float>(i), 110),
                                         hud::scaledSize(50, 50), this, &m_aVehicleSlots[i]));
    addDeliveryControls(panel, m_flMinCartFullness, "Minimum cart fullness:");
}

} // namespace ent

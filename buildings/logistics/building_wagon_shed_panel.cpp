/*
 * Fills the shed's info panel with a button per wagon slot and the delivery controls, then redraws
 * the feed and water reserves on each refresh.
 */
#include "buildings/logistics/building_wagon_shed.h"
#include "buildings/logistics/horse_keeping.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_wagon_shed::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // Each button gets a pointer into m_aVehicleSlots, so the shed must outlive the panel. The
    // buttons stand at x 40, 104 and 168.
    for (int i = 0; i < SLOTS; ++i)
        panel->addChild(new uiWagonButton(townParts::panelPoint(*panel, 40.0f + 64.0f * static_cast<float>(i), 110),
                                          hud::scaledSize(50, 50), this, &m_aVehicleSlots[i]));
    addDeliveryControls(panel, m_flMinWagonFullness, "Minimum wagon fullness:");
}

wstr building_wagon_shed::reserveText(bool water) const
{
    return horseKeeping::reserveText(reserveYears(water), water);
}

void building_wagon_shed::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (panel) horseKeeping::drawReserves(*panel, 490, reserveText(false), reserveText(true));
}

} // namespace ent

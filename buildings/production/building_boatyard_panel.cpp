/*
 * Adds the current order's box and the preventive-repairs flag to the info panel.
 */
#include "buildings/production/building_boatyard.h"

#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_order_box.h"

namespace ent {

void building_boatyard::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // The box gets the pointer's address, so it can follow a change of order.
    panel->addChild(
        new uiOrderBox(townParts::panelPoint(*panel, 30, 80), hud::scaledSize(340, 80), &m_pCurrentOrder, this));
    townParts::addFlagBox(*panel, 310, "Perform preventive repairs", m_bPreventiveRepairs);
}

} // namespace ent

/*
 * Adds the shared government controls to the info panel, and does nothing without a panel or a
 * world.
 */
#include "buildings/town/building_camp_center.h"

#include "hud/government_panel.h"
#include "hud/ui_building_properties.h"
#include "world/world_state.h"

namespace ent {

void building_camp_center::fillInfoPanel(uiBuildingProperties* panel)
{
    if (panel && gpWorld) governmentPanel::addControls(*panel, false);
}

} // namespace ent

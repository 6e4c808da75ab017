#include "buildings/town/building_camp_center.h"

#include "buildings/logistics/building_construction_department.h"
#include "buildings/town/town_kit.h"
#include "core/archive.h"
#include "ent/task.h"
#include "hud/government_panel.h"
#include "hud/ui_building_properties.h"
#include "world/camp.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

void building_camp_center::fillInfoPanel(uiBuildingProperties* panel)
{
    if (panel && gpWorld) governmentPanel::addControls(*panel, false);
}

} // namespace ent

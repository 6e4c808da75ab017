/*
 * Adds a button for each flat slot, up to UNITS, that selects the flat when clicked.
 */
#include "buildings/town/building_rowhouse.h"

#include "app/ui/ui_button.h"
#include "buildings/town/building_rowhouse_apartment.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/map_messages.h"
#include "world/world_state.h"

namespace ent {

void building_rowhouse::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < m_aApartments.size() && i < UNITS; ++i) {
        wstr caption = hud::tr("apt");
        caption.appendFormat("%d", i);
        // Buttons are 40 units apart before scaling: slot 2 sits at 150 + 40 * 2 = 230.
        auto* button =
            new uiButton(townParts::panelPoint(*panel, 40.0f, 150.0f + 40.0f * i), hud::scaledSize(140, 30), caption);
        makeStandardButton(*button);
        // A slot emptied by forgetApartment still gets its button, but clicking it does nothing.
        building_rowhouse_apartment* unit = m_aApartments[i];
        button->setOnClick([unit](uiBox*) {
            if (unit && gpWorld) gpWorld->m_seams.frontEnd().selectBuilding(unit);
        });
        panel->addChild(button);
    }
}

} // namespace ent

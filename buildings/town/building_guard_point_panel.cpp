/*
 * Adds the button that starts placing a second patrol point to the marker's info panel.
 */
#include "buildings/town/building_guard_point.h"

#include "app/ui/ui_button.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_guard_point::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // The panel gets the button as its child, so onInfoPanelClosed must clear this pointer when
    // the panel closes.
    m_pAddPointButton = new uiButton(townParts::panelPoint(*panel, 10.0f, 150.0f), hud::scaledSize(150.0f, 20.0f),
                                     wstr(u"Add patrol point"));
    panel->addChild(m_pAddPointButton);
    m_pAddPointButton->setOnClick([this](uiBox*) { startSecondPoint(); });
}

} // namespace ent

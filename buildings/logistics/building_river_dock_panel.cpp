/*
 * Builds the river dock's order button and status line and keeps pointers to both while the panel
 * is open. Refreshing rewrites the status from the dock's state, and closing forgets the pointers.
 */
#include "buildings/logistics/building_river_dock.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_static.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_river_dock::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    m_pOrderButton = new uiButton(townParts::panelPoint(*panel, 50.0f, 50.0f), hud::scaledSize(100.0f, 20.0f),
                                  hud::tr("Order a boat"));
    // The handler holds a plain pointer to the dock, so the dock must outlive the button.
    m_pOrderButton->setOnClick([this](uiBox*) { orderBoat(); });
    panel->addChild(m_pOrderButton);
    m_pBoatStatus = new uiStatic(townParts::panelPoint(*panel, 50.0f, 90.0f), hud::scaledSize(100.0f, 20.0f),
                                 hud::tr(boatStatusText()), false);
    panel->addChild(m_pBoatStatus);
}

void building_river_dock::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    // Nothing is deleted here; the cleared status pointer is what makes a later refresh return at
    // once.
    m_pOrderButton = nullptr;
    m_pBoatStatus = nullptr;
}

void building_river_dock::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel || !m_pBoatStatus) return;
    const wstr status = hud::tr(boatStatusText());
    if (!(m_pBoatStatus->m_sText == status)) m_pBoatStatus->setText(status);
}

} // namespace ent

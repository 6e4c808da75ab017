/*
 * Adds the drying bar to the building's info panel and sets its value from dryingShown() on each
 * refresh; a null m_pDryingBar means there is no bar to update.
 */
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_hay_dryer::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(
        new uiStatic(townParts::panelPoint(*panel, 45, 120), hud::scaledSize(100, 20), hud::tr("Drying:"), false));
    m_pDryingBar = new uiProgressBar(townParts::panelPoint(*panel, 45, 136), hud::scaledSize(325, 10));
    panel->addChild(m_pDryingBar);
    refreshInfoPanel(panel);
}

// The bar is a child of the closing panel, so the pointer is dropped before a later refresh could
// write through it.
void building_hay_dryer::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pDryingBar = nullptr; }

void building_hay_dryer::refreshInfoPanel(uiBuildingProperties*)
{
    if (m_pDryingBar) m_pDryingBar->m_flValue = dryingShown();
}

} // namespace ent

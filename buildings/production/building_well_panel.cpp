/*
 * Builds the well's info panel and keeps its fill bar current: filling stores a pointer to the
 * bar, a refresh writes through it, and closing the panel drops it.
 */
#include "buildings/production/building_well.h"

#include <algorithm>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_well::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(
        new uiStatic(townParts::panelPoint(*panel, 45, 120), hud::scaledSize(100, 20), hud::tr("Filled:"), false));
    m_pFillBar = new uiProgressBar(townParts::panelPoint(*panel, 45, 136), hud::scaledSize(325, 10));
    panel->addChild(m_pFillBar);
    townParts::addFlagBox(*panel, 170, "For citizens", m_bForCitizens);
    townParts::addFlagBox(*panel, 190, "For production", m_bForProduction);
    refreshInfoPanel(panel);
}

void building_well::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pFillBar = nullptr; }

void building_well::refreshInfoPanel(uiBuildingProperties*)
{
    // The bar takes a share of the capacity: 350 of 1000 units gives 0.35, and anything above 1000
    // still gives 1.
    if (m_pFillBar) m_pFillBar->m_flValue = std::min(1.0f, heldWater() / CAPACITY);
}

} // namespace ent

/*
 * Shows the running batch in the windmill's info panel as a caption and a progress bar. The bar's
 * pointer is held from filling until closing, when it is cleared so that later refreshes write
 * nothing.
 */
#include "buildings/production/building_windmill.h"

#include <algorithm>

#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_windmill::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 45, 120), hud::scaledSize(200, 20),
                                 hud::tr("Current batch progress:"), false));
    m_pProgressBar = new uiProgressBar(townParts::panelPoint(*panel, 45, 136), hud::scaledSize(325, 10));
    panel->addChild(m_pProgressBar);
    refreshInfoPanel(panel);
}

void building_windmill::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pProgressBar = nullptr; }

void building_windmill::refreshInfoPanel(uiBuildingProperties*)
{
    // Capped so that a progress of 1.2 still draws as a full bar, 1.0.
    if (m_pProgressBar) m_pProgressBar->m_flValue = std::min(1.0f, m_flBatchProgress);
}

} // namespace ent

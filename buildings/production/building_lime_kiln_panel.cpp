/*
 * Builds the kiln's info panel from an on/off switch, a caption and a burn bar, and keeps the bar
 * in step with m_flBurnProgress. The building holds a bare pointer to the bar from filling until
 * closing, so refreshes may come at any time between.
 */
#include "buildings/production/building_lime_kiln.h"

#include <algorithm>

#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/production/burn_works.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_lime_kiln::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    burnWorks::addSwitch(*panel, m_bActive, [this] { toggleActive(); });
    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 45, 120), hud::scaledSize(200, 20),
                                 hud::tr("Current batch progress:"), false));
    m_pProgressBar = burnWorks::addBurnBar(*panel);
    refreshInfoPanel(panel);
}

// Without this a later refresh would write to a bar that went with its panel.
void building_lime_kiln::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pProgressBar = nullptr; }

void building_lime_kiln::refreshInfoPanel(uiBuildingProperties*)
{
    // The bar follows the burn only; laying the layers leaves it empty.
    if (m_pProgressBar) m_pProgressBar->m_flValue = std::min(1.0f, m_flBurnProgress);
}

} // namespace ent

/*
 * Puts the switch and the burn bar on the pile's panel and copies the burn progress into the bar
 * on each refresh.
 */
#include "buildings/production/building_charcoal_pile.h"

#include <algorithm>

#include "app/ui/ui_progress_bar.h"
#include "buildings/production/burn_works.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_charcoal_pile::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    burnWorks::addSwitch(*panel, m_bActive, [this] { toggleActive(); });
    m_pProgressBar = burnWorks::addBurnBar(*panel);
    refreshInfoPanel(panel);
}

// With the pointer cleared, a refresh after closing does nothing instead of writing to the closed
// panel's bar.
void building_charcoal_pile::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pProgressBar = nullptr; }

void building_charcoal_pile::refreshInfoPanel(uiBuildingProperties*)
{
    if (m_pProgressBar) m_pProgressBar->m_flValue = std::min(1.0f, m_flBurnProgress);
}

} // namespace ent

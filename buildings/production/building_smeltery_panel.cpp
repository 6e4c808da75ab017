/*
 * Puts three captioned progress bars on the building's info panel and keeps their values in step
 * with the furnace. Filling the panel creates the bars, remembers them in members and sets their
 * first values; each refresh then writes to the remembered bars, and closing the panel clears the
 * pointers.
 */
#include "buildings/production/building_smeltery.h"

#include <algorithm>

#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

namespace {

uiProgressBar* furnaceBar(uiBuildingProperties& panel, float y, const char* caption)
{
    panel.addChild(
        new uiStatic(townParts::panelPoint(panel, 45, y), hud::scaledSize(400, 20), hud::tr(caption), false));
    // The bar sits 16 units under its caption: a caption at 200 has its bar at 216, clear of the
    // next caption at 236.
    auto* bar = new uiProgressBar(townParts::panelPoint(panel, 45, y + 16), hud::scaledSize(325, 10));
    panel.addChild(bar);
    return bar;
}

} // namespace

void building_smeltery::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    m_pOreBar = furnaceBar(*panel, 200, "Iron ore loaded:");
    m_pCharcoalBar = furnaceBar(*panel, 236, "Charcoal loaded:");
    m_pIronBar = furnaceBar(*panel, 272, "Iron smelted:");
    refreshInfoPanel(panel);
}

void building_smeltery::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    // With the pointers null, a refresh after closing skips the bars instead of writing to widgets
    // of a closed panel.
    m_pOreBar = nullptr;
    m_pCharcoalBar = nullptr;
    m_pIronBar = nullptr;
}

void building_smeltery::refreshInfoPanel(uiBuildingProperties*)
{
    // Only the top is capped: a stock of half of FULL_CHARGE shows 0.5, one of twice that shows 1.
    if (m_pOreBar) m_pOreBar->m_flValue = std::min(1.0f, m_flIronOre / FULL_CHARGE);
    if (m_pCharcoalBar) m_pCharcoalBar->m_flValue = std::min(1.0f, m_flCharcoal / FULL_CHARGE);
    if (m_pIronBar) m_pIronBar->m_flValue = std::min(1.0f, m_flIron / TAKE_OUT);
}

} // namespace ent

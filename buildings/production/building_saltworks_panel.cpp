/*
 * Fills the saltworks' info panel when it opens and writes its changing values on each refresh.
 * The brine bar's pointer is the state the three handlers share: filling sets it, refreshing
 * writes the collector's level through it, and closing clears it.
 */
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"

namespace ent {

// The animals turning the wheel are listed above the brine bar.
void building_saltworks::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    auto* animals = new uiAnimalList(townParts::panelPoint(*panel, 40, 120), hud::scaledSize(340, 55), this);
    panel->addChild(animals);
    animals->setAnimals(m_aWorkingAnimals);
    panel->addChild(
        new uiStatic(townParts::panelPoint(*panel, 45, 230), hud::scaledSize(100, 20), hud::tr("Brine stored"), false));
    m_pBrineBar = new uiProgressBar(townParts::panelPoint(*panel, 45, 246), hud::scaledSize(325, 10));
    m_pBrineBar->m_flValue = m_flBrine;
    panel->addChild(m_pBrineBar);
}

// Only forgets the bar and does not delete it, so that no later refresh writes through the
// pointer.
void building_saltworks::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pBrineBar = nullptr; }

void building_saltworks::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const vec2 food = townParts::panelPoint(*panel, 40, 480);
    const vec2 water = townParts::panelPoint(*panel, 40, 495);
    hud::text(foodReservesText(), food.x, food.y, hud::kBlack);
    hud::text(waterReservesText(), water.x, water.y, hud::kBlack);
    // Null before the panel is filled and after it closes.
    if (m_pBrineBar) m_pBrineBar->m_flValue = m_flBrine;
}

} // namespace ent

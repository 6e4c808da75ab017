/*
 * Ties the seasonal hiring checkbox to the open panel. fillInfoPanel stores the box, closing the
 * panel clears the pointer, and both refreshing functions test it first, because workers can be
 * added or fired while no panel is open.
 */
#include "buildings/town/building_rada.h"

#include "app/ui/ui_check_box.h"
#include "hud/government_panel.h"
#include "hud/ui_building_properties.h"
#include "world/world_state.h"

namespace ent {

void building_rada::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel || !gpWorld) return;
    m_pSeasonalHiringBox = governmentPanel::addControls(*panel, true);
    refreshInfoPanel(panel);
}

void building_rada::onInfoPanelClosed(uiBuildingProperties*, const bool&) { m_pSeasonalHiringBox = nullptr; }

void building_rada::refreshInfoPanel(uiBuildingProperties*)
{
    if (m_pSeasonalHiringBox) governmentPanel::refreshSeasonalBox(*m_pSeasonalHiringBox, *this);
}

void building_rada::showSeasonalChoice()
{
    if (m_pSeasonalHiringBox && gpWorld) m_pSeasonalHiringBox->setChecked(gpWorld->m_bSeasonalHiring);
}

} // namespace ent

/*
 * Fills the carpenter's info panel with a box tied to the current order and a check box for
 * preventive repairs. On refresh it draws one line of text about the order queue on top.
 */
#include "buildings/logistics/building_carpenter.h"

#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_order_box.h"

namespace ent {

void building_carpenter::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(new uiOrderBox(townParts::panelPoint(*panel, 40, 110), hud::scaledSize(340, 80), &m_pOrder, this));
    townParts::addFlagBox(*panel, 310, "Perform preventive repairs", m_bPreventiveRepairs);
}

void building_carpenter::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const int open = countOpenOrders();
    wstr line;
    // A current order with none waiting behind it leaves the line empty, so nothing is drawn below
    // the order box.
    if (open >= 1)
        line = hud::trFormat("%i more orders in queue", open);
    else if (!m_pOrder)
        line = hud::tr("Nothing ordered");
    if (line.isEmpty()) return;
    const vec2 at = townParts::panelPoint(*panel, 50, 190);
    hud::text(line, at.x, at.y, hud::kBlack, hud::SMALL_FONT, false);
}

} // namespace ent

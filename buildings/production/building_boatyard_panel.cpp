#include "buildings/production/building_boatyard.h"

#include "app/ui/ui_check_box.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_order_box.h"

namespace ent {

void building_boatyard::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(
        new uiOrderBox(townParts::panelPoint(*panel, 30, 80), hud::scaledSize(340, 80), &m_pCurrentOrder, this));
    auto* box = new uiCheckBox(townParts::panelPoint(*panel, 40, 310), hud::tr("Perform preventive repairs"));
    box->setChecked(m_bPreventiveRepairs);
    box->setOnClick([this](uiBox* clicked) { m_bPreventiveRepairs = static_cast<uiCheckBox*>(clicked)->isChecked(); });
    panel->addChild(box);
}

} // namespace ent

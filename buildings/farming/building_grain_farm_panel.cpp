/*
 * Fills the farm's panel with widgets that act on the farm directly. Each widget is made with new
 * and handed to the panel through addChild. The check boxes take their state from the farm once,
 * while the panel is filled, and from then on write each click straight back to it.
 */
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_field_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace ent {

// The farm's panel: its three plough places, "Add field", the fields in the
// order they are worked and the two delivery switches.
void building_grain_farm::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    uiBuildingProperties& p = *panel;
    // Before scaling, the places start at x 40, 84 and 128 and are 40 wide, which leaves a gap of
    // 4. Each button gets the address of its slot inside the farm.
    for (int i = 0; i < PLOUGH_PLACES; ++i)
        p.addChild(new uiFarmInventoryButton(townParts::panelPoint(p, 40.0f + 44.0f * static_cast<float>(i), 105),
                                             hud::scaledSize(40, 40), this, &m_aVehicleSlots[i]));

    auto* fields = new uiFieldList(townParts::panelPoint(p, 40, 150), hud::scaledSize(340, 245), this);
    p.addChild(fields);
    fields->fill();

    auto* add = new uiButton(townParts::panelPoint(p, 240, 105), hud::scaledSize(140, 30), hud::tr("Add field"));
    makeStandardButton(*add);
    add->setOnClick([](uiBox*) {
        if (gpMap) gpMap->startHoverBuilding(str("building_grain_field-wheat"));
    });
    p.addChild(add);

    auto* gathering = new uiCheckBox(townParts::panelPoint(p, 40, 520), hud::tr("Prioritize gathering"));
    gathering->setChecked(m_bPrioritizeGathering);
    gathering->setTooltip(hud::tr("Deliver to the farm as soon as possible"), wstr());
    // The callback keeps a bare pointer to the farm, so it must not run once the farm is gone.
    gathering->setOnClick([this](uiBox* box) { m_bPrioritizeGathering = static_cast<uiCheckBox*>(box)->isChecked(); });
    p.addChild(gathering);

    auto* oxen = new uiCheckBox(townParts::panelPoint(p, 220, 520), hud::tr("Supply for oxen"));
    oxen->setChecked(m_bSupplyForOxen);
    oxen->setOnClick([this](uiBox* box) { m_bSupplyForOxen = static_cast<uiCheckBox*>(box)->isChecked(); });
    p.addChild(oxen);
}

} // namespace ent

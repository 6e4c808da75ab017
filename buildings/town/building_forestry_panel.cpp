/*
 * Fills the forestry's properties panel with a planting button and a list of sales. The button
 * only starts placement on the map, while the list works on the building's own production records.
 */
#include "app/ui/ui_button.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_sale_records_list.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace ent {

void building_forestry::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    auto* plant = new uiButton(townParts::panelPoint(*panel, 220.0f, 115.0f), hud::scaledSize(160.0f, 30.0f),
                               hud::tr("Plant trees"));
    makeStandardButton(*plant);
    // The player lays out a reforestation area; its seedlings come here.
    plant->setOnClick([](uiBox*) {
        if (gpMap) gpMap->startHoverBuilding(str("building_grain_field-reforestation"));
    });
    panel->addChild(plant);
    auto* sales = new uiSaleRecordsList(townParts::panelPoint(*panel, 40.0f, 310.0f), hud::scaledSize(280.0f, 60.0f));
    // The list gets pointers to the forestry's records, not copies, so they must outlive it.
    sales->m_pThisYear = &m_aProduction;
    sales->m_pLastYear = &m_aLastProduction;
    panel->addChild(sales);
}

} // namespace ent

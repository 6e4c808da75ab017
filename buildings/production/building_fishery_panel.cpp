/*
 * Puts the fishing dock on its info panel: filling adds a button for each boat place and the
 * dried-fish check box, while refreshing draws the drying batches from their current values.
 */
#include "buildings/production/building_fishery.h"

#include "buildings/production/batch_queue_panel.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_fishery::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // Buttons stand 64 units apart, at x 40, 104 and 168. Each holds a pointer into the dock's
    // slot array, so it must not outlive the dock.
    for (int i = 0; i < m_iVehicleSlotCount; ++i)
        panel->addChild(new uiFisheryInventoryButton(townParts::panelPoint(*panel, 40.0f + 64.0f * i, 110),
                                                     hud::scaledSize(50, 50), this, &m_aVehicleSlots[i]));
    townParts::addFlagBox(*panel, 470, "Only produce dried fish", m_bOnlyDriedFish);
}

void building_fishery::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < m_aDryingBatches.size(); ++i) {
        batchQueue::row r;
        r.progress = m_aDryingBatches[i].m_flProgress;
        r.amount = m_aDryingBatches[i].m_flAmount;
        r.status = hud::tr("Drying");
        // Rows are 50 units apart, so three batches stand at y 212, 262 and 312.
        batchQueue::drawBatchRowAt(townParts::panelPoint(*panel, 40.0f, 212.0f + 50.0f * i), i, r);
    }
}

} // namespace ent

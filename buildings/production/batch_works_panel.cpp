/*
 * Ties a batch works to its open panel: the sliders' callbacks go to the works' setters, and the
 * remembered pointers are cleared on closing, so later icon refreshes do not touch boxes of a
 * closed panel.
 */
#include "buildings/production/batch_works.h"
#include "hud/ui_building_properties.h"

namespace ent {

void batch_works::addQueueControls(uiBuildingProperties* panel, int maxBatches)
{
    m_pPanel = panel;
    m_pMissingBox = batchQueue::addQueueControls(
        *panel, maxBatches, m_iMaxBatches, m_iBatchSize, [this](int count) { setMaxBatches(count); },
        [this](int size) { setBatchSize(size); });
}

void batch_works::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    m_pMissingBox = nullptr;
    m_pPanel = nullptr;
}

void batch_works::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < batchCount(); ++i) batchQueue::drawBatchRow(*panel, i, rowOf(i));
}

} // namespace ent

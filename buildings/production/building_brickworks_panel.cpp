#include "buildings/production/building_brickworks.h"

#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

namespace {

const char* statusOf(const batch& b, bool firstQueued)
{
    switch (b.m_eState) {
    case batch::QUEUED: return firstQueued ? "Gathering raw materials" : "In queue";
    case batch::FORMING: return "Forming bricks";
    case batch::DRYING: return "Drying bricks";
    case batch::PREPARING_FOR_BURNING: return "Preparing for burining";
    default: return "Burning bricks in the kiln";
    }
}

} // namespace

batchQueue::row building_brickworks::rowOf(int index) const
{
    const batch& b = m_aBatches[index];
    batchQueue::row r;
    r.progress = b.m_flProgress;
    r.amount = b.m_flAmount;
    r.status = hud::tr(statusOf(b, index == firstBatch(batch::QUEUED)));
    for (const batchQueue::shortage& s : shortagesOf(index, STOCK_TOLERANCE)) r.missing.push_back(s.type);
    return r;
}

void building_brickworks::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    m_pPanel = panel;
    m_pMissingBox = batchQueue::addQueueControls(
        *panel, MAX_BATCHES, m_iMaxBatches, m_iBatchSize, [this](int count) { setMaxBatches(count); },
        [this](int size) { setBatchSize(size); });
    rebuildMissingIcons(panel);
}

void building_brickworks::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    m_pMissingBox = nullptr;
    m_pPanel = nullptr;
}

void building_brickworks::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < m_aBatches.size(); ++i) batchQueue::drawBatchRow(*panel, i, rowOf(i));
}

void building_brickworks::rebuildMissingIcons(uiBox* panel)
{
    if (!panel || !m_pMissingBox) return;
    const int first = firstBatch(batch::QUEUED);
    batchQueue::fillMissingBox(*panel, *m_pMissingBox, first, shortagesOf(first, ICON_TOLERANCE));
}

} // namespace ent

/*
 * Turns the batch queue into what the building's panel shows: a row for each batch asked for by
 * index, and a box of icons for what the first queued batch still lacks.
 */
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
    // The row measures shortages with STOCK_TOLERANCE and the icon box with ICON_TOLERANCE, so
    // changing one leaves the other as it is.
    for (const batchQueue::shortage& s : shortagesOf(index, STOCK_TOLERANCE)) r.missing.push_back(s.type);
    return r;
}

void building_brickworks::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    addQueueControls(panel, MAX_BATCHES);
    rebuildMissingIcons(panel);
}

void building_brickworks::rebuildMissingIcons(uiBox* panel)
{
    // Without a missing box there is nothing to fill, so the call returns before the queue is
    // looked at.
    if (!panel || !m_pMissingBox) return;
    const int first = firstBatch(batch::QUEUED);
    batchQueue::fillMissingBox(*panel, *m_pMissingBox, first, shortagesOf(first, ICON_TOLERANCE));
}

} // namespace ent

/*
 * Turns one batch into a row of progress, amount and status text, and gives the info panel queue
 * controls for up to MAX_BATCHES batches.
 */
#include "buildings/production/building_distillery.h"

#include "buildings/production/batch_works.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

namespace {

// A batch mashes this long from start to end.
constexpr double kMashingTime = 1.0 / building_distillery::MASHING_RATE;

} // namespace

batchQueue::row building_distillery::rowOf(int index) const
{
    const distilleryBatch& b = m_aBatches[index];
    batchQueue::row r;
    r.progress = b.m_flProgress;
    r.amount = b.m_flAmount;
    // The first match wins, so a queued batch never reads as short of workers; past that, batch
    // index 2 needs at least three workers. The last branch scales the full mashing time by the
    // share left, 0.75 of it at progress 0.25.
    if (b.m_flProgress == batchWorks::QUEUED)
        r.status = hud::tr(index == batchWorks::firstQueued(m_aBatches) ? "Gathering raw materials" : "In queue");
    else if (index >= m_aWorkers.size())
        r.status = hud::tr("Not enough workers");
    else if (b.m_eState == distilleryBatch::DISTILLING)
        r.status = hud::tr("Distilling");
    else
        r.status = batchQueue::untilMonthText("Mashing until ", (1.0 - b.m_flProgress) * kMashingTime);
    return r;
}

void building_distillery::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // The box stays empty: the distillery shows no missing materials.
    addQueueControls(panel, batchWorks::MAX_BATCHES);
}

} // namespace ent

/*
 * Fills the tannery's info panel with the queue controls, two product switches and the icons of
 * lacking raw materials, and works out the text and numbers of a batch's row. Rows and icons are
 * derived from the batches and workers when asked for, while the switches act through the
 * tannery's setters. The first queued batch stands out in both: its row says that materials are
 * being gathered, and the icons show its shortages.
 */
#include "buildings/production/building_tannery.h"

#include "app/ui/ui_check_box.h"
#include "buildings/production/batch_works.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A batch tans this long from start to end.
constexpr double kTanningTime = 1.0 / building_tannery::TANNING_RATE;

uiCheckBox* productBox(uiBuildingProperties& panel, float x, const char* caption, bool checked,
                       std::function<void(bool)> onChange)
{
    auto* box = new uiCheckBox(townParts::panelPoint(panel, x, 375), hud::tr(caption));
    box->setChecked(checked);
    box->setOnClick(
        [onChange = std::move(onChange)](uiBox* clicked) { onChange(static_cast<uiCheckBox*>(clicked)->isChecked()); });
    panel.addChild(box);
    return box;
}

} // namespace

batchQueue::row building_tannery::rowOf(int index) const
{
    const tanneryBatch& b = m_aBatches[index];
    batchQueue::row r;
    wstr product = resource::getNameByValue(static_cast<resource::type>(b.m_eProduct));
    product += wstr(u"):");
    r.title = batchQueue::batchTitle(index, u" (");
    r.title += product;
    r.progress = b.m_flProgress;
    r.amount = b.m_flAmount;
    // Workers are matched by position: with two workers, running batches at index 0 and 1 tan, and
    // one at index 2 lacks a worker. At progress 0.25 the time left is 0.75 of about 10000, so
    // 7500 time units.
    if (b.m_flProgress == batchWorks::QUEUED)
        r.status = hud::tr(index == batchWorks::firstQueued(m_aBatches) ? "Gathering raw materials" : "In queue");
    else if (index < m_aWorkers.size())
        r.status = batchQueue::untilMonthText("Tanning until ", (1.0 - b.m_flProgress) * kTanningTime);
    else
        r.status = hud::tr("Not enough workers");
    // The missing box's icons are the tannery's only ones.
    return r;
}

void building_tannery::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    addQueueControls(panel, batchWorks::MAX_BATCHES);
    // Both callbacks hold a bare pointer to this tannery, so the boxes must take no clicks once it
    // is gone.
    productBox(*panel, 40, "Tan leather", m_bTanLeather, [this](bool on) { setTanLeather(on); });
    productBox(*panel, 200, "Tan sheepskin", m_bTanSheepskin, [this](bool on) { setTanSheepskin(on); });
    rebuildMissingIcons(panel);
}

void building_tannery::rebuildMissingIcons(uiBox* panel)
{
    if (!panel || !m_pMissingBox) return;
    const int first = batchWorks::firstQueued(m_aBatches);
    batchQueue::fillMissingBox(*panel, *m_pMissingBox, first, shortagesOf(first));
}

} // namespace ent

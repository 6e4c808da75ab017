/*
 * Runs the shared side of works whose batches are queued by a worker's walk and then run on a
 * clock. The sliders change the queue first and the supply requests are rebuilt from it
 * afterwards, so a new setter must keep that order. planQueueWalk raises m_bQueueTaskPending,
 * which blocks a second walk until the flag is dropped. The free functions check loaded values and
 * book finished goods.
 */
#include "buildings/production/batch_works.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "buildings/production/batch_queue_panel.h"
#include "buildings/record_fields.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace batchWorks {

std::shared_ptr<ai::task> queueWalk(ent::building& b, int32_t action)
{
    auto plan = std::make_shared<ai::task>();
    plan->addAction(b.m_pWorkNode, 0.0f, &b, action, false, -1, nullptr, 0.0f);
    return plan;
}

// The copy is taken here and written back on destruction, so the object must be created before the
// request list is cleared and must outlive its refill. A type new to the list keeps the amount it
// was given.
receivedKeeper::receivedKeeper(ent::building& b) : m_building(b), m_aBefore(b.m_aSupplyRequests) {}

receivedKeeper::~receivedKeeper()
{
    for (supply_request& now : m_building.m_aSupplyRequests)
        for (const supply_request& before : m_aBefore)
            if (before.m_eType == now.m_eType) {
                now.m_flReceived = before.m_flReceived;
                break;
            }
}

int staffedBatches(const ent::building& b, int batches) { return std::min(batches, b.m_aWorkers.size()); }

void storeProduct(ent::building& b, int32_t product, float amount)
{
    const auto type = static_cast<ent::resource::type>(product);
    b.addResource(type, amount);
    if (gpWorld) gpWorld->addResourceProduced(type, amount);
}

int32_t readBatchCount(archive& ar, const ent::building& b, int64_t bytesPerBatch)
{
    return recordFields::readCount(ar, b.className(), "batch", bytesPerBatch, MAX_SAVED_BATCHES);
}

float checkedProgress(float progress, const ent::building& b)
{
    // NaN fails these comparisons and so reaches the warning. Below, -0.5 and NaN become queued,
    // 1.4 becomes 1.
    if (progress == QUEUED || (progress >= 0.0f && progress <= 1.0f)) return progress;
    logLine("WARNING: %s: batch progress %g is out of its range", b.className(), static_cast<double>(progress));
    if (std::isnan(progress) || progress < 0.0f) return QUEUED;
    return 1.0f;
}

float checkedRange(float value, float lo, float hi, const char* what, const ent::building& b)
{
    if (value >= lo && value <= hi) return value;
    logLine("WARNING: %s: %s %g is out of its range", b.className(), what, static_cast<double>(value));
    // std::clamp would hand NaN back unchanged, so it is caught first and becomes lo.
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

} // namespace batchWorks

namespace ent {

void batch_works::update()
{
    if (m_eState == ACTIVE)
        runBatches(gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f);
    else
        m_pMissingBox = nullptr;
    building::update();
}

void batch_works::setMaxBatches(int count)
{
    m_iMaxBatches = std::clamp(count, 0, mostBatches());
    dropQueuedFrom(m_iMaxBatches);
    rebuildSupplyRequests();
}

void batch_works::setBatchSize(int size)
{
    m_iBatchSize = std::clamp(size, 0, batchQueue::MAX_BATCH_SIZE);
    resizeQueued(m_iBatchSize);
    rebuildSupplyRequests();
    refreshMissingIcons();
}

void batch_works::refreshMissingIcons()
{
    if (m_pMissingBox && m_pPanel) rebuildMissingIcons(m_pPanel);
}

std::shared_ptr<ai::task> batch_works::planQueueWalk(int32_t action)
{
    // Running batches count too: with a maximum of 3, two running and one queued, no walk is
    // planned.
    if (m_bEmptying || batchCount() >= m_iMaxBatches || m_bQueueTaskPending || m_iBatchSize <= 0) return nullptr;
    m_bQueueTaskPending = true;
    return batchWorks::queueWalk(*this, action);
}

void batch_works::saveSliders(archive& ar) const
{
    ar.writeInt(m_iMaxBatches);
    ar.writeInt(m_iBatchSize);
    ar.writeBool(m_bQueueTaskPending);
}

void batch_works::loadSliders(archive& ar, int32_t maxBatches)
{
    // Both numbers are read before either is checked, in the order saveSliders wrote them; a bad
    // value is corrected instead of failing the load.
    ar.readInt(m_iMaxBatches);
    ar.readInt(m_iBatchSize);
    if (m_iMaxBatches < 0 || m_iMaxBatches > maxBatches) {
        logLine("WARNING: %s: at most %d batches, not %d", className(), maxBatches, m_iMaxBatches);
        m_iMaxBatches = std::clamp(m_iMaxBatches, 0, maxBatches);
    }
    if (m_iBatchSize < 0 || m_iBatchSize > batchQueue::MAX_BATCH_SIZE) {
        logLine("WARNING: %s: a batch size of %d is out of range", className(), m_iBatchSize);
        m_iBatchSize = std::clamp(m_iBatchSize, 0, batchQueue::MAX_BATCH_SIZE);
    }
    ar.readBool(m_bQueueTaskPending);
}

} // namespace ent

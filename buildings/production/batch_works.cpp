#include "buildings/production/batch_works.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "buildings/production/batch_queue_panel.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/task.h"

namespace batchWorks {

std::shared_ptr<ai::task> queueWalk(ent::building& b, int32_t action)
{
    auto plan = std::make_shared<ai::task>();
    plan->addAction(b.m_pWorkNode, 0.0f, &b, action, false, -1, nullptr, 0.0f);
    return plan;
}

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

void readSliders(archive& ar, ent::building& b, int32_t& maxBatches, int32_t& batchSize)
{
    ar.readInt(maxBatches);
    ar.readInt(batchSize);
    if (maxBatches < 0 || maxBatches > MAX_BATCHES) {
        logLine("WARNING: %s: at most %d batches, not %d", b.className(), MAX_BATCHES, maxBatches);
        maxBatches = std::clamp(maxBatches, 0, MAX_BATCHES);
    }
    if (batchSize < 0 || batchSize > batchQueue::MAX_BATCH_SIZE) {
        logLine("WARNING: %s: a batch size of %d is out of range", b.className(), batchSize);
        batchSize = std::clamp(batchSize, 0, batchQueue::MAX_BATCH_SIZE);
    }
}

int32_t readBatchCount(archive& ar, const ent::building& b, int64_t bytesPerBatch)
{
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0 || count > MAX_SAVED_BATCHES || int64_t(count) * bytesPerBatch > ar.bytesLeft()) {
        logLine("ERROR: %s: batch count %d out of range in the saved building", b.className(), count);
        throw 0;
    }
    return count;
}

float checkedProgress(float progress, const ent::building& b)
{
    if (progress == QUEUED || (progress >= 0.0f && progress <= 1.0f)) return progress;
    logLine("WARNING: %s: batch progress %g is out of its range", b.className(), static_cast<double>(progress));
    if (std::isnan(progress) || progress < 0.0f) return QUEUED;
    return 1.0f;
}

float checkedRange(float value, float lo, float hi, const char* what, const ent::building& b)
{
    if (value >= lo && value <= hi) return value;
    logLine("WARNING: %s: %s %g is out of its range", b.className(), what, static_cast<double>(value));
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

} // namespace batchWorks

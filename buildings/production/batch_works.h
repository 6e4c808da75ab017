#pragma once

#include <cstdint>
#include <memory>

#include "buildings/supply_request.h"
#include "core/chunk_array.h"

class archive;

namespace ai {
class task;
}
namespace ent {
class building;
}

// What the works share whose batches wait in the queue until a worker has
// walked over to put them there (the distillery, the tannery): a batch with
// progress -1 is queued, later ones run on the clock, each needing a worker
// of its own.
namespace batchWorks {

// Progress of a batch that waits in the queue.
constexpr float QUEUED = -1.0f;
// The sliders of these works offer up to this many batches.
constexpr int MAX_BATCHES = 3;
// A saved queue never holds more batches than this.
constexpr int32_t MAX_SAVED_BATCHES = 64;

// The walk to the work node whose arrival puts a batch in the queue (the
// kind's queue action).
std::shared_ptr<ai::task> queueWalk(ent::building& b, int32_t action);

// How many of `batches` batches, from the front, have a hired worker.
int staffedBatches(const ent::building& b, int batches);

// Removes every queued batch at `first` or later; running ones stay.
template <class Batch>
void dropQueuedFrom(chunk_array<Batch>& batches, int first)
{
    for (int i = batches.size() - 1; i >= first && i >= 0; --i)
        if (batches[i].m_flProgress == QUEUED) batches.erase(i, 1);
}

// The first queued batch, -1 when none waits.
template <class Batch>
int firstQueued(const chunk_array<Batch>& batches)
{
    for (int i = 0; i < batches.size(); ++i)
        if (batches[i].m_flProgress == QUEUED) return i;
    return -1;
}

// The two sliders' numbers, kept in range with a WARNING line.
void readSliders(archive& ar, ent::building& b, int32_t& maxBatches, int32_t& batchSize);
// The batch count, refused with an ERROR line naming the kind (the load
// fails) when the queue cannot hold it or the bytes left cannot.
int32_t readBatchCount(archive& ar, const ent::building& b, int64_t bytesPerBatch);
// A batch's progress: -1 (queued) or 0..1; anything else is clamped into
// that with a WARNING line.
float checkedProgress(float progress, const ent::building& b);
// A value clamped into lo..hi with a WARNING line naming what it is.
float checkedRange(float value, float lo, float hi, const char* what, const ent::building& b);

// Held while a batch works rebuilds its supply requests from its queue: a
// request of a type the rebuilt list still holds keeps what was received of
// it this year, so that queueing, starting or loading a batch never forgets
// the year's deliveries (and a loaded town saves as it was saved).
class receivedKeeper {
public:
    explicit receivedKeeper(ent::building& b);
    ~receivedKeeper();
    receivedKeeper(const receivedKeeper&) = delete;
    receivedKeeper& operator=(const receivedKeeper&) = delete;

private:
    ent::building& m_building;
    chunk_array<supply_request> m_aBefore;
};

} // namespace batchWorks

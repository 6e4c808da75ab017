#pragma once

#include <cstdint>
#include <memory>

#include "buildings/building.h"
#include "buildings/production/batch_queue_panel.h"
#include "buildings/supply_request.h"
#include "core/chunk_array.h"

class archive;
class uiBox;
class uiBuildingProperties;

namespace ai {
class task;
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

// Gives every queued batch the new size.
template <class Batch>
void resizeQueued(chunk_array<Batch>& batches, int size)
{
    for (Batch& b : batches)
        if (b.m_flProgress == QUEUED) b.m_flAmount = static_cast<float>(size);
}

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

// A finished batch's product goes into the stock and the town's figures.
void storeProduct(ent::building& b, int32_t product, float amount);

// Every batch that `finished` accepts leaves the queue for the stock.
template <class Batch, class Finished>
void storeFinished(ent::building& b, chunk_array<Batch>& batches, Finished finished)
{
    for (int i = 0; i < batches.size();) {
        if (!finished(batches[i])) {
            ++i;
            continue;
        }
        storeProduct(b, batches[i].m_eProduct, batches[i].m_flAmount);
        batches.erase(i, 1);
    }
}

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

namespace ent {

// A works whose batches the player counts and sizes with the two sliders of
// its panel (the distillery, the tannery, the brickworks): the sliders, the
// pending queue walk, the batches' clock and the panel's queue are kept here
// once; a kind keeps its batches and what they need.
class batch_works : public building {
public:
    int32_t m_iMaxBatches = 1;
    int32_t m_iBatchSize = 500;
    bool m_bQueueTaskPending = false;
    uiBox* m_pMissingBox = nullptr;

    void update() override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void dropQueueTask() override { m_bQueueTaskPending = false; }

    // The sliders: the queue keeps only queued batches below the new maximum
    // and running ones; the queued ones take the new size. The supply
    // requests follow the queue.
    void setMaxBatches(int count);
    void setBatchSize(int size);
    // The supply requests again, from the queue.
    virtual void rebuildSupplyRequests() = 0;
    // The icons of what the first queued batch lacks, in the panel's box.
    virtual void rebuildMissingIcons(uiBox*) {}
    virtual int batchCount() const = 0;
    virtual batchQueue::row rowOf(int index) const = 0;

protected:
    // The batches' clock, while the works is active.
    virtual void runBatches(float step) = 0;
    // The most batches the count slider offers.
    virtual int mostBatches() const { return batchWorks::MAX_BATCHES; }
    // The kind's own queue: the queued batches at `first` or later leave it;
    // every queued batch takes `size`.
    virtual void dropQueuedFrom(int first) = 0;
    virtual void resizeQueued(int size) = 0;
    // The icons again, while the panel is open.
    void refreshMissingIcons();
    // The walk that queues the next batch, while the sliders ask for one and
    // none is on its way.
    std::shared_ptr<ai::task> planQueueWalk(int32_t action);
    // The sliders and the pending walk, kept in range on load.
    void saveSliders(archive& ar) const;
    void loadSliders(archive& ar, int32_t maxBatches);
    // The two sliders and the missing box; the panel is remembered for the
    // icons.
    void addQueueControls(uiBuildingProperties* panel, int maxBatches);

    uiBox* m_pPanel = nullptr;
};

// A batch works whose queued batches wait with progress -1 (the
// distillery, the tannery): the batch list and its queue are kept here.
template <class Batch>
class queued_batch_works : public batch_works {
public:
    chunk_array<Batch> m_aBatches;

    int batchCount() const override { return m_aBatches.size(); }

protected:
    void dropQueuedFrom(int first) override { batchWorks::dropQueuedFrom(m_aBatches, first); }
    void resizeQueued(int size) override { batchWorks::resizeQueued(m_aBatches, size); }
};

} // namespace ent

#pragma once

#include "buildings/production/batch_works.h"

namespace ent {

// One batch of mash on its way to horilka.
struct distilleryBatch {
    enum state : int32_t { MASHING = 0, DISTILLING = 1 };
    int32_t m_eProduct = resource::HORILKA;
    float m_flProgress = batchWorks::QUEUED;
    float m_flAmount = 0.0f;
    int32_t m_eState = MASHING;
};

// The distillery: a worker puts each batch in the queue; once its wheat and
// drinking water are in, the batch mashes for two months, then takes three
// times its amount of the chosen fuel from the stock and distils for half a
// month into horilka. Only as many batches advance as there are workers.
// The build bar does not offer it.
class building_distillery : public queued_batch_works<distilleryBatch> {
public:
    // Saves from this version on keep the queue, the sliders and the pending
    // queue walk; older ones load with an empty queue and the defaults.
    static constexpr int32_t VERSION_QUEUE = 478;
    static constexpr float MASHING_RATE = 0.0003f;
    static constexpr float DISTILLING_RATE = 0.0012f;
    // Fuel a batch burns per unit of its amount.
    static constexpr float FUEL_PER_UNIT = 3.0f;
    static constexpr float STOCK_TOLERANCE = 0.1f;

    building_distillery();
    const char* className() const override { return "building_distillery"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    bool isSourceOf(const resource::type& type) override { return type == resource::HORILKA; }
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void queueBatch() override;
    // Wheat and drinking water for the first queued batch, then the fuel of
    // every batch that has not begun distilling; nothing while emptying.
    void rebuildSupplyRequests() override;
    batchQueue::row rowOf(int index) const override;

protected:
    void runBatches(float step) override;

private:
    bool asksForOtherFuel() const;
    void fuelMashedBatches();
    std::shared_ptr<ai::task> planStart();
};

} // namespace ent

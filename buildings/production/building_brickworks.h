#pragma once

#include <vector>

#include "buildings/production/batch_works.h"

namespace ent {

// One batch of bricks on its way from the queue to the stock.
struct batch {
    enum state : int32_t { QUEUED = 0, FORMING = 1, DRYING = 2, PREPARING_FOR_BURNING = 3, BURNING = 4 };
    static constexpr int32_t LAST_STATE = BURNING;
    float m_flProgress = 0.0f;
    float m_flAmount = 0.0f;
    int32_t m_eState = QUEUED;
};

// The brickworks: batches sized and counted by the player wait for clay,
// sand and water, are formed by the workers, dry on racks in the yard, are
// loaded into the kiln with charcoal and burn into bricks. Drying and
// burning run on the clock without workers. The build bar does not offer it.
class building_brickworks : public batch_works {
public:
    static constexpr int MAX_BATCHES = 6;
    static constexpr int DRYING_RACKS = 6;
    // Bricks one forming step makes, and how long it takes.
    static constexpr float BRICKS_PER_STEP = 50.0f;
    static constexpr float FORMING_STEP_TIME = 500.0f / 9.0f;
    static constexpr float DRYING_RATE = 0.0012f;
    static constexpr float BURNING_RATE = 0.0024f;
    // Stock counts as enough when it lacks no more than this.
    static constexpr float STOCK_TOLERANCE = 0.00001f;
    static constexpr float ICON_TOLERANCE = 0.1f;
    static constexpr int SMOKE_PARTICLES = 30;

    NavNode* m_pYardNode = nullptr;
    chunk_array<batch> m_aBatches;

    building_brickworks();
    const char* className() const override { return "building_brickworks"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void addResource(const resource::type& type, const float& amount) override;
    bool makes(const resource::type& type) const override { return type == resource::BRICK; }
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void advanceForming() override;
    void finishBatch() override;

    // Clay, sand and water for the first queued batch, unless emptying.
    void rebuildSupplyRequests() override;
    void rebuildMissingIcons(uiBox* panel) override;
    int batchCount() const override { return m_aBatches.size(); }

    // The first batch in the state, -1 when none.
    int firstBatch(int32_t wanted) const;
    // The raw materials the batch at `index` still lacks by more than the
    // tolerance; only the first queued batch waits for any.
    std::vector<batchQueue::shortage> shortagesOf(int index, float tolerance) const;
    batchQueue::row rowOf(int index) const override;

protected:
    // Drying and burning run on the clock without workers.
    void runBatches(float step) override;
    int mostBatches() const override { return MAX_BATCHES; }
    void dropQueuedFrom(int first) override;
    void resizeQueued(int size) override;

private:
    void makeSmoke();
    void storeFinishedBatches();
    std::shared_ptr<ai::task> planKilnLoading();
    std::shared_ptr<ai::task> planForming();
    void queueNewBatch();
    std::shared_ptr<ai::task> planStart();

    int m_iBatchModel = -1;
};

} // namespace ent

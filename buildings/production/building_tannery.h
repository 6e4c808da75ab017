#pragma once

#include <vector>

#include "buildings/production/batch_works.h"

namespace ent {

// One batch of hides in the tanning pits.
struct tanneryBatch {
    int32_t m_eProduct = resource::LEATHER;
    float m_flProgress = batchWorks::QUEUED;
    float m_flAmount = 0.0f;
    float m_flNeglect = 0.0f;
};

// The tannery: a worker puts each batch in the queue and picks its product
// (leather from cow hides, sheepskin from sheep hides); once the hides, lime,
// salt, bark and water are in, the batch tans for six months. Every running
// batch needs a worker of its own; one without collects neglect and spoils.
class building_tannery : public queued_batch_works<tanneryBatch> {
public:
    // Saves from this version on carry the product of each batch and the two
    // product switches.
    static constexpr int32_t VERSION_PRODUCTS = 440;
    static constexpr float TANNING_RATE = 0.0001f;
    static constexpr float NEGLECT_RATE = 0.0006f;
    // Stock counts as enough, and an icon goes, within this much.
    static constexpr float STOCK_TOLERANCE = 0.1f;
    static constexpr float STATUS_LINE_Y = 192.0f;

    bool m_bTanLeather = true;
    bool m_bTanSheepskin = true;

    building_tannery();
    const char* className() const override { return "building_tannery"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void addResource(const resource::type& type, const float& amount) override;
    bool isSourceOf(const resource::type& type) override;
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void queueBatch() override;

    // The product of the batch queued now.
    int32_t chooseProduct() const;
    // The panel's product switches: a cleared one takes out the queued
    // batches of that product.
    void setTanLeather(bool on);
    void setTanSheepskin(bool on);
    // Hides, lime, salt, bark and water for the first queued batch, unless
    // emptying.
    void rebuildSupplyRequests() override;
    void rebuildMissingIcons(uiBox* panel) override;

    // What the first queued batch still lacks by more than the tolerance.
    std::vector<batchQueue::shortage> shortagesOf(int index) const;
    batchQueue::row rowOf(int index) const override;

protected:
    void runBatches(float step) override;

private:
    std::shared_ptr<ai::task> planStart();
    void dropQueuedOf(int32_t product);
    void switchProduct(bool& flag, int32_t product, bool on);
};

} // namespace ent

#pragma once

#include "buildings/target_store.h"

class uiBuildingProperties;

namespace ent {

// One resource a warehouse keeps and how much of it. Saved as 12 bytes, the
// shape of a stock record, with the flags and spare bytes always zero.
struct warehouseTarget {
    int32_t m_iResource = 0;
    float m_flTarget = 0.0f;
};

// The town's non-food store: keeps the player's listed resources up to their
// targets, accepts deliveries of them up to there and fetches what is
// missing, lowest stock first.
class building_warehouse : public target_store {
public:
    // The panel offers this many rows.
    static constexpr int32_t MAX_TARGETS = 4;

    bool m_bTakeFromOtherWarehouses = false;
    chunk_array<warehouseTarget> m_aTargets;

    building_warehouse();
    const char* className() const override { return "building_warehouse"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    bool isWarehouse() const override { return true; }
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 7.25f; }
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    bool takesFromOthers() override { return m_bTakeFromOtherWarehouses; }

    // What the chooser offers: the town's resources of the tradeable group
    // that are not listed yet and are no food, Salt excepted; with
    // bOnlyAvailable only those the town holds.
    chunk_array<resource::type> targetChoices(bool bOnlyAvailable) const;
    void addTarget(resource::type type);
    chunk_array<storeTarget> heldTargets() const override;

protected:
    int supplySearch() const override;
};

} // namespace ent

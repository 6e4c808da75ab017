#pragma once

#include "buildings/target_store.h"

class uiBuildingProperties;

namespace ent {

// One row of a granary's list: what to keep and how much, and whether
// households may sell it their surplus. Saved as 12 bytes, like a stock record.
struct granaryTarget {
    int32_t m_iResource = 0;
    float m_flTarget = 0.0f;
    uint8_t m_iUnused = 0;
    bool m_bBuy = false;
};
static_assert(sizeof(granaryTarget) == 12, "granary rows are 12 bytes");

// The town's food store: keeps the player's list of goods up to their
// targets, and carries food on to the market stalls nearby when it has
// nothing to fetch. It sells nothing itself.
class building_granary : public target_store {
public:
    // The panel offers this many rows; a longer saved list is damaged.
    static constexpr int32_t MAX_TARGETS = 10;
    // Stalls farther than this, in a straight line or by road, get nothing.
    static constexpr float STALL_REACH = 800.0f;
    // Restocking starts when a row falls below this share of its target.
    static constexpr float RESTOCK_SHARE = 0.25f;

    bool m_bTakeFromOtherGranaries = false;
    NavNode* m_pReservedNode = nullptr;
    chunk_array<granaryTarget> m_aTargets;

    building_granary();
    const char* className() const override { return "building_granary"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    bool isGranary() const override { return true; }
    bool buysResource(const resource::type& type) override;
    float getBuyAmount(const resource::type& type) override;

    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 7.25f; }
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void copySettingsFrom(building* other) override;
    bool takesFromOthers() override { return m_bTakeFromOtherGranaries; }
    // The rows of the list with their edit boxes and buttons, the add button
    // while there is room, and the check box; every frame the stock beside
    // each target.
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // What the add button offers: food and the grains and drinks a granary
    // keeps, by name, less what is already on the list.
    chunk_array<resource::type> targetChoices() const;
    void addTarget(resource::type type);
    // The typed target: whole units, never below zero.
    void setTargetFromText(int32_t row, const wstr& text);
    static bool isGardenOrOrchardProduce(int32_t type);

    chunk_array<storeTarget> heldTargets() const override;

protected:
    int supplySearch() const override;

private:
    bool tradesWithHouseholds() const;
    std::shared_ptr<ai::task> stockStalls(citizen* c);
};

} // namespace ent

#pragma once

#include <memory>

#include "buildings/logistics/building_cart_parking.h"

namespace ent {

class building_base_deposit;

// The stone mining camp: its men take the camp's mining carts to the
// nearest deposit that still holds the wanted rock, hack at a mining spot,
// load about a hundred units and bring them home, where the stone and
// limestone piles grow in their frames.
class building_stone_mining_camp : public building_cart_parking {
public:
    static constexpr float DEFAULT_LIMIT = 10000.0f;
    static constexpr float LOAD = 94.0f;
    static constexpr float LOAD_SPREAD = 12.0f;
    static constexpr float MINING_TIME = 20.0f;
    static constexpr int WORKERS = 5;
    // Stock at which each frame stage shows.
    static constexpr float STAGE_THRESHOLDS[6] = {800.0f, 3300.0f, 4300.0f, 5400.0f, 6500.0f, 7800.0f};
    // A full heap stands this high.
    static constexpr float HEAP_RISE = 18.0f;

    // The parts in their order: the camp, the frames of the limestone and
    // stone piles, and the heaps in them.
    enum part : int32_t { PART_CAMP = 0, PART_LIMESTONE_FRAME, PART_STONE_FRAME, PART_LIMESTONE_HEAP, PART_STONE_HEAP };

    // Where the carts unload both rocks and carriers collect stone; the
    // framework's construction node of the same material is another node.
    NavNode* m_pStonePileNode = nullptr;
    // Where carriers collect limestone.
    NavNode* m_pLimestoneNode = nullptr;

    building_stone_mining_camp();
    const char* className() const override { return "building_stone_mining_camp"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool makes(const resource::type& type) const override
    {
        return type == resource::STONE || type == resource::LIMESTONE;
    }
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

    // A trip of a mining cart for the rock; none without an idle cart or a
    // deposit that has the rock and a free spot.
    std::shared_ptr<ai::task> planMiningTrip(const resource::type& rock);

    // What the stock shows: the frame stages (0..6) and the heap's rise.
    static int frameStages(float stock);
    static float heapRise(float stock);

private:
    // The stock a choice weighs: reserved records left out, announced ones in.
    float heldStock(resource::type rock) const;
    // The limit of the list, endless when it has none.
    float listedLimit(resource::type rock) const { return getStockLimit(rock); }
    // The camp's share of its stock limits; a fill of 1 for a limit of 0.
    float fill(resource::type rock) const;
    bool lacksDeposit(resource::type rock);
    // The pile parts follow the stock.
    void showPiles();
};

} // namespace ent

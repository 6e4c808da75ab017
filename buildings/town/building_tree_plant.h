#pragma once

#include "buildings/building.h"

namespace ent {

// A seedling: the place where a hidden tree waits to be planted. The
// worker of the nearest staffed forestry (or an orchard's own) plants it;
// the tree then shows and the marker fades away.
class building_tree_plant : public building {
public:
    static constexpr float ENTRANCE_OFFSET = 5.0f;
    static constexpr float OUTLINE_RADIUS = 7.0f;
    static constexpr float PLANTED_FADE_OUT = 10.0f;

    int32_t m_iTreeIndex = -1;
    bool m_bPlantingReserved = false;
    building* m_pOwner = nullptr;

    building_tree_plant() = default;
    const char* className() const override { return "building_tree_plant"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void update() override;
    bool isTreePlant() const override { return true; }
    void createNodes() override;
    void startDemolish() override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void plantSeedling() override;
    bool isReserved() override { return m_bPlantingReserved; }
    base* getOwner() override { return m_pOwner; }
    void forgetFreed(base* freed) override;
    void setReserved(bool reserved) override { m_bPlantingReserved = reserved; }

    // A seedling of a planting area: its entrance joins only the area's node
    // and it stands at once.
    void appearLinkedTo(NavNode* node);

private:
    NavNode* addEntrance(bool link);
};
} // namespace ent

#pragma once

#include "buildings/building.h"

namespace ent {

// A small jetty on the shore: once built, an endless source of Water for
// livestock and production, taken by other buildings' carriers at its end.
class building_platform : public building {
public:
    static constexpr float MAX_LANDWARD_HEIGHT = 30.0f;

    bool m_bOnWater = false;
    NavNode* m_pWaterNode = nullptr;

    building_platform();
    const char* className() const override { return "building_platform"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    // While placed it follows the shore near the pointer.
    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::WATER; }

    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    bool isWaterside() override { return true; }
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    // The heading comes from the shore.
    bool canRotate() override { return false; }
    void startDemolish() override;
    bool canDemolish(wstr&) override { return true; }
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
};

} // namespace ent

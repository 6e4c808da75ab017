#pragma once

#include "buildings/building.h"

namespace ent {

// A single tree the player is placing: it only checks and shows the place;
// the click plants a seedling of its species.
class building_tree : public building {
public:
    static constexpr float CLEARANCE = 30.0f;
    static constexpr float OUTLINE_RADIUS = 7.0f;

    str m_sTreeType;

    building_tree() = default;
    const char* className() const override { return "building_tree"; }

    void init() override;
    // Draws nothing: the tree itself is the world's ghost tree; the ghost
    // only follows the ground.
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    float getMaxHeightDifference() override { return 50.0f; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
};

} // namespace ent

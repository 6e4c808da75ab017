#pragma once

#include "buildings/building.h"

namespace ent {

// The ghost that shows where the settlers would camp: a ring on the ground,
// refused over trees.
class building_camp_hover : public building {
public:
    static constexpr int OUTLINE_POINTS = 50;
    static constexpr float OUTLINE_RADIUS = 280.0f;

    const char* className() const override { return "building_camp_hover"; }
    void init() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    float getMaxHeightDifference() override { return 50.0f; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
};

} // namespace ent

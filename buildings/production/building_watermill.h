#pragma once

#include "buildings/building.h"

namespace ent {

// A mill house on the shore whose water wheel turns outside winter, with foam
// where the wheel meets the water. It grinds nothing itself: its workers get
// the common plans. It stands at once, without a building site.
class building_watermill : public building {
public:
    enum part : int32_t { PART_HOUSE = 0, PART_WHEEL, PART_COUNT };
    // Degrees a game-time unit.
    static constexpr float WHEEL_SPEED = 60.0f;

    bool m_bOnWater = false;
    // Grows without wrapping; not saved.
    float m_flWheelAngle = 0.0f;
    int m_iFoamModel = -1;

    building_watermill();
    const char* className() const override { return "building_watermill"; }

    void init() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void drawFoam(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    void createNodes() override;
    bool isWaterside() override { return true; }

    bool isOnWater() const { return m_bOnWater; }
    // The wheel part's transform for the present angle.
    void poseWheel();
};

} // namespace ent

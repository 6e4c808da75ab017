#pragma once

#include "ent/base_cart.h"

namespace ent {

// The one-wheeled barrow a citizen pushes to move stone and limestone.
class stone_cart : public base_cart {
public:
    // The wheel's axle in front of the handles.
    static constexpr float AXLE_Y = 2.07f;
    static constexpr float AXLE_Z = 15.7f;
    static constexpr float WHEEL_RATE = 25.50945210231898f;

    stone_cart() = default;

    const char* className() const override { return "stone_cart"; }
    void init() override;
    void draw(const mat4& view, const mat4& projection) override;
    void update() override;
    bool isStoneCart() const override { return true; }
    void followMaster() override;

    void setupVisuals(const vec3& at, NavNode* home);
    void pose();
    // "stone_cart_stone.tst", "stone_cart_limestone.tst" or null.
    const char* loadModel() const;

private:
    int m_iStoneModel = -1;
    int m_iLimestoneModel = -1;
};

} // namespace ent

#pragma once

#include "ent/base_cart.h"

namespace ent {

// The cargo a hand cart shows: a model by name and how many of its layers.
struct cartCargo {
    const char* m_szModel = nullptr;
    int m_iLayers = 0;
};

// The two-wheeled hand cart a citizen pulls by its handles.
class cart : public base_cart {
public:
    // The axle in cart coordinates (the origin is the puller's hands).
    static constexpr float AXLE_Y = 3.755f;
    static constexpr float AXLE_Z = -14.183f;
    static constexpr float WHEEL_X = 5.0f;
    // Degrees per unit travelled for a wheel of radius 6.845.
    static constexpr float WHEEL_RATE = 8.370457196944093f;

    cart() = default;

    const char* className() const override { return "cart"; }
    void init() override;
    void draw(const mat4& view, const mat4& projection) override;
    void update() override;
    bool isCart() const override { return true; }
    void followMaster() override;

    // Puts the cart on the ground at a point, makes its body and wheels and
    // starts its rolling loop.
    void setupVisuals(const vec3& at, NavNode* home);
    // The first cargo row the cart carries, its layers out of a model's
    // layer count (as `layersOf` answers it for a model name).
    cartCargo chooseCargo(int (*layersOf)(const char* model)) const;
    // Lays the body over the ground under the wheels.
    void pose();

private:
    int m_aiCargoModels[19] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

} // namespace ent

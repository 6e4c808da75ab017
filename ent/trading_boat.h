#pragma once

#include "ent/transport.h"

namespace ent {

// The river barge of the trade by water: a rocking hull, a seated crew
// figure, a dry deck, a cargo that fills with the load, and its water mask.
// It makes no sound and never wears out.
class trading_boat : public transport {
public:
    float m_flBobPitch = 0.0f;
    float m_flBobRoll = 0.0f;

    trading_boat();

    const char* className() const override { return "trading_boat"; }
    void draw(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void update() override;
    bool isTradingBoat() const override { return true; }
    bool hasWaterMask() const override { return true; }
    void drawWaterMask(const mat4& view, const mat4& projection) override;
    float getDriverAngle() const override { return m_flAngle - 180.0f; }

    // Cargo layers shown out of the cargo model's layer count.
    int cargoLayers(int layers) const;

private:
    int m_iCrewModel = -1;
};

} // namespace ent

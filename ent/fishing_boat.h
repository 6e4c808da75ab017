#pragma once

#include "ent/transport.h"

namespace ent {

class building;

// The fishery's rowing boat: it rocks on open water (still while snow
// lies), its paddles follow the rower's hands, the catch shows in the hull,
// and on the boatyard's slip it rides the slip and masks no water.
class fishing_boat : public transport {
public:
    static constexpr float WEAR = 0.0001f;
    // Beyond this camera distance only hull and interior are drawn.
    static constexpr float NEAR_DETAIL = 2500.0f;
    static constexpr float STILL_SNOW = 0.1f;

    building* m_pFishery = nullptr;
    base* m_pMooredAt = nullptr;
    vec3 m_vReservedPoint;
    float m_flBobPitch = 0.0f;
    float m_flBobRoll = 0.0f;
    float m_flBobPhase = 0.0f;

    fishing_boat();

    const char* className() const override { return "fishing_boat"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void draw(const mat4& view, const mat4& projection) override;
    bool isFishingBoat() const override { return true; }
    bool hasWaterMask() const override { return true; }
    void drawWaterMask(const mat4& view, const mat4& projection) override;
    // The rower sits facing backwards.
    float getDriverAngle() const override { return m_flAngle - 180.0f; }

    // The world matrix, on the slip's part 1 while moored.
    mat4 hullBase() const;
    // The rocking: none while moored.
    mat4 rocking() const;
    // Paddle matrices in the boat's frame: resting at the origin without a
    // rower, else reaching from each oarlock to his hand.
    void paddles(mat4& left, mat4& right) const;
    // Free fish on board (reserved and incoming catches do not show).
    bool showsFish() const;
};

} // namespace ent

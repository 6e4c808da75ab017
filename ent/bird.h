#pragma once

#include "ent/agent.h"
#include "ent/livestock_kit.h"

namespace ent {

// Circles over the land at its own height above the ground and the tall
// structures, gliding down and beating its wings to climb. It follows no
// paths and never ages.
class bird : public agent {
public:
    // Height of the flight band above the altitude the bird keeps.
    static constexpr float FLIGHT_BAND = 100.0f;
    static constexpr float MAX_ALTITUDE_STEP = 4.0f;
    static constexpr float MAX_BANK_STEP = 30.0f;
    static constexpr float FLIGHT_SPEED = 40.0f;

    float m_flTurnRate = 0.0f;
    float m_flBank = 0.0f;
    float m_flHeightOffset = 0.0f;
    float m_flFlap = 1.0f;
    float m_flFlapPhase = 0.0f;
    float m_flNextTurnTime = 0.0f;
    float m_flNextHeightTime = 0.0f;
    float m_flTargetAltitude = 0.0f;
    float m_flAltitude = 0.0f;

    bird();
    ~bird() override = default;

    const char* className() const override { return "bird"; }
    // Fresh flight values; the world calls it again after a load, so only
    // the flap and the two change times keep what was saved.
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    bool isBird() const override { return true; }

    animalDraw getDrawPlan(int pass) const;
    // Wing angle in degrees: beating 35 either way, held at -20 gliding.
    float wingAngle(double gameTime) const;
    // Neighbours set up one after the other circle the other way.
    static void resetTurnSign();

private:
    void steer(double time, float dt);
    void climb(float dt);
    void flap(float dt);
    void poseBones(double time);

    // The wings wait to be posed for the last update's game time until the
    // bird is drawn.
    double m_dPoseTime = 0.0;
    bool m_bPosePending = false;
};

} // namespace ent

#pragma once

#include "ent/agent.h"
#include "ent/livestock_kit.h"

namespace ent {

// A hen of a coop: pecks about the yard, and below a quarter year is drawn
// as a hatchling. The coop sets the farm and the relocation target.
class chick : public agent {
public:
    static constexpr int TEXTURES = 6;
    // Below this age a chick is a hatchling: a plain model, no pose.
    static constexpr float HATCHLING_AGE = 0.25f;
    static constexpr float DRAW_DISTANCE = 2000.0f;
    static constexpr float HATCHLING_DRAW_DISTANCE = 500.0f;
    static constexpr float POSE_DISTANCE = 600.0f;

    base* m_pFarm = nullptr;
    base* m_pRelocation = nullptr;
    animation* m_pPeck = nullptr;
    float m_flNextMoveTime = -1.0f;
    bool m_bIdleInstead = false;

    chick();
    ~chick() override = default;

    const char* className() const override { return "chick"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    // The hatchling is a plain model; the grown chick is skinned.
    void draw(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void update() override;
    void updateWeekly(const float& elapsed) override;
    bool isChick() const override { return true; }

    animalDraw getDrawPlan(int pass) const;
};

} // namespace ent

#pragma once

#include "ent/agent.h"
#include "ent/livestock_kit.h"

namespace ent {

// Swims short stretches on open water and rests between them; keeps out of
// sight in winter.
class duck : public agent {
public:
    static constexpr float REST_TIME = 5.0f;
    // Random points looked at per update before the duck gives up until the
    // next one (a floor built over the water leaves it nowhere to go).
    static constexpr int WATER_TRIES = 16;

    float m_flNextSwimTime = -1.0f;

    duck();
    ~duck() override = default;

    const char* className() const override { return "duck"; }
    void update() override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void onPathEnd() override;

    animalDraw getDrawPlan(int pass) const;

private:
    void startSwim();
};

// True in December, January and February.
bool isWinterMonth();

} // namespace ent

#pragma once

#include "ent/base.h"
#include "ent/particle.h"

namespace ent {

// A single puff of dust that fades, frees its slot and removes itself.
class particle_once : public base {
public:
    float m_aflColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_flLifetime = 0.0f;
    float m_flStartSize = 0.0f;
    float m_flEndSize = 0.0f;
    int m_iInstance = -1;
    particle m_Particle;

    const char* className() const override { return "particle_once"; }
    bool isParticle() const override { return true; }

    ~particle_once() override;
    void init() override { setup(m_vPos); }
    void setup(const vec3& position);
    void update() override;
    bool isInFrustum() override;

private:
    void releaseSlot();
};

} // namespace ent

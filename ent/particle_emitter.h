#pragma once

#include "core/chunk_array.h"
#include "ent/base.h"
#include "ent/particle.h"

namespace ent {

// A chimney's or a fire's smoke: a fixed pool of particles emitted one at a
// time while the owning building keeps it switched on.
class particle_emitter : public base {
public:
    static constexpr int DEFAULT_COUNT = 30;
    static constexpr float FADE_TIME = 6.0f;

    float m_aflColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_flWinterFactor = 1.0f;
    int m_iFirstInstance = 0;
    bool m_bActive = false;
    float m_flIntensity = 0.0f;
    float m_flNextEmission = 0.0f;
    float m_flRise = 0.0f;
    chunk_array<particle> m_aParticles;
    // Slots claimed at set-up; a loaded pool is cut or padded to this size.
    int m_iClaimed = 0;

    const char* className() const override { return "particle_emitter"; }
    bool isParticle() const override { return true; }

    ~particle_emitter() override;
    // A loaded emitter claims the slots of the pool it saved: a works' smoke
    // holds more than the default, and cutting it would change the game on
    // every load.
    void init() override { setup(m_vPos, m_aParticles.isEmpty() ? DEFAULT_COUNT : m_aParticles.size()); }
    void setup(const vec3& position, const int& count);
    void update() override;
    bool isInFrustum() override;
    void save(archive& ar) override;
    void load(archive& ar) override;

    // The colour the particle program draws with: alpha thins in winter.
    vec4 drawColor(float winterAmount) const;
    bool hasInstances() const { return m_iFirstInstance >= 0 && m_iClaimed > 0; }

private:
    void fade(double dt);
    void emit(double now);
    void move(double now, double dt);
    void upload() const;
};

} // namespace ent

/*
 * Plays one short puff: setup claims a single slot and draws the random motion, and update fades,
 * grows and drifts the puff and uploads it. Once the alpha is all but gone, update frees the slot
 * and marks the entity as trash.
 */
#include "ent/particle_once.h"

#include <algorithm>

#include "core/random.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A puff is only seen: its draws leave the game's sequence alone.
float fraction() { return presentationFraction(); }

constexpr float kGoneAlpha = 0.0001f;

} // namespace

particle_once::~particle_once() { releaseSlot(); }

void particle_once::setup(const vec3& position)
{
    m_iInstance = gpWorld ? gpWorld->addParticleInstances(position, 1) : -1;
    setPosition(position);
    m_Particle.m_vPos = position;
    m_Particle.m_flAlpha = 1.0f;
    m_Particle.m_flBirth = gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f;
    m_Particle.m_flSpin = fraction() - 0.5f;
    m_Particle.m_flAngle = 3.14f * fraction();
    m_Particle.m_flWind = 0.4f + 0.6f * fraction();
    const float a = fraction();
    const float b = fraction();
    m_flLifetime = 5.0f;
    m_flStartSize = 20.0f;
    m_flEndSize = 60.0f;
    m_Particle.m_vDrift = vec3(0.3f * b - 0.15f, 0.0f, 0.3f * a - 0.15f);
    m_aflColor[0] = 0.15625f;
    m_aflColor[1] = 0.1171875f;
    m_aflColor[2] = 0.1171875f;
    m_aflColor[3] = 1.0f;
}

void particle_once::update()
{
    base::update();
    if (!gpWorld || m_bTrash) return;
    const double now = gpWorld->getGameTime();
    const double dt = gpWorld->m_dFrameTime;
    particle& p = m_Particle;
    if (m_flLifetime > 0.0f) {
        // With a lifetime of 5, a dt of 0.5 takes 0.1 off the alpha. The cap at 1/5 keeps one long
        // frame from ending the puff at once.
        const float step = static_cast<float>(std::min(dt / m_flLifetime, 1.0 / m_flLifetime));
        p.m_flAlpha = std::max(0.0f, p.m_flAlpha - step);
        // Size follows game time since birth, not the summed steps: 2.5 units into a life of 5 it
        // is 20 + 40 * 0.5 = 40.
        p.m_flSize =
            m_flStartSize + (m_flEndSize - m_flStartSize) * static_cast<float>((now - p.m_flBirth) / m_flLifetime);
    } else {
        p.m_flAlpha = 0.0f;
    }
    p.m_vPos += gpWorld->m_vWindDirection * static_cast<float>(gpWorld->m_flWindStrength * dt * 6.5 * p.m_flWind);
    p.m_vPos += p.m_vDrift * static_cast<float>(dt * 5.2);
    p.m_flAngle = static_cast<float>(p.m_flAngle + p.m_flSpin * dt);
    if (m_iInstance >= 0) {
        gpWorld->m_seams.gpu().bufferSubData(gpWorld->m_iParticleVBO,
                                             static_cast<size_t>(m_iInstance) * sizeof(particle), sizeof(particle), &p);
    }
    // Checked after the upload, so the slot is given back holding a near-zero alpha.
    if (p.m_flAlpha <= kGoneAlpha) {
        releaseSlot();
        m_bTrash = true;
    }
}

void particle_once::releaseSlot()
{
    if (gpWorld && m_iInstance >= 0) gpWorld->freeParticleInstances(m_iInstance, 1);
    // Clearing the index lets the destructor call this again after update without freeing the slot
    // twice.
    m_iInstance = -1;
}

} // namespace ent

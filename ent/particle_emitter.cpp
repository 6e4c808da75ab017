/*
 * Runs a pool of smoke particles whose GPU instances sit in a range of slots claimed from the
 * world. setup claims the range and fits the pool to it; each update then fades the overall
 * intensity, revives at most one dead particle, ages and moves living ones and uploads the pool to
 * the shared particle buffer. Slot i of the range mirrors particle i of the pool, so claim and
 * pool size must agree. save writes the pool and the fade state, not the claim, so setup has to
 * run again after load.
 */
#include "ent/particle_emitter.h"

#include <algorithm>
#include <cstring>

#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Smoke is drawn only when the settings ask for it, and the game's sequence
// must not hang on that: its draws are the player's alone.
float fraction() { return presentationFraction(); }

} // namespace

particle_emitter::~particle_emitter()
{
    // The release goes by the claimed count rather than the pool size, since the claim is what the
    // world handed out.
    if (gpWorld && hasInstances()) gpWorld->freeParticleInstances(m_iFirstInstance, m_iClaimed);
}

void particle_emitter::setup(const vec3& position, const int& count)
{
    setPosition(position);
    const int wanted = std::max(0, count);
    m_iFirstInstance = gpWorld ? gpWorld->addParticleInstances(position, wanted) : -1;
    // A missing world or a refused claim leaves the count at 0, so hasInstances is false and both
    // upload and the destructor's release do nothing.
    m_iClaimed = m_iFirstInstance >= 0 ? wanted : 0;
    // An empty pool marks an emitter that was not loaded. Only then is the rise drawn, so a loaded
    // emitter keeps the one it saved.
    if (m_aParticles.size() == 0) {
        for (int i = 0; i < wanted; ++i) {
            particle p;
            p.m_vPos = position;
            p.m_flWind = 0.0f;
            m_aParticles.push(p);
        }
        m_flRise = 0.7f + 0.4f * fraction();
    } else if (m_aParticles.size() != wanted) {
        // A loaded pool must fit the slots just claimed, or an upload would
        // write into another emitter's slots.
        logLine("WARNING: particle_emitter pool of %d fitted to %d slots", m_aParticles.size(), wanted);
        const int old = m_aParticles.size();
        m_aParticles.resize(wanted);
        // Runs only when the pool grew; a shrunken pool just loses its tail.
        for (int i = old; i < wanted; ++i) {
            m_aParticles[i] = particle{};
            m_aParticles[i].m_vPos = position;
            m_aParticles[i].m_flWind = 0.0f;
        }
    }
}

void particle_emitter::update()
{
    base::update();
    // While smoke is not drawn the pool stands still, yet births are kept in game time, so
    // particles may already be past their life when drawing resumes.
    if (!gpWorld || !seams::draw().drawsSmoke()) return;
    const double now = gpWorld->getGameTime();
    const double dt = gpWorld->m_dFrameTime;
    fade(dt);
    emit(now);
    move(now, dt);
    upload();
}

void particle_emitter::fade(double dt)
{
    // The cap equals a dt of 1, so one long frame shifts the intensity by at most 1/6. A dt of 0.6
    // shifts it by 0.1.
    const float step = static_cast<float>(std::min(dt / FADE_TIME, 1.0 / FADE_TIME));
    if (m_bActive && m_flIntensity < 1.0f) {
        m_flIntensity = std::min(1.0f, m_flIntensity + step);
    } else if (!m_bActive && m_flIntensity > 0.0f) {
        m_flIntensity = std::max(0.0f, m_flIntensity - step);
    }
}

void particle_emitter::emit(double now)
{
    // The test is on the intensity, not on m_bActive, so an emitter that was switched off keeps
    // emitting until it has faded out.
    if (now < m_flNextEmission || m_flIntensity <= 0.0f || m_aParticles.size() == 0) return;
    for (particle& p : m_aParticles) {
        if (p.m_bAlive) continue;
        p.m_bAlive = true;
        p.m_flBirth = static_cast<float>(now);
        p.m_vPos = m_vPos;
        p.m_flAlpha = 1.0f;
        p.m_flSize = 5.0f;
        p.m_flAngle = 3.14f * fraction();
        p.m_flWind = 0.4f + 0.6f * fraction();
        p.m_flSpin = fraction() - 0.5f;
        p.m_vDrift.z = 0.3f * fraction() - 0.15f;
        p.m_vDrift.x = 0.3f * fraction() - 0.15f;
        p.m_vDrift.y = 0.0f;
        // Set only when a particle was revived. With all particles alive the old time stands, and
        // the next update tries again.
        m_flNextEmission = static_cast<float>(now + 1.0);
        return;
    }
}

// Each particle lives as many time units as the pool has particles and grows
// from size 5 to that number.
void particle_emitter::move(double now, double dt)
{
    const float n = static_cast<float>(m_aParticles.size());
    const float rise = static_cast<float>(m_flRise * dt * 5.2);
    const float carry = static_cast<float>(gpWorld->m_flWindStrength * dt * 6.5);
    for (particle& p : m_aParticles) {
        if (!p.m_bAlive) continue;
        const float age = static_cast<float>(now - p.m_flBirth);
        if (age > n) {
            p.m_bAlive = false;
            p.m_flAlpha = 0.0f;
            return;
        }
        p.m_vPos.y += rise;
        p.m_vPos += gpWorld->m_vWindDirection * (carry * p.m_flWind);
        // Drift is scaled by the rise, not by dt alone, so an emitter with a faster rise also
        // spreads faster sideways.
        p.m_vPos += p.m_vDrift * rise;
        const float d = age / n;
        p.m_flSize = 5.0f + (n - 5.0f) * d;
        // Alpha climbs from 0 to 1 over the first time unit, then falls to 1/n at the end of life.
        // With n = 30, age 0.5 gives 0.5 and age 15 gives about 0.53, at a size of 17.5.
        p.m_flAlpha = d <= 1.0f / n ? d * n : 1.0f - (d - 1.0f / n);
        p.m_flAlpha *= m_flIntensity;
        p.m_flAngle = static_cast<float>(p.m_flAngle + p.m_flSpin * dt);
    }
}

void particle_emitter::upload() const
{
    if (!hasInstances()) return;
    // The smaller count keeps the write inside both the claimed slots and the pool's memory.
    const int count = std::min(m_aParticles.size(), m_iClaimed);
    gpWorld->m_seams.gpu().bufferSubData(gpWorld->m_iParticleVBO,
                                         static_cast<size_t>(m_iFirstInstance) * sizeof(particle),
                                         static_cast<size_t>(count) * sizeof(particle), m_aParticles.data());
}

void particle_emitter::save(archive& ar)
{
    base::save(ar);
    ar.writeBool(m_bActive);
    for (float c : m_aflColor) ar.writeInt(c);
    ar.writeInt(m_flIntensity);
    ar.writeInt(m_flWinterFactor);
    ar.writeInt(m_flRise);
    ar.writeInt(m_aParticles.size());
    for (particle p : m_aParticles) {
        // Only the padding of our own copy is cleared; the record's bytes go
        // out as they are.
        std::fill(std::begin(p.m_aPad0), std::end(p.m_aPad0), 0);
        std::fill(std::begin(p.m_aPad1), std::end(p.m_aPad1), 0);
        // The raw record is the save format, so a change to the layout of particle breaks older
        // saves and the fixed padding offsets in load.
        ar.writeBytes(&p, sizeof(particle));
    }
}

void particle_emitter::load(archive& ar)
{
    base::load(ar);
    ar.readBool(m_bActive);
    for (float& c : m_aflColor) ar.readInt(c);
    ar.readInt(m_flIntensity);
    ar.readInt(m_flWinterFactor);
    ar.readInt(m_flRise);
    int32_t count;
    ar.readInt(count);
    ar.checkCount(count, sizeof(particle));
    // Filled aside and assigned at the end, so the emitter's own pool changes only after every
    // record was read.
    chunk_array<particle> pool;
    pool.resize(count);
    for (particle& p : pool) {
        uint8_t bytes[sizeof(particle)];
        ar.readBytes(bytes, sizeof(particle));
        // The flag bytes may hold anything in a damaged file; a bool must
        // be 0 or 1, and the padding stays zero.
        bytes[offsetof(particle, m_bAlive)] = bytes[offsetof(particle, m_bAlive)] != 0;
        bytes[offsetof(particle, m_bFree)] = bytes[offsetof(particle, m_bFree)] != 0;
        std::fill(bytes + 13, bytes + 16, uint8_t(0));
        std::fill(bytes + 53, bytes + 56, uint8_t(0));
        std::memcpy(static_cast<void*>(&p), bytes, sizeof(particle));
    }
    m_aParticles = pool;
}

vec4 particle_emitter::drawColor(float winterAmount) const
{
    const float w = winterAmount;
    // A winter amount of 0 leaves alpha alone and 1 multiplies it by the winter factor. Halfway, a
    // factor of 0.6 gives 0.8.
    return vec4(m_aflColor[0], m_aflColor[1], m_aflColor[2], m_aflColor[3] * (1.0f - w + m_flWinterFactor * w));
}

} // namespace ent

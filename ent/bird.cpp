/*
 * Flies birds in banked curves over the terrain. Each update steers and moves the bird level, then
 * takes the height target from the new place, builds the matrix and lets the wings react to the
 * gap between altitude and target. Bones are not touched there: the update stores its time and a
 * flag, and drawing poses the wings from them. All birds share gTurnSign, which flips with each
 * fresh bird.
 */
#include "ent/bird.h"

#include <algorithm>
#include <cmath>

#include "core/archive.h"
#include "core/transforms.h"
#include "world/terrain/tall_structures.h"
#include "world/world_state.h"

namespace ent {

using namespace animal_kit;

namespace {

float gTurnSign = 1.0f;

// A step of (target - value) x dt, at most maxStep either way, never past the target.
float ease(float value, float target, float dt, float maxStep)
{
    // A dt above 1 could overshoot: from 0 to 2 with dt 1.5 the step is 3, so the target is
    // returned instead.
    float step = std::clamp((target - value) * dt, -maxStep, maxStep);
    if (std::fabs(step) > std::fabs(target - value)) return target;
    return value + step;
}

mat4 rollAboutForward(float degrees) { return rotationMatrix(0.0f, 0.0f, degrees); }

float groundHeight(const vec3& p) { return gpWorld ? gpWorld->getTerrainHeight(p, true) : 0.0f; }

} // namespace

void bird::resetTurnSign() { gTurnSign = 1.0f; }

bird::bird()
{
    addModelPart(*this, "animal_bird.tst2");
    setupBones(*this, -1, 64);
    m_flWalkSpeed = 1.0f;
    m_flAge = 0.0f;
}

void bird::init()
{
    // A restored bird keeps the values load has read and does not flip the shared sign.
    if (m_bRestored) return;
    // A random fraction of 0.5 with sign -1 gives -40 degrees per time unit and a bank of 24.
    m_flTurnRate = (20.0f + randomFraction() * 40.0f) * gTurnSign;
    m_flBank = -0.6f * m_flTurnRate;
    m_flHeightOffset = randomFraction() * 120.0f;
    m_flFlapPhase = randomFraction() * 10.0f;
    m_flTargetAltitude = std::max(0.0f, groundHeight(m_vPos));
    m_flAltitude = m_flTargetAltitude;
    gTurnSign = -gTurnSign;
}

void bird::steer(double time, float dt)
{
    if (time > m_flNextTurnTime) {
        m_flNextTurnTime = static_cast<float>(time + 1.0 + randomFraction() * 19.0f);
        float rate = 5.0f + randomFraction() * 55.0f;
        // Each change also reverses the turn, so the bird weaves instead of circling one way for
        // good.
        m_flTurnRate = m_flTurnRate > 0.0f ? -rate : rate;
    }
    if (time > m_flNextHeightTime) {
        m_flNextHeightTime = static_cast<float>(time + 20.0 + randomFraction() * 80.0f);
        m_flHeightOffset = randomFraction() * 120.0f;
    }
    m_flAngle += m_flTurnRate * dt;
    const float a = degToRad(m_flAngle);
    m_vHeading = vec3(std::sin(a), 0.0f, std::cos(a));
    // The turn rate jumps but the bank is eased, so the body rolls smoothly into the new curve.
    m_flBank = ease(m_flBank, -0.6f * m_flTurnRate, dt, MAX_BANK_STEP);
    // m_flWalkSpeed is a multiplier here: at 0.7 the bird covers 28 units per time unit instead of
    // 40.
    const float distance = dt * FLIGHT_SPEED * m_flWalkSpeed;
    m_vPos.x += m_vHeading.x * distance;
    m_vPos.z += m_vHeading.z * distance;
}

void bird::climb(float dt)
{
    // Ground 12, a structure of 30 and an offset of 50 make a target of 92. The altitude closes in
    // on it by at most 4 per update, and the bird is placed 100 above that altitude.
    m_flTargetAltitude = std::max(0.0f, groundHeight(m_vPos) + getTallStructureDepth(m_vPos) + m_flHeightOffset);
    m_flAltitude = ease(m_flAltitude, m_flTargetAltitude, dt, MAX_ALTITUDE_STEP);
    m_vPos.y = m_flAltitude + FLIGHT_BAND;
}

// A bird above its target glides down; level or below it beats its wings,
// slowing while it climbs hard. (Testing the flap inside the first branch
// keeps a gliding bird from flapping again every other frame.)
void bird::flap(float dt)
{
    // With a target of 50 the bird glides above 51 and may slow down below 48; in between, beating
    // leaves its speed alone.
    if (m_flAltitude > m_flTargetAltitude + 1.0f) {
        if (m_flFlap > 0.0f) {
            m_flFlap = ease(m_flFlap, 0.0f, dt, 1.0f);
            m_flWalkSpeed = ease(m_flWalkSpeed, 1.0f, dt, 1.0f);
        }
    } else if (m_flFlap < 1.0f) {
        m_flFlap = ease(m_flFlap, 1.0f, dt, 1.0f);
        if (m_flAltitude < m_flTargetAltitude - 2.0f) m_flWalkSpeed = ease(m_flWalkSpeed, 0.7f, dt, 1.0f);
    }
}

float bird::wingAngle(double gameTime) const
{
    // The flap blends two poses: at 0.5 the wing swings 17.5 degrees either way around -10.
    return m_flFlap * 35.0f * static_cast<float>(std::sin(4.0 * gameTime + m_flFlapPhase)) - (1.0f - m_flFlap) * 20.0f;
}

void bird::poseBones(double time)
{
    m_bPosePending = false;
    // Index 0 is the body, 1 and 2 are the wings. Bank and wing angle turn about the same axis and
    // simply add up: a bank of -18 with a wing angle of 35 gives 17 and -53.
    if (m_aBoneMatrices.size() < 3) return;
    const mat4 bank = rollAboutForward(m_flBank);
    m_aBoneMatrices[0] = m_matWorld * bank;
    const float w = wingAngle(time);
    m_aBoneMatrices[1] = m_matWorld * rollAboutForward(w) * bank;
    m_aBoneMatrices[2] = m_matWorld * rollAboutForward(-w) * bank;
}

void bird::update()
{
    if (!gpWorld) return;
    const double time = gpWorld->getGameTime();
    const float dt = static_cast<float>(gpWorld->getFrameTime());
    steer(time, dt);
    climb(dt);
    m_matWorld.setRotation(0.0f, m_flAngle, 0.0f);
    m_matWorld.setTranslation(m_vPos);
    // Must follow climb, which sets the altitude and target compared here.
    flap(dt);
    // Only a drawn bird needs its wings posed, so the draw poses them.
    m_dPoseTime = time;
    m_bPosePending = true;
    bounding_volume& box = m_BoundingVolume;
    box.m_vMin = m_vPos - vec3(10.0f, 10.0f, 10.0f);
    box.m_vMax = m_vPos + vec3(10.0f, 10.0f, 10.0f);
    box.computeCorners(0.0f);
}

void bird::save(archive& ar)
{
    agent::save(ar);
    // The order must stay the same as in load.
    for (float v : {m_flAltitude, m_flTargetAltitude, m_flBank, m_flFlapPhase, m_flTurnRate, m_flHeightOffset, m_flFlap,
                    m_flNextTurnTime, m_flNextHeightTime})
        ar.writeInt(v);
}

void bird::load(archive& ar)
{
    agent::load(ar);
    for (float* v : {&m_flAltitude, &m_flTargetAltitude, &m_flBank, &m_flFlapPhase, &m_flTurnRate, &m_flHeightOffset,
                     &m_flFlap, &m_flNextTurnTime, &m_flNextHeightTime})
        ar.readInt(*v);
}

} // namespace ent

/*
 * Runs a horse-drawn wagon with a trailer, frame by frame. The constructor fills the part and
 * animation lists in a fixed order, which later code addresses by index. Each update first picks
 * the horse's animation and computes its bones, then advances the trailer angle, then lays the
 * parts over the ground, and last applies wear. The harness slots, where -1 means empty, tell the
 * ground pose whether an animal is hitched. Save and load extend the transport record and repair
 * values that the rest of the class could not use.
 */
#include "ent/horse_wagon.h"

#include <algorithm>
#include <cmath>

#include "assets/animation.h"
#include "assets/model.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Animation loops per unit of game time: at 1.3 one walk loop takes about 0.77 units, at 0.3 one
// idle loop about 3.3.
constexpr float WALK_RATE = 1.3f;
constexpr float IDLE_RATE = 0.3f;
constexpr float NEAR_ROLL = 1000.0f;

// Built once on the first call and then shared by every wagon, so it must hold nothing that
// belongs to a single wagon.
const wagonPoseKind& horseWagonPose()
{
    static const wagonPoseKind kind = [] {
        wagonPoseKind k;
        k.m_bFloorsUnder = true;
        k.m_flUnharnessedTilt = 27.0f;
        k.m_bSteepStep = true;
        k.m_bTrailer = true;
        k.m_flTrailerDistance = 22.205f;
        k.m_vFrontAxle = vec3(0.0f, 4.55f, 0.0f);
        k.m_flFrontWheelRate = 2.0f * 5.6588424210451675f;
        // The z offset is the trailer distance above with its sign turned, so the two numbers have
        // to change together.
        k.m_vTrailerAxle = vec3(0.0f, 5.865f, -22.205f);
        k.m_flTrailerWheelRate = 2.0f * 3.242049861377522f;
        return k;
    }();
    return kind;
}

} // namespace

horse_wagon::horse_wagon()
{
    m_vDriverSeat = vec3(0.0f, 7.0f, 0.0f);
    m_flWalkSpeed = 1.3f;
    for (const char* model : PART_MODELS) addPart(model);
    // Idle has to come first and walk second, because chooseAnimation takes them from slots 0 and
    // 1.
    for (const char* anim : {"horse_idle.anim", "horse_walk.anim"}) animal_kit::addAnimation(*this, anim);
    for (const char* anim : {"horse_idle_tail.anim", "horse_idle_head_shake.anim"})
        m_aIdleAnimations.push(animal_kit::addAnimation(*this, anim));
    animal_kit::setAnimation(*this, m_aAnimations[0]);
    animal_kit::setupBones(*this, kSkeletonHorse);
    startLoop("sounds/horsewagon.wav", 5.0f, 800.0f);
}

int horse_wagon::countHarnessedAnimals() const
{
    // Adds two comparisons as 0 or 1, so ages {3, -1} give 1. The exact comparison works because
    // -1 is stored as a marker and not computed.
    return (m_aflHarnessedAge[0] != -1.0f) + (m_aflHarnessedAge[1] != -1.0f);
}

// Movement wins over everything, then a running variation is played out, then a due one starts,
// and otherwise the horse idles. Walking does not postpone the next variation, so one that came
// due on the road starts at the first stop.
void horse_wagon::chooseAnimation(double now)
{
    animation* idle = m_aAnimations.size() > 0 ? m_aAnimations[0] : nullptr;
    animation* walk = m_aAnimations.size() > 1 ? m_aAnimations[1] : nullptr;
    const bool variation = m_pAnimation && m_aIdleAnimations.contains(m_pAnimation);
    if (m_flCurSpeed != 0.0f) {
        animal_kit::setAnimation(*this, walk);
    } else if (variation) {
        // The time tested is the one left by the previous frame. A variation runs one unit of game
        // time, and the next follows 20 to 60 units later.
        if (m_flAnimTime >= 1.0f) {
            animal_kit::setAnimation(*this, idle);
            m_flAnimTime = 0.0f;
            m_flNextVariationTime = static_cast<float>(now + 20.0 + animal_kit::randomFraction() * 40.0);
        }
    } else if (now >= m_flNextVariationTime && !m_aIdleAnimations.isEmpty()) {
        m_flAnimTime = 0.0f;
        // The start stamp makes the time computed below begin at zero for the new variation.
        m_flAnimStart = static_cast<float>(now);
        animal_kit::setAnimation(*this, m_aIdleAnimations[gameRandom() % m_aIdleAnimations.size()]);
    } else {
        animal_kit::setAnimation(*this, idle);
    }
    if (m_pAnimation && m_aIdleAnimations.contains(m_pAnimation)) {
        m_flAnimTime = static_cast<float>(now - m_flAnimStart);
    } else {
        const double rate = m_pAnimation && m_pAnimation == walk ? WALK_RATE : IDLE_RATE;
        // Only the fraction is kept, so the loop wraps. Walking at time 10 with start 4 gives 13 -
        // 5.2 = 7.8, which is phase 0.8.
        m_flAnimTime = animal_kit::fraction(now * rate - rate * m_flAnimStart);
    }
    animal_kit::computePose(*this, NEAR_ROLL * 2.0f, kSkeletonHorse);
}

void horse_wagon::updatePose()
{
    poseOverGround(horseWagonPose(), countHarnessedAnimals() > 0, m_flFrontWheelAngle, m_flBackWheelAngle);
}

void horse_wagon::update()
{
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    m_bShowDriverFigure = !m_bResident;
    setLoopLevel(1.0f);
    chooseAnimation(now);
    m_flTrailerAngle = followTrailer(m_flTrailerAngle, m_vDirection, m_flCurSpeed,
                                     gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f);
    // A standing wagon keeps its last pose, which saves the ground work; the first update must
    // still give it one.
    if (m_bFirstUpdate || m_flCurSpeed > 0.0f) updatePose();
    if (m_eMode == MODE_WORKING && gpWorld) {
        const float s = static_cast<float>(gpWorld->getFrameTime());
        // Wear stops at zero. From 1.0, constant work uses up the horseshoes in about 6,667 units
        // of frame time and the tack in about 11,667.
        m_flHorseshoesCondition = std::max(0.0f, m_flHorseshoesCondition - SHOE_WEAR * s);
        m_flTackCondition = std::max(0.0f, m_flTackCondition - TACK_WEAR * s);
    }
    wearWhileWorking(WEAR);
    transport::update();
}

// Values carry no names in the record, so load has to read them in this same order.
void horse_wagon::save(archive& ar)
{
    transport::save(ar);
    ar.writeInt(m_aflHarnessedAge[0]);
    ar.writeInt(m_aflHarnessedAge[1]);
    ar.writeInt(m_aiAnimalSkin[0]);
    ar.writeInt(m_aiAnimalSkin[1]);
    ar.writeInt(m_flTackCondition);
    ar.writeInt(m_flHorseshoesCondition);
}

void horse_wagon::load(archive& ar)
{
    transport::load(ar);
    ar.readInt(m_aflHarnessedAge[0]);
    ar.readInt(m_aflHarnessedAge[1]);
    ar.readInt(m_aiAnimalSkin[0]);
    ar.readInt(m_aiAnimalSkin[1]);
    // Older records end before these two values, so both keep the 1.0 they were initialised with.
    if (ar.m_iVersion >= VERSION_TACK) {
        ar.readInt(m_flTackCondition);
        ar.readInt(m_flHorseshoesCondition);
    }
    // The skin picks one of four textures: 7 becomes 3 and -2 becomes 0.
    for (int32_t& skin : m_aiAnimalSkin)
        if (skin < 0 || skin >= SKINS) {
            logLine("WARNING: horse_wagon skin %d outside its textures; clamped", skin);
            skin = std::clamp(skin, 0, SKINS - 1);
        }
    for (float* value : {&m_flTackCondition, &m_flHorseshoesCondition})
        if (!std::isfinite(*value)) {
            logLine("WARNING: horse_wagon wear is not a number; set to 1");
            *value = 1.0f;
        }
    // A NaN differs from -1 and would count as a harnessed animal, so it is turned into the empty
    // marker.
    for (float& age : m_aflHarnessedAge)
        if (!std::isfinite(age)) age = -1.0f;
}

} // namespace ent

/*
 * Sets up and updates the plough. The constructor adds its parts, the cow animations and the
 * rolling loop; update works out from the last furrow's time whether the plough is working, and
 * from that steers both sound loops, before it advances animation, wheels and wear and hands on to
 * transport. Harnessed animals exist here only as age and skin slots, where an age of exactly -1
 * marks an empty one.
 */
#include "ent/plough_wagon.h"

#include <algorithm>
#include <cmath>

#include "assets/animation.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float PLOUGH_POSE_DISTANCE = 2000.0f;

const wagonPoseKind& ploughPose()
{
    // Built at the first call and then shared by all ploughs.
    static const wagonPoseKind kind = [] {
        wagonPoseKind k;
        k.m_bFloorsUnder = true;
        k.m_vFrontAxle = vec3(0.0f, 4.55f, 0.0f);
        k.m_flFrontWheelRate = 5.6588424210451675f;
        return k;
    }();
    return kind;
}

} // namespace

plough_wagon::plough_wagon()
{
    m_vDriverSeat = vec3(0.0f, 6.5f, 0.0f);
    m_flWalkSpeed = 1.0f;
    // The coats draw on the game's own random sequence, so adding or dropping a draw here shifts
    // what later draws get. The sounds below use separate sources and leave it alone.
    m_aiAnimalSkin[0] = static_cast<int32_t>(gameRandom() % 4);
    m_aiAnimalSkin[1] = static_cast<int32_t>(gameRandom() % 4);
    addPart("plough.tst");
    addPart("viz_forward_wheels.tst");
    for (const char* anim : {"cow_idle.anim", "cow_walk.anim"}) animal_kit::addAnimation(*this, anim);
    animal_kit::setAnimation(*this, m_aAnimations[0]);
    animal_kit::setupBones(*this, kSkeletonCow);
    char loop[32];
    std::snprintf(loop, sizeof loop, "sounds/cart_loop_%d.wav", soundRandom() % 3 + 1);
    startLoop(loop, 4.0f, 400.0f);
    m_flPloughOffset = presentationFraction() * 4.0f;
}

plough_wagon::~plough_wagon() { seams::audio().stopLoop(m_pPloughSound); }

int plough_wagon::countHarnessedAnimals() const
{
    return (m_aflHarnessedAge[0] != -1.0f) + (m_aflHarnessedAge[1] != -1.0f);
}

void plough_wagon::update()
{
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    const float s = gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f;
    // A furrow at time 10.0 keeps the plough working until just before 10.3, which bridges the
    // gaps between furrow marks.
    m_bPloughing = now - m_flLastPloughTime < PLOUGHING_WINDOW;
    setLoopLevel(m_bPloughing ? 0.0f : 1.0f);
    // Started with the driving loop, on the first update (see startLoop).
    if (!m_pPloughSound)
        m_pPloughSound = seams::audio().startLoop(str("sounds/plow_loop.wav"), vec3(), m_flPloughOffset, 400.0f);
    // The loop keeps running and is only turned down to 0 when the plough is slow, idle or paused.
    const bool loud = m_bPloughing && m_flCurSpeed > 1.0f && gpWorld && !gpWorld->m_bPaused;
    seams::audio().setLoop(m_pPloughSound, m_vPos, loud ? 0.8f : 0.0f);
    animal_kit::setAnimation(*this, m_aAnimations[m_flCurSpeed != 0.0f && m_aAnimations.size() > 1 ? 1 : 0]);
    m_flAnimTime = animal_kit::fraction(m_flAnimTime + s);
    animal_kit::computePose(*this, PLOUGH_POSE_DISTANCE, kSkeletonCow);
    // The first update poses a standing wagon too, so one that has not moved yet is still laid on
    // the ground.
    if (m_bFirstUpdate || m_flCurSpeed > 0.0f) {
        float unused = 0.0f;
        poseOverGround(ploughPose(), true, m_flWheelAngle, unused);
    }
    wearWhileWorking(WEAR);
    transport::update();
}

void plough_wagon::save(archive& ar)
{
    transport::save(ar);
    ar.writeInt(m_aflHarnessedAge[0]);
    ar.writeInt(m_aflHarnessedAge[1]);
    ar.writeInt(m_aiAnimalSkin[0]);
    ar.writeInt(m_aiAnimalSkin[1]);
}

void plough_wagon::load(archive& ar)
{
    transport::load(ar);
    ar.readInt(m_aflHarnessedAge[0]);
    ar.readInt(m_aflHarnessedAge[1]);
    ar.readInt(m_aiAnimalSkin[0]);
    ar.readInt(m_aiAnimalSkin[1]);
    for (int32_t& skin : m_aiAnimalSkin)
        if (skin < 0 || skin >= SKINS) {
            logLine("WARNING: plough_wagon skin %d outside its textures; clamped", skin);
            skin = std::clamp(skin, 0, SKINS - 1);
        }
    // Only an exact -1 reads as an empty slot, so a NaN or any other negative age would be counted
    // and drawn as a harnessed animal.
    for (float& age : m_aflHarnessedAge)
        if (!std::isfinite(age) || (age < 0.0f && age != -1.0f)) {
            logLine("WARNING: plough_wagon harness age is not valid; slot emptied");
            age = -1.0f;
        }
}

} // namespace ent

/*
 * Builds, animates and stores a wagon pulled by two oxen. The constructor loads the wagon parts,
 * picks the ox skins and sets up the one animation both oxen share. Each update advances that
 * animation, turns the trailer and poses the wagon before handing over to transport::update.
 * Beyond the base state, save and load carry just the two skins, in the same order.
 */
#include "ent/chumak_wagon.h"

#include <algorithm>

#include "assets/animation.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float FLOORS_NEAR = 1200.0f;
constexpr float POSE_DISTANCE = 2000.0f;

wagonPoseKind oxWagonPose(bool floors)
{
    wagonPoseKind k;
    k.m_bFloorsUnder = floors;
    k.m_bTrailer = true;
    k.m_flTrailerDistance = 27.0f;
    k.m_vFrontAxle = vec3(0.0f, 6.5f, 0.0f);
    k.m_flFrontWheelRate = 2.7122262491399916f;
    k.m_vTrailerAxle = vec3(0.0f, 6.5f, -27.0f);
    k.m_flTrailerWheelRate = 2.672812228552866f;
    return k;
}

} // namespace

chumak_wagon::chumak_wagon()
{
    m_flWalkSpeed = 1.0f;
    // The order fixes the part indexes that the drawing code relies on: 0 to 3 are the wagon
    // itself, 4 is the driver.
    for (const char* model : {"chumak_viz_forward.tst", "chumak_viz_wheels.tst", "chumak_viz_back.tst",
                              "chumak_viz_wheels.tst", "chumak_viz_back_driver.tst"})
        addPart(model);
    m_aiAnimalSkin[0] = gameRandom() % SKINS;
    // Draws again until the two oxen differ; the loop can end only because SKINS is greater than
    // 1.
    do {
        m_aiAnimalSkin[1] = gameRandom() % SKINS;
    } while (m_aiAnimalSkin[1] == m_aiAnimalSkin[0]);
    for (const char* anim : {"cow_idle.anim", "cow_walk.anim"}) animal_kit::addAnimation(*this, anim);
    animal_kit::setAnimation(*this, m_aAnimations[0]);
    animal_kit::setupBones(*this, kSkeletonCow);
    startLoop("sounds/chumak_wagon_loop.wav", 5.0f, 800.0f);
}

void chumak_wagon::updatePose()
{
    poseOverGround(oxWagonPose(m_flCameraDistance < FLOORS_NEAR), true, m_flFrontWheelAngle, m_flBackWheelAngle);
}

void chumak_wagon::update()
{
    const float step = gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f;
    setLoopLevel(0.3f);
    animal_kit::setAnimation(*this, m_aAnimations[m_flCurSpeed != 0.0f && m_aAnimations.size() > 1 ? 1 : 0]);
    m_flAnimTime = animal_kit::fraction(m_flAnimTime + step);
    animal_kit::computePose(*this, POSE_DISTANCE, kSkeletonCow);
    m_flTrailerAngle = followTrailer(m_flTrailerAngle, m_vDirection, m_flCurSpeed, step);
    // A standing wagon keeps its last pose, so the first update has to set one even at speed 0.
    if (m_bFirstUpdate || m_flCurSpeed > 0.0f) updatePose();
    transport::update();
}

void chumak_wagon::save(archive& ar)
{
    transport::save(ar);
    ar.writeInt(m_aiAnimalSkin[0]);
    ar.writeInt(m_aiAnimalSkin[1]);
}

void chumak_wagon::load(archive& ar)
{
    transport::load(ar);
    ar.readInt(m_aiAnimalSkin[0]);
    ar.readInt(m_aiAnimalSkin[1]);
    // The skin picks a texture by number, so a value out of range is pulled to the nearest end: 12
    // becomes 9 and -3 becomes 0.
    for (int32_t& skin : m_aiAnimalSkin)
        if (skin < 0 || skin >= SKINS) {
            logLine("WARNING: chumak_wagon skin %d outside its textures; clamped", skin);
            skin = std::clamp(skin, 0, SKINS - 1);
        }
}

} // namespace ent

/*
 * Sets up and animates the trading boat. The constructor adds the model parts and starts the
 * crew's sitting animation; update then rocks the hull and advances the crew's pose from the
 * shared clock.
 */
#include "ent/trading_boat.h"

#include <cmath>

#include "assets/animation.h"
#include "assets/model.h"
#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"

namespace ent {

namespace {

constexpr double CREW_RATE = 0.25;
constexpr float POSE_DISTANCE = 1500.0f;

} // namespace

trading_boat::trading_boat()
{
    m_flWalkSpeed = 0.5f;
    for (const char* model : {"baidak.tst", "baidak_stencil.tst", "baidak_dry.tst", "baidak_cargo.tst"}) addPart(model);
    animal_kit::addAnimation(*this, "citizen_sit_baidak.anim");
    animal_kit::setAnimation(*this, m_aAnimations[0]);
    animal_kit::setupBones(*this, kSkeletonCitizen);
    m_flAnimStart = static_cast<float>(animal_kit::now());
}

void trading_boat::update()
{
    const double now = animal_kit::now();
    // Pitch swings between -0.5 and 0.5, roll between -0.25 and 0.25, at different rates so the
    // two drift apart.
    m_flBobPitch = static_cast<float>(std::sin(now * 1.5) * 0.5);
    m_flBobRoll = static_cast<float>(std::sin(now * 2.0) * 0.25);
    m_flAnimTime = animal_kit::fraction(now * CREW_RATE - m_flAnimStart * CREW_RATE);
    animal_kit::computePose(*this, POSE_DISTANCE, kSkeletonCitizen);
    // Part 0 is the hull, the first model added; only it gets the rocking here.
    if (!m_aParts.isEmpty()) m_aParts[0]->m_matWorld = m_matWorld * rotationMatrix(m_flBobPitch, 0.0f, m_flBobRoll);
    transport::update();
}

} // namespace ent

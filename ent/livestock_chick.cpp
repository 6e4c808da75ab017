/*
 * Sets up a coop's hen and moves it about. Each update fills a wanderStep for wanderAbout, runs
 * agent::update, and only then derives size and box from the age and position. The farm and
 * relocation target are saved with the bird.
 */
#include "ent/livestock_chick.h"

#include <algorithm>

#include "assets/animation.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/livestock_animal.h"

namespace ent {

using namespace animal_kit;

chick::chick()
{
    addModelPart(*this, "animal_chick.tst");
    addAnimation(*this, "chick_idle.anim");
    addAnimation(*this, "chick_walk.anim");
    m_pPeck = addAnimation(*this, "chick_peck.anim");
    setAnimation(*this, m_aAnimations[0]);
    setupBones(*this, kSkeletonChick);
    m_flWalkSpeed = 0.5f;
    m_flAge = 0.0f;
    m_iVariant = gameRandom() % TEXTURES;
    m_flAnimStart = randomFraction();
}

void chick::update()
{
    wanderStep step;
    step.m_pPeck = m_pPeck;
    step.m_bIdleInstead = m_bIdleInstead;
    step.m_pHome = m_pFarm;
    step.m_flPoseDistance = POSE_DISTANCE;
    step.m_bPoseAllowed = m_flAge >= HATCHLING_AGE;
    step.m_iSkeleton = kSkeletonChick;
    // The choice is made after the call, so it steers later steps: one time in five the chick
    // idles instead.
    if (wanderAbout(*this, step, m_flNextMoveTime)) m_bIdleInstead = gameRandom() % 5 == 0;
    agent::update();
    // Size is twice the age within 0.4 to 1: age 0.1 gives 0.4, 0.25 gives 0.5, and from 0.5 on it
    // stays 1.
    m_flSize = std::max(0.4f, std::min(1.0f, 2.0f * m_flAge));
    setBox(*this, 5.0f, 0.0f, 5.0f);
}

// A chick on its way to another coop keeps its age until it is settled.
void chick::updateWeekly(const float& elapsed)
{
    if (!m_pRelocation) agent::updateWeekly(elapsed);
}

void chick::save(archive& ar)
{
    agent::save(ar);
    ar.writeInt(m_flNextMoveTime);
    ar.writeEntRef(m_pFarm);
    ar.writeEntRef(m_pRelocation);
}

void chick::load(archive& ar)
{
    agent::load(ar);
    ar.readInt(m_flNextMoveTime);
    ar.readEntRef(&m_pFarm);
    ar.readEntRef(&m_pRelocation);
    // A saved variant outside 0 to 5 would name a missing texture.
    clampVariant(*this, TEXTURES, "chick");
}

} // namespace ent

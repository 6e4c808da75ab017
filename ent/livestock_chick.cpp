#include "ent/livestock_chick.h"

#include <algorithm>

#include "assets/animation.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/livestock_animal.h"
#include "world/world_state.h"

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
    if (wanderAbout(*this, step, m_flNextMoveTime)) m_bIdleInstead = gameRandom() % 5 == 0;
    agent::update();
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
    clampVariant(*this, TEXTURES, "chick");
}

animalDraw chick::getDrawPlan(int) const
{
    animalDraw plan;
    if (!m_pFarm) return plan;
    if (m_flAge >= HATCHLING_AGE) {
        if (m_flCameraDistance > DRAW_DISTANCE) return plan;
        plan.m_bDrawn = true;
        plan.m_iModel = m_aParts.isEmpty() ? -1 : m_aParts[0]->m_iModel;
        plan.m_sTexture = variantTexture("animal_chick", m_iVariant);
        return plan;
    }
    if (m_flCameraDistance > HATCHLING_DRAW_DISTANCE) return plan;
    plan.m_bDrawn = true;
    plan.m_bSkinned = false;
    plan.m_iModel = gpWorld ? gpWorld->m_assets.getModelIndex(str("animal_chick_hatchling.tst")) : -1;
    plan.m_flScale = m_flSize;
    return plan;
}

void chick::draw(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), false, view, projection);
}

void chick::drawAnimated(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), true, view, projection);
}

} // namespace ent

/*
 * Completes the steps that only show or sound like work: it switches animations, plays gestures,
 * turns the agent towards a seat or shrine and starts sounds where the agent is. Without an agent
 * the step is simply dropped. Animations and gestures also need a citizen in the context, while
 * sounds play for any agent. Only sitting down and standing up can keep the plan waiting, until
 * the citizen reports the movement as over.
 */
#include "buildings/building.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/citizen.h"
#include "ent/task_finish.h"
#include "world/world_state.h"

namespace ai {

namespace {

// The citizen's animation list, by index.
constexpr int ANIM_STAND = 0;
constexpr int ANIM_HAMMER = 1;
constexpr int ANIM_SIT = 2;
constexpr int ANIM_REAP = 10;
constexpr int ANIM_CROSS = 17;
constexpr int ANIM_MINE = 19;
constexpr int ANIM_POUR_BUCKET = 20;
constexpr int ANIM_HAMMER_KNEEL = 23;
// Sounds of work are heard from a little above the ground.
constexpr float SOUND_LIFT = 30.0f;

void setAnimation(ent::citizen* c, int index)
{
    if (c) c->setAnimationByIndex(index);
}

// A one-shot gesture played from its start.
void playGesture(ent::agent* a, int index)
{
    // An agent with a shorter list keeps its current animation: index 17 needs at least 18
    // entries.
    if (index >= a->m_aAnimations.size()) return;
    a->m_pAnimation = a->m_aAnimations[index];
    a->m_iAnimation = index;
    a->m_flAnimTime = 0.0f;
    a->m_flAnimStart = gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f;
}

stepOutcome sitDown(stepContext& c)
{
    ent::base* seat = c.step._pEnt;
    if (seat && seat->isBench() && seat->isBuilding()) {
        float heading = 0.0f;
        // Runs again on each try while the citizen is still sitting down, which only sets the same
        // heading once more.
        if (static_cast<ent::building*>(seat)->getSeatHeading(c.step.m_pNode, heading)) c.agent->setRotation(heading);
    }
    if (!c.citizen) return stepOutcome::COMPLETES;
    // The sitting animation is set only once this reports true, so that it does not replace the
    // movement halfway.
    if (!c.citizen->playSitDown()) return stepOutcome::STAYS;
    setAnimation(c.citizen, ANIM_SIT);
    return stepOutcome::COMPLETES;
}

stepOutcome standUp(stepContext& c)
{
    if (!c.citizen) return stepOutcome::COMPLETES;
    if (!c.citizen->playStandUp()) return stepOutcome::STAYS;
    setAnimation(c.citizen, ANIM_STAND);
    return stepOutcome::COMPLETES;
}

stepOutcome crossOneself(stepContext& c)
{
    // At a chapel the agent is turned half round: an angle of 90 gives 270, while at another
    // shrine it stays 90.
    if (ent::base* shrine = c.step._pEnt)
        c.agent->setRotation(shrine->m_flAngle + (shrine->isChapel() ? 180.0f : 0.0f));
    if (c.citizen) playGesture(c.agent, ANIM_CROSS);
    return stepOutcome::COMPLETES;
}

void playSound(const stepContext& c, const str& file, float distance)
{
    // A copy, so lifting the sound does not move the agent. With the ground at 12 the sound comes
    // from 42.
    vec3 at = c.agent->m_vPos;
    at.y = (gpWorld ? gpWorld->getTerrainHeight(at, false) : 0.0f) + SOUND_LIFT;
    seams::audio().playSound3D(file, at, 1.0f, distance);
}

str numbered(const char* prefix, int n) { return str(prefix) + str(std::to_string(n).c_str()) + str(".wav"); }

} // namespace

stepOutcome finishAnimationStep(stepContext& c)
{
    if (!c.agent) return stepOutcome::COMPLETES;
    switch (c.step.m_iKind) {
    case action::ANIMATE_HAMMER: setAnimation(c.citizen, ANIM_HAMMER); break;
    case action::ANIMATE_STAND:
    case action::ANIMATE_STAND_2: setAnimation(c.citizen, ANIM_STAND); break;
    case action::ANIMATE_MINE: setAnimation(c.citizen, ANIM_MINE); break;
    case action::ANIMATE_HAMMER_KNEEL: setAnimation(c.citizen, ANIM_HAMMER_KNEEL); break;
    case action::SIT_DOWN: return sitDown(c);
    case action::STAND_UP: return standUp(c);
    case action::CROSS_ONESELF: return crossOneself(c);
    case action::POUR_BUCKET:
        if (c.citizen) playGesture(c.agent, ANIM_POUR_BUCKET);
        break;
    case action::REAP:
        if (c.citizen) playGesture(c.agent, ANIM_REAP);
        break;
    case action::SAW_SOUND: playSound(c, str("sounds/saw.wav"), 800.0f); break;
    // The remainder is shifted to 1 to 7, the numbers of the files: a random 9 gives 1 + 2, so
    // hammering_3.wav.
    case action::HAMMER_SOUND: playSound(c, numbered("sounds/hammering_", 1 + soundRandom() % 7), 600.0f); break;
    case action::WINDMILL_SOUND: playSound(c, numbered("sounds/windmill_turn_", 1 + soundRandom() % 3), 600.0f); break;
    default: break;
    }
    return stepOutcome::COMPLETES;
}

} // namespace ai

/*
 * Animates, moves and saves the farm animals. Cows, horses and sheep go through updateGrazing,
 * which picks the animation from mode and speed and lets graze run the cycle of eating and walking
 * while they are at home. Pigs use wanderAbout instead, which pecks between strolls. Both paths
 * read the stand animation from slot 0 and the walk from slot 1, so setupKind must run before a
 * kind adds further animations. Both also share the next move time, where -1 means none is set
 * yet. Each kind ends its update with finishFrame, which derives the box from the size.
 */
#include "ent/livestock_animal.h"

#include <algorithm>

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/archive.h"
#include "core/random.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

using namespace animal_kit;

namespace {

// Seconds of game time between two strolls or grazing moves: 20 to 50.
float nextMoveDelay() { return 20.0f + randomFraction() * 30.0f; }

float youngSize(float age, float smallest) { return std::max(smallest, std::min(1.0f, 2.0f * age)); }

constexpr float BOX_HALF_WIDTH = 5.0f;
constexpr float BOX_HEIGHT = 16.0f;
constexpr float GRAZER_POSE_DISTANCE = 1500.0f;
constexpr float PIG_POSE_DISTANCE = 1000.0f;
// 1.1 one float step down, as the age spread was always drawn.
constexpr float AGE_SPREAD = 1.0999999046325684f;

} // namespace

// The home must not be null; the callers here test it before a move starts.
vec3 yardPointOf(base* home, const vec3& from)
{
    vec3 point = home->m_vPos;
    if (building* b = asBuilding(home)) point = b->getRandomYardPoint(from);
    // The height comes last because it belongs to the point finally chosen. Without a world the
    // point keeps its own height.
    if (gpWorld) point.y = gpWorld->getTerrainHeight(point, false);
    return point;
}

// Sets the animation from the current state, poses the creature, then decides about a new stroll.
// A stroll started here therefore shows in the animation from the next call on.
bool wanderAbout(agent& a, const wanderStep& step, float& nextMoveTime)
{
    a.m_flWalkSpeed = 0.5f;
    if (a.m_eMode == ANIMAL_MODE_HELD_IDLE) {
        setAnimation(a, a.m_aAnimations[0]);
    } else if (a.m_eMode == ANIMAL_MODE_HELD_WALK || a.m_flCurSpeed != 0.0f) {
        setAnimation(a, a.m_aAnimations[1]);
        // A creature held in the walk mode is not set on the ground here; one that really moves
        // is, since the terrain changes under it.
        if (a.m_eMode != ANIMAL_MODE_HELD_WALK) standOnGround(a);
    } else {
        setAnimation(a, step.m_bIdleInstead ? a.m_aAnimations[0] : step.m_pPeck);
    }
    // The start value acts as a phase offset, so creatures with different starts do not move in
    // step.
    a.m_flAnimTime = fraction(clockValue(CLOCK_YEAR_FRACTION) - a.m_flAnimStart);
    if (step.m_bPoseAllowed) computePose(a, step.m_flPoseDistance, step.m_iSkeleton);

    const double time = now();
    // Without a home there is no stroll. A next move time of -1 lets the first one begin at once.
    if (!step.m_pHome || (nextMoveTime != -1.0f && time < nextMoveTime)) return false;
    walkTo(a, yardPointOf(step.m_pHome, a.m_vPos));
    // The delay counts from setting out, not from arriving: a stroll begun at 100 allows the next
    // between 120 and 150.
    nextMoveTime = static_cast<float>(time + nextMoveDelay());
    return true;
}

// --- livestock_animal ---

void livestock_animal::setupKind(const char* model, int skeleton, const char* stand, const char* walk)
{
    addModelPart(*this, model);
    // Stand must be added before walk, as the update code reads them by position.
    addAnimation(*this, stand);
    addAnimation(*this, walk);
    setAnimation(*this, m_aAnimations[0]);
    setupBones(*this, skeleton);
}

void livestock_animal::addEatingAnimations(const char* start, const char* finish, const char* loop)
{
    m_pEatingStart = addAnimation(*this, start);
    m_pEatingFinish = addAnimation(*this, finish);
    m_pEatingLoop = addAnimation(*this, loop);
}

void livestock_animal::addIdleVariants(std::initializer_list<const char*> names)
{
    for (const char* name : names) m_aIdleAnimations.push(addAnimation(*this, name));
}

bool livestock_animal::isEating() const
{
    // The null test matters for kinds without eating animations: their three pointers are null and
    // would equal a null current animation.
    return m_pAnimation &&
           (m_pAnimation == m_pEatingStart || m_pAnimation == m_pEatingFinish || m_pAnimation == m_pEatingLoop);
}

bool livestock_animal::isIdleVariant() const { return m_pAnimation && m_aIdleAnimations.contains(m_pAnimation); }

// An animal on a field aims for its own position clamped to that field, any other for its
// pasture's position. With no pasture the target is where it stands.
vec3 livestock_animal::getMoveTarget() const
{
    if (building* field = asBuilding(m_pPasture)) return field->clampToField(m_vPos);
    return m_pPasture ? m_pPasture->m_vPos : m_vPos;
}

// Works with two clocks: the kind's own clock times the animations, while graze times the moves
// with now().
void livestock_animal::updateGrazing(animalClock clock, float poseDistance, int skeleton)
{
    // Runs first, so the mode and speed tested below are those it leaves behind.
    agent::update();
    const double c = clockValue(clock);
    animation* stand = m_aAnimations[0];
    animation* walk = m_aAnimations[1];

    if (m_eMode == ANIMAL_MODE_HELD_IDLE) {
        setAnimation(*this, stand);
    } else if (m_eMode == ANIMAL_MODE_HELD_WALK) {
        setAnimation(*this, walk);
    } else if (m_flCurSpeed != 0.0f) {
        standOnGround(*this);
        // Restarted only on a change; restarting each frame would hold the walk at its beginning.
        if (m_pAnimation != walk) restartAnimation(*this, walk, c);
    } else if (!isEating() && !isIdleVariant() && m_pAnimation != stand) {
        // Brings an animal that has stopped walking back to standing. Eating and idle variants are
        // left alone, because graze decides when those change.
        restartAnimation(*this, stand, c);
    }

    // What is needed to graze differs by kind: a pasture for cows and sheep, a home for horses.
    if (m_eMode == ANIMAL_MODE_AT_HOME && canGraze()) graze(c);

    const float elapsed = static_cast<float>(c - m_flAnimStart);
    // A looping animation wraps and any other runs on: an elapsed 2.25 becomes 0.25 for the first
    // and stays 2.25 for the second.
    m_flAnimTime = (m_pAnimation && m_pAnimation->m_bNoLoop) ? elapsed : fraction(elapsed);
    computePose(*this, poseDistance, skeleton);
}

// Advances the grazing cycle by at most a few steps per frame: stand, start eating, eat in a loop,
// finish eating, walk off. The loop lasts until the next move is due.
void livestock_animal::graze(double clock)
{
    animation* stand = m_aAnimations[0];
    // Whether the running animation has played once through.
    const bool finished = clock - m_flAnimStart >= 1.0;
    // The start animation plays through once before the loop takes over, so the head does not
    // jump.
    if (m_pAnimation == m_pEatingStart && finished) restartAnimation(*this, m_pEatingLoop, clock);

    const double time = now();
    // Until the move is due the animal stays where it is and only changes animation.
    if (m_flNextMoveTime != -1.0f && time < m_flNextMoveTime) {
        if (m_pAnimation == stand) {
            // Two draws in three start a meal and the third picks an idle variant. A kind without
            // variants starts a meal every time.
            if (gameRandom() % 3 != 0 || m_aIdleAnimations.isEmpty())
                restartAnimation(*this, m_pEatingStart, clock);
            else
                restartAnimation(*this, m_aIdleAnimations[gameRandom() % m_aIdleAnimations.size()], clock);
        } else if (isIdleVariant() && finished) {
            restartAnimation(*this, stand, clock);
        }
        return;
    }
    // A move that comes due during a meal first plays the finish animation; walking follows in a
    // later frame.
    if (m_pAnimation == m_pEatingLoop) {
        restartAnimation(*this, m_pEatingFinish, clock);
        return;
    }
    if (m_pAnimation == stand || (m_pAnimation == m_pEatingFinish && finished)) {
        // If the speed is still zero at the next update, updateGrazing turns this walk back into
        // standing, unless a held mode applies.
        restartAnimation(*this, m_aAnimations[1], clock);
        walkTo(*this, getMoveTarget());
        m_flNextMoveTime = static_cast<float>(time + nextMoveDelay());
    }
}

// Only the height follows the size: at 0.5 the box is 8 high, while its half width stays 5.
void livestock_animal::finishFrame(float size)
{
    m_flSize = size;
    setBox(*this, BOX_HALF_WIDTH, 0.0f, BOX_HEIGHT * m_flSize);
}

void livestock_animal::save(archive& ar)
{
    agent::save(ar);
    ar.writeInt(m_flNextMoveTime);
    // Pasture and home stand in exactly one place of a record: here from this version on,
    // otherwise where the kind calls writeOldHome.
    if (ar.m_iVersion >= VERSION_SHARED_HOME) {
        ar.writeEntRef(m_pPasture);
        ar.writeEntRef(m_pHome);
    }
}

void livestock_animal::load(archive& ar)
{
    agent::load(ar);
    ar.readInt(m_flNextMoveTime);
    // Has to test the same version as save, or every later value would be read from the wrong
    // place.
    if (ar.m_iVersion >= VERSION_SHARED_HOME) {
        ar.readEntRef(&m_pPasture);
        ar.readEntRef(&m_pHome);
    }
}

// The buildings an animal names outlive it only by chance: a cowshed emptied
// by a relocation may be pulled down while its last cow is still walking.
// A walk whose target is freed is dropped with it (agent's part), so the
// animal is no longer on its way anywhere.
void livestock_animal::forgetFreedEntities(const std::function<bool(const base*)>& isFreed)
{
    agent::forgetFreedEntities(isFreed);
    // The pointer is only handed to the test and not followed, since what it names may already be
    // gone.
    if (m_pHome && isFreed(m_pHome)) m_pHome = nullptr;
    if (m_pPasture && isFreed(m_pPasture)) m_pPasture = nullptr;
    if (m_pDestination && isFreed(m_pDestination)) {
        m_pDestination = nullptr;
        m_bOnTheWay = false;
    }
}

// Reads nothing when load has already taken the shared fields. Kinds whose old records hold no
// pasture pass false, and their pasture pointer stays as it was.
void livestock_animal::readOldHome(archive& ar, bool withPasture)
{
    if (ar.m_iVersion >= VERSION_SHARED_HOME) return;
    if (withPasture) ar.readEntRef(&m_pPasture);
    ar.readEntRef(&m_pHome);
}

// Uses the opposite version test to save, so that the references are written once and not twice.
void livestock_animal::writeOldHome(archive& ar, bool withPasture) const
{
    if (ar.m_iVersion >= VERSION_SHARED_HOME) return;
    if (withPasture) ar.writeEntRef(m_pPasture);
    ar.writeEntRef(m_pHome);
}

void livestock_animal::writeOrderRef(archive& ar) const { ar.writeOrderRef(m_pOrder); }

void livestock_animal::readOrderRef(archive& ar) { ar.readOrderRef(&m_pOrder); }

// --- cow ---

cow::cow()
{
    // Comes first so that stand and walk get slots 0 and 1, ahead of the eating and idle
    // animations.
    setupKind("animal_cow.tst", kSkeletonCow, "cow_idle.anim", "cow_walk.anim");
    addEatingAnimations("cow_eating_start.anim", "cow_eating_finish.anim", "cow_eating_loop.anim");
    addIdleVariants({"cow_idle_tail.anim", "cow_idle_shake.anim"});
    m_flWalkSpeed = 1.0f;
    // A new cow is between 1 and about 2.1 old and gets a life span of 16 to 23.
    m_flAge = 1.0f + randomFraction() * AGE_SPREAD;
    m_flLifeSpan = 16.0f + randomFraction() * 7.0f;
    m_iVariant = gameRandom() % TEXTURES;
    m_flAnimStart = 0.0f;
}

void cow::update()
{
    updateGrazing(CLOCK_YEAR_TIME, GRAZER_POSE_DISTANCE, kSkeletonCow);
    // Calves start larger than the young of the other kinds: 0.75 at birth and full size from age
    // 0.25.
    finishFrame(std::min(1.0f, m_flAge + 0.75f));
}

void cow::save(archive& ar)
{
    livestock_animal::save(ar);
    ar.writeBool(m_bMale);
    ar.writeBool(m_bMarkedForSlaughter);
    ar.writeBool(m_bDraft);
    // For old versions this call marks the position of pasture and home between the flags and the
    // destination, so it cannot move.
    writeOldHome(ar, true);
    ar.writeEntRef(m_pDestination);
    ar.writeBool(m_bOnTheWay);
    writeOrderRef(ar);
    ar.writeBool(m_bProtected);
}

void cow::load(archive& ar)
{
    livestock_animal::load(ar);
    ar.readBool(m_bMale);
    ar.readBool(m_bMarkedForSlaughter);
    ar.readBool(m_bDraft);
    readOldHome(ar, true);
    ar.readEntRef(&m_pDestination);
    ar.readBool(m_bOnTheWay);
    readOrderRef(ar);
    ar.readBool(m_bProtected);
    // Keeps a loaded variant within the ten textures; the count must be the one the constructor
    // draws from.
    clampVariant(*this, TEXTURES, "cow");
}

// --- horse ---

horse::horse()
{
    setupKind("animal_horse.tst", kSkeletonHorse, "horse_idle.anim", "horse_walk.anim");
    addEatingAnimations("horse_eating_start.anim", "horse_eating_finish.anim", "horse_eating_loop.anim");
    addIdleVariants({"horse_idle_tail.anim", "horse_idle_head_shake.anim"});
    m_flWalkSpeed = 1.0f;
    // A new horse is between 1.8 and 3.1 old and gets a life span of 25 to 30.
    m_flAge = 1.8f + randomFraction() * 1.3f;
    m_flLifeSpan = 25.0f + randomFraction() * 5.0f;
    m_iVariant = gameRandom() % TEXTURES;
    // A random start spreads the horses over the animation, so a group does not begin in step.
    m_flAnimStart = randomFraction();
}

// Horses roam the yard of their home and need no pasture. The home is set when graze calls this,
// because canGraze requires it.
vec3 horse::getMoveTarget() const { return yardPointOf(m_pHome, m_vPos); }

void horse::update()
{
    updateGrazing(CLOCK_GAME_TIME, GRAZER_POSE_DISTANCE, kSkeletonHorse);
    finishFrame(youngSize(m_flAge, 0.4f));
}

void horse::save(archive& ar)
{
    livestock_animal::save(ar);
    ar.writeInt(m_flHarnessValue);
    ar.writeBool(m_bMale);
    ar.writeBool(m_bDraft);
    writeOldHome(ar, false);
    ar.writeEntRef(m_pDestination);
    writeOrderRef(ar);
    // Records before this version have no slaughter flags, and load then leaves both at their
    // false default.
    if (ar.m_iVersion >= VERSION_SLAUGHTER_FLAGS) {
        ar.writeBool(m_bTakenForSlaughter);
        ar.writeBool(m_bMarkedForSlaughter);
    }
}

void horse::load(archive& ar)
{
    livestock_animal::load(ar);
    ar.readInt(m_flHarnessValue);
    ar.readBool(m_bMale);
    ar.readBool(m_bDraft);
    readOldHome(ar, false);
    ar.readEntRef(&m_pDestination);
    readOrderRef(ar);
    if (ar.m_iVersion >= VERSION_SLAUGHTER_FLAGS) {
        ar.readBool(m_bTakenForSlaughter);
        ar.readBool(m_bMarkedForSlaughter);
    }
    clampVariant(*this, TEXTURES, "horse");
}

// --- pig ---

pig::pig()
{
    setupKind("animal_pig.tst2", kSkeletonPig, "pig_idle.anim", "pig_walk.anim");
    // Added after stand and walk, and kept by pointer because wanderAbout receives it through the
    // step.
    m_pPeck = addAnimation(*this, "pig_peck2.anim");
    m_flWalkSpeed = 0.5f;
    m_flAge = 0.0f;
    m_flLifeSpan = 13.0f + randomFraction() * 5.0f;
    m_flAnimStart = randomFraction();
}

void pig::update()
{
    wanderStep step;
    step.m_pPeck = m_pPeck;
    step.m_pHome = m_pHome;
    step.m_flPoseDistance = PIG_POSE_DISTANCE;
    step.m_iSkeleton = kSkeletonPig;
    // Runs before the agent's update, so a stroll chosen now is already known to it in this frame.
    wanderAbout(*this, step, m_flNextMoveTime);
    agent::update();
    finishFrame(youngSize(m_flAge, 0.4f));
}

void pig::save(archive& ar)
{
    livestock_animal::save(ar);
    writeOldHome(ar, false);
    ar.writeEntRef(m_pDestination);
    ar.writeBool(m_bOnTheWay);
    ar.writeBool(m_bTakenForSlaughter);
    ar.writeBool(m_bMarkedForSlaughter);
    ar.writeBool(m_bMale);
    ar.writeBool(m_bProtected);
}

// The life span is checked once the record is read: one of 4 is replaced by a draw from 13 to 18.
// That lies above the limit of 10, so the new value survives later loads.
void pig::load(archive& ar)
{
    livestock_animal::load(ar);
    readOldHome(ar, false);
    ar.readEntRef(&m_pDestination);
    ar.readBool(m_bOnTheWay);
    ar.readBool(m_bTakenForSlaughter);
    ar.readBool(m_bMarkedForSlaughter);
    ar.readBool(m_bMale);
    ar.readBool(m_bProtected);
    // Older games gave pigs far too short lives.
    if (m_flLifeSpan < MIN_LIFE_SPAN) m_flLifeSpan = 13.0f + randomFraction() * 5.0f;
}

// --- sheep ---

sheep::sheep()
{
    setupKind("animal_sheep.tst", kSkeletonSheep, "sheep_idle.anim", "sheep_walk.anim");
    addEatingAnimations("sheep_eating_start.anim", "sheep_eating_finish.anim", "sheep_eating_loop.anim");
    addIdleVariants({"sheep_idle_tail.anim", "sheep_idle_shake.anim"});
    m_flWalkSpeed = 1.0f;
    m_flAge = 1.0f + randomFraction() * AGE_SPREAD;
    m_flLifeSpan = 16.0f + randomFraction() * 7.0f;
    m_iVariant = gameRandom() % TEXTURES;
    m_flAnimStart = 0.0f;
}

void sheep::update()
{
    updateGrazing(CLOCK_GAME_TIME, GRAZER_POSE_DISTANCE, kSkeletonSheep);
    // Lambs stay at 0.6 until age 0.3 and reach full size at 0.5.
    finishFrame(youngSize(m_flAge, 0.6f));
}

void sheep::save(archive& ar)
{
    livestock_animal::save(ar);
    ar.writeBool(m_bMale);
    ar.writeBool(m_bMarkedForSlaughter);
    writeOldHome(ar, true);
    ar.writeEntRef(m_pDestination);
    ar.writeBool(m_bOnTheWay);
    writeOrderRef(ar);
    ar.writeBool(m_bProtected);
}

// Follows the order of save step by step, with the variant clamped to the five textures at the
// end.
void sheep::load(archive& ar)
{
    livestock_animal::load(ar);
    ar.readBool(m_bMale);
    ar.readBool(m_bMarkedForSlaughter);
    readOldHome(ar, true);
    ar.readEntRef(&m_pDestination);
    ar.readBool(m_bOnTheWay);
    readOrderRef(ar);
    ar.readBool(m_bProtected);
    clampVariant(*this, TEXTURES, "sheep");
}

} // namespace ent

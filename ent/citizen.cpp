/*
 * Sets a citizen up and keeps its ties to family, home, vehicle and followers. loadResources is
 * the centre: it settles sex and names, picks the looks of a new citizen, then creates the body,
 * the animation list and the bone arrays, steps that do nothing when already done. The family has
 * to be set before it, since surname and first name depend on it. Model indexes are shared by all
 * citizens through one table, which forgetModels marks stale. The smaller methods switch
 * animations, count experience and answer questions for the daily planning.
 */
#include "ent/citizen.h"

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/random.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/citizen_looks.h"
#include "ent/family.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A sit-down or stand-up lasts this long in game time.
constexpr float TRANSITION_LENGTH = 1.0f;
// A new citizen was last home up to a day either way of now.
constexpr float LAST_HOME_SPREAD = 55.555557f;
// Two days away from home and leisure waits.
constexpr double LEISURE_AWAY_LIMIT = 111.11111111111111;

double now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

struct modelTable {
    bool m_bLooked = false;
    int m_iGeneration = 0;
    int m_aiIndexes[citizen::MODEL_COUNT] = {};
};

// One table for the whole program, created at the first call.
modelTable& models()
{
    static modelTable table;
    return table;
}

} // namespace

const char* const citizen::MODEL_FILES[MODEL_COUNT] = {
    "citizen_male.tst2",          "citizen_female.tst2",
    "citizen_male_barefoot.tst2", "citizen_female_barefoot.tst2",
    "citizen_male_winter.tst2",   "citizen_female_winter.tst2",
    "citizen_tool_hammer.tst2",   "citizen_tool_shovel.tst2",
    "citizen_tool_fork.tst2",     "citizen_tool_axe.tst2",
    "citizen_tool_sickle.tst2",   "citizen_tool_scythe.tst2",
    "citizen_tool_bucket.tst",    "citizen_tool_pickaxe.tst",
    "citizen_tool_koromyslo.tst", "citizen_guard.tst2",
};

const char* citizen::animationFile(int index, int sex)
{
    // clang-format off
    static const char* const files[ANIM_COUNT] = {
        "citizen_stand.anim",        "citizen_hammer.anim",         "citizen_sit.anim",
        "citizen_walk.anim",         "citizen_walk_carry.anim",     "citizen_walk_carry_bucket.anim",
        "citizen_walk_carry_heavy.anim", "citizen_walk_cart.anim",  "citizen_sit.anim",
        "citizen_row.anim",          "citizen_reap.anim",           "citizen_riding_stand.anim",
        "citizen_walk_plough.anim",  "citizen_walk_plough.anim",    "citizen_walk_log.anim",
        "citizen_stand_up.anim",     "citizen_sit_down.anim",       "citizen_cross.anim",
        "citizen_axe.anim",          "citizen_mine.anim",           "citizen_pour_bucket.anim",
        "citizen_dig.anim",          nullptr,                       "citizen_hammer_kneel.anim",
        "citizen_think.anim",
    };
    // clang-format on
    if (index < 0 || index >= ANIM_COUNT) return nullptr;
    // This walk has a file for each sex, so its entry in the table is null and must be answered
    // before the table is read.
    if (index == ANIM_WALK_KOROMYSLO)
        return sex == MALE ? "citizen_walk_koromyslo_male.anim" : "citizen_walk_koromyslo_female.anim";
    return files[index];
}

bool citizen::isPlayOnce(int index)
{
    return index == ANIM_STAND_UP || index == ANIM_SIT_DOWN || index == ANIM_CROSS || index == ANIM_POUR_BUCKET;
}

int citizen::modelIndex(int slot)
{
    if (slot < 0 || slot >= MODEL_COUNT) return -1;
    modelTable& table = models();
    // Until a world exists nothing is marked as looked up, so callers get -1 and a later call
    // tries again.
    if (!table.m_bLooked && gpWorld) {
        for (int i = 0; i < MODEL_COUNT; ++i)
            table.m_aiIndexes[i] = gpWorld->m_assets.getModelIndex(str(MODEL_FILES[i]));
        table.m_bLooked = true;
    }
    return table.m_bLooked ? table.m_aiIndexes[slot] : -1;
}

void citizen::forgetModels()
{
    // The old indexes stay in the table but are no longer handed out. The raised generation makes
    // the carry model table of the daily life code refresh itself too.
    models().m_bLooked = false;
    ++models().m_iGeneration;
}

int citizen::modelGeneration() { return models().m_iGeneration; }

void citizen::addMoneyFlow(float amount, int kind)
{
    if (gpWorld) gpWorld->addMoneyFlow(amount, kind);
}

citizen::citizen()
{
    // The spread keeps citizens created together from all going home at once. A home visit falls
    // due 111.1 after this time, so the first one comes between about 55.6 and 166.7 from now,
    // unless the citizen is home earlier.
    m_flLastHomeTime = static_cast<float>(now()) + randomFloat(-LAST_HOME_SPREAD, LAST_HOME_SPREAD - 0.000004f);
}

citizen::~citizen() = default;

void citizen::init() { loadResources(m_vPos, m_pHome, m_iSex); }

void citizen::loadResources(const vec3& position, building* home, const int& sex)
{
    // Any value other than MALE counts as FEMALE, so m_iSex can serve as a plain two-way choice
    // afterwards.
    m_iSex = sex == MALE ? MALE : FEMALE;
    setPosition(position);
    // The result is not needed; the call fills the shared model table before createBody reads it.
    modelIndex(0);
    if (m_pFamily && m_iSurname == -1) m_iSurname = m_pFamily->m_iSurname;
    if (m_iFirstName == -1) {
        pickFirstName();
        // A saved citizen keeps the looks, the life span and the schooling
        // of the record; only a missing name is given.
        if (!m_bRestored) {
            m_bEducated = false;
            pickLooks();
        }
    }
    m_pHome = home;
    createBody();
    appendAnimationSets();
    // A saved index outside the list falls back to standing: with 25 sets, 40 becomes 0. If no
    // sets could be loaded, the pointer is null and the index -1.
    const int wanted = m_bRestored ? m_iSavedAnimation : m_iAnimation;
    const int current = wanted >= 0 && wanted < m_aAnimations.size() ? wanted : ANIM_STAND;
    m_pAnimation = current < m_aAnimations.size() ? m_aAnimations[current] : nullptr;
    m_iAnimation = m_pAnimation ? current : -1;
    sizePose();
    // A loaded citizen keeps the check-up the save planned, even one that
    // fell due in the saved frame: the next update sees to it, so the game
    // saves again as it was loaded.
    if (!m_bRestored || m_flNextHospitalVisit == -1.0f) updateHospitalVisits();
    // The chance is drawn once and kept for life; updateHospitalVisits compares it with a fresh
    // random number at every due date.
    if (!m_bRestored) m_flHospitalVisitChance = randomFloat(0.01f, 0.5f);
}

void citizen::pickFirstName()
{
    // Brothers never share a first name, nor do sisters.
    chunk_array<int> sameSexNames;
    // Only siblings of the same sex that already have a name count, so the family must list its
    // children before this runs.
    if (m_pFamily) {
        for (const citizen* child : m_pFamily->m_aChildren)
            if (child && child != this && child->m_iSex == m_iSex && child->m_iFirstName >= 0)
                sameSexNames.push(child->m_iFirstName);
    }
    // Without a world the name stays -1, which lets a later loadResources try again.
    m_iFirstName = gpWorld ? gpWorld->pickWeightedFirstName(m_iSex, sameSexNames) : -1;
}

void citizen::pickLooks()
{
    static const chunk_array<facePart> noParts;
    const chunk_array<facePart>& parts = gpWorld ? gpWorld->m_aPortraitParts : noParts;
    citizenLooks::pickFace(parts, m_iSex, m_aiBabyFace, m_aiChildFace, m_aiTeenFace, m_aiAdultFace);
    citizenLooks::shuffleTextures(m_aiTextureVariants);
    // Has to follow both calls above: it reads the adult hair just picked and overrides one of the
    // shuffled variants.
    if (m_iSex == MALE && citizenLooks::hairNeedsDarkTexture(parts, m_aiAdultFace[2])) m_aiTextureVariants[1] = 3;
    // Gives 0.95 to just under 1.05; a draw of 500 gives exactly the middle, 1.0. The value also
    // scales looping animations.
    m_flWalkSpeed = 0.95f + static_cast<float>(gameRandom() % 1000) / 1000.0f * 0.1f;
    m_iVariant = gameRandom() % WINTER_VARIANTS;
    m_iHatVariant = gameRandom() % (m_iSex == MALE ? MALE_HATS : FEMALE_HATS);
    // One citizen in ten gets 20 more years, so the span runs from 70 to 120.
    m_flLifeSpan = randomFloat(70.0f, 100.0f);
    if (gameRandom() % 10 == 0) m_flLifeSpan += 20.0f;
}

void citizen::createBody()
{
    // Part 0 is the body, whose model updateBody later swaps with age, so it must not be added
    // twice.
    if (!m_aParts.isEmpty()) return;
    const int model = modelIndex(m_iSex == MALE ? MODEL_MALE : MODEL_FEMALE);
    m_aParts.push(new buildingPart(model, -1, 1, vec3(), 0.0f, -1));
}

void citizen::appendAnimationSets()
{
    // Sets are pushed in animIndex order, because the rest of the class uses those values directly
    // as positions in this list.
    if (!m_aAnimations.isEmpty() || !gpWorld) return;
    for (int i = 0; i < ANIM_COUNT; ++i) {
        animation* set = gpWorld->getAnimSet(str(animationFile(i, m_iSex)));
        if (isPlayOnce(i)) set->m_bNoLoop = true;
        m_aAnimations.push(set);
    }
}

void citizen::sizePose()
{
    if (!gpWorld || !m_aBoneVectors.isEmpty()) return;
    const auto& skeletons = gpWorld->m_assets.m_aSkeletonBones;
    // With no citizen skeleton loaded the bone arrays stay empty; updatePose then does nothing and
    // getBonePosition falls back to the citizen's position.
    if (kSkeletonCitizen >= skeletons.size()) return;
    m_aBoneVectors.append(skeletons[kSkeletonCitizen]);
    m_aBoneMatrices.resize(m_aBoneVectors.size());
}

void citizen::setFamily(family* newFamily)
{
    if (m_pFamily) m_pFamily->removeMember(this);
    m_pFamily = newFamily;
}

void citizen::setFollower(agent* follower)
{
    // Both ends of the pair are linked, since a led citizen is animated by its m_pLeader and the
    // leader by its m_pFollower.
    m_pFollower = follower;
    if (follower) follower->m_pLeader = this;
}

void citizen::boardVehicle(base* vehicle, const vec3& seatOffset)
{
    m_pVehicle = vehicle;
    m_eMode = MODE_SEATED;
    // Only an agent can carry passengers; any other vehicle is just remembered.
    if (vehicle && vehicle->isAgent()) static_cast<agent*>(vehicle)->addPassenger(this, seatOffset);
}

void citizen::goShopping()
{
    if (m_pHome) m_pHome->goShopping(m_pTask, this);
}

void citizen::setAnimationByIndex(const int& index)
{
    if (index < 0 || index >= m_aAnimations.size()) return;
    animation* set = m_aAnimations[index];
    // Choosing the set already playing does not restart it. The index is stored in any case,
    // because two indexes can name one file, as ANIM_SIT and ANIM_VEHICLE_SIT do.
    if (set != m_pAnimation) {
        m_flAnimTime = 0.0f;
        m_flAnimStart = static_cast<float>(now());
        m_flNextChopSound = static_cast<float>(citizenLooks::clockSeconds() + 0.5);
    }
    m_pAnimation = set;
    m_iAnimation = index;
}

bool citizen::playTransition(const int& index)
{
    // Meant to be called every frame until it returns true. With frames of 0.4 the timer reads
    // 0.4, 0.8 and 1.2, so the third call ends the transition and clears the timer for the next
    // one.
    if (index < m_aAnimations.size() && m_pAnimation != m_aAnimations[index]) {
        m_pAnimation = m_aAnimations[index];
        m_iAnimation = index;
        m_flAnimStart = static_cast<float>(now());
    }
    m_flTransitionTime += static_cast<float>(gpWorld ? gpWorld->getFrameTime() : 0.0);
    if (m_flTransitionTime < TRANSITION_LENGTH) return false;
    m_flTransitionTime = 0.0f;
    return true;
}

bool citizen::playSitDown()
{
    // Once the citizen sits down, the bench is no longer a goal, so leaveClosedBench stops
    // watching it.
    m_pBench = nullptr;
    return playTransition(ANIM_SIT_DOWN);
}

bool citizen::playStandUp() { return playTransition(ANIM_STAND_UP); }

bool citizen::isFreeForLeisure() const
{
    if (!m_aTaskQueue.isEmpty()) return false;
    // A mother stays available for an infant rather than going out.
    if (m_pFamily && m_pFamily->m_pWife == this && m_pFamily->hasInfant()) return false;
    return now() - m_flLastHomeTime <= LEISURE_AWAY_LIMIT;
}

float citizen::getExperience(const int& skill) const
{
    for (const experienceRecord& e : m_aExperience)
        if (e.m_iSkill == skill) return e.m_flAmount;
    return 0.0f;
}

void citizen::addExperience(const int& skill, const float& amount)
{
    // Keeps one record per skill, which getExperience depends on, as it returns the first match.
    for (experienceRecord& e : m_aExperience) {
        if (e.m_iSkill == skill) {
            e.m_flAmount += amount;
            return;
        }
    }
    m_aExperience.push(experienceRecord{amount, skill});
}

bool citizen::isHoldingTool() const
{
    // Negative values mean nothing held or a part of a model, never a tool. The loop needs the
    // tool slots to stay side by side in modelSlot.
    if (m_iHeldModel < 0) return false;
    for (int slot = MODEL_TOOL_HAMMER; slot <= MODEL_TOOL_KOROMYSLO; ++slot)
        if (modelIndex(slot) == m_iHeldModel) return true;
    return false;
}

void citizen::forgetFreedEntities(const std::function<bool(const base*)>& isFreed)
{
    agent::forgetFreedEntities(isFreed);
    // Takes the pointer by reference, so the member itself is cleared. Buildings and carts must be
    // complete types here to convert to base.
    const auto forget = [&](auto*& place) {
        if (place && isFreed(place)) place = nullptr;
    };
    forget(m_pHome);
    forget(m_pWorkplace);
    forget(m_pSchool);
    forget(m_pBench);
    forget(m_pVehicle);
    forget(m_pCart);
    forget(m_pFollower);
}

bool citizen::isAtHomeEntrance() const
{
    // The current node is tested on its own because two null nodes would otherwise compare equal
    // and place the citizen at home.
    return m_pHome && m_pCurrentNode && m_pCurrentNode == m_pHome->getEntranceNode();
}

vec3 citizen::getBonePosition(int bone) const
{
    if (bone < 0 || bone >= m_aBoneVectors.size()) return m_vPos;
    // Bone vectors are relative to the citizen, so the world matrix turns them into a place on the
    // map.
    return m_matWorld.transformPoint(m_aBoneVectors[bone]);
}

} // namespace ent

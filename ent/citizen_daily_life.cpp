/*
 * Decides what a citizen does over time and keeps its body in step. Each update handles check-ups
 * and death first, then job change, school, free time and work in that order, and a normal task
 * started early keeps the later planners from adding theirs. Planners build tasks out of walks and
 * actions and hand them to the agent. Several wait for m_flNextDecisionTime, which restAndTire
 * moves on only after they have run. Animation, pose, held model and box follow. updateWeekly
 * applies the slow changes: food, wear, experience and age.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/calendar.h"
#include "core/geometry.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/citizen_looks.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Hospital check-ups come about once a month, spread over a week.
constexpr double HOSPITAL_INTERVAL = 1666.6666666666667;
// With a day of 55.56 time units the interval is 30 days and the spread 7, so a visit falls due 30
// to 37 days after it is planned.
constexpr float HOSPITAL_SPREAD = 388.8889f;
// Decisions and timers, in game time.
constexpr float JOB_CHECK_MIN = 15.0f, JOB_CHECK_MAX = 25.0f;
constexpr float LABORER_WAIT_MIN = 1.0f, LABORER_WAIT_MAX = 2.0f;
constexpr float DECISION_MIN = 0.5f, DECISION_MAX = 5.0f;
// In days of 55.56 units these are 10 for school, 14 for worship, 17.5 for the tavern and 2 for
// home.
constexpr double SCHOOL_INTERVAL = 555.5555555555555;
constexpr double WORSHIP_INTERVAL = 777.7777777777778;
constexpr double TAVERN_INTERVAL = 972.2222222222223;
constexpr double HOME_INTERVAL = 111.11111111111111;
constexpr float LESSON_LENGTH = 166.66667f;
// A rested citizen goes to work again only once fatigue is gone.
constexpr float FATIGUE_RATE = 0.018f * 0.5f;
constexpr float TIREDNESS_RATE = 0.018f * 0.25f;
// Starting from the 0.002 set by conceive, the value reaches 1 after about 14970 time units, some
// 269 days.
constexpr float PREGNANCY_RATE = 6.666666666666666e-05f;
// Distances on the ground.
constexpr float MAX_JOB_DISTANCE = 3500.0f;
constexpr float MAX_LABORER_DISTANCE = 2800.0f;
constexpr float NEAR_JOB = 600.0f;
constexpr float FAR_JOB = 1500.0f;
constexpr float VERY_FAR_JOB = 3000.0f;
constexpr float MAX_SCHOOL_DISTANCE = 2500.0f;
constexpr float MAX_VISIT_DISTANCE = 400.0f;
constexpr float MAX_CHAPEL_DISTANCE = 600.0f;
constexpr float MAX_CHURCH_DISTANCE = 1200.0f;
constexpr float MAX_TAVERN_DISTANCE = 1000.0f;
constexpr float MAX_BENCH_DISTANCE = 400.0f;
constexpr float POSE_DISTANCE = 2000.0f;
// A laborer post refused this often waits like a taken one.
constexpr int LABORER_FAILURES = 5;

double now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }
float nowf() { return static_cast<float>(now()); }

// Height is left out, so a hill between two places does not make them farther apart.
float groundDistance(const vec3& a, const vec3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Needs a building; null is not accepted.
bool isActive(const building* b) { return b->m_eState == building::ACTIVE; }

bool isConstructionWorkplace(building* b)
{
    return b->isConstructionDepartment() || b->isConstructionOffice() ||
           b->isType(str("building_construction_department")) || b->isType(str("building_construction_office"));
}

// Carry models that take the bucket walk and the heavy walk.
const char* const BUCKET_CARRIES[] = {"carry_bucket.tst", "carry_basket.tst", "carry_basket2.tst"};
// The number of names must match the array sizes in carryModels and the counts passed in
// chooseAnimation.
const char* const HEAVY_CARRIES[] = {"carry_dried_fish.tst",   "carry_fish.tst",     "carry_potato.tst",
                                     "carry_sunflower.tst",    "carry_clay.tst",     "carry_beef.tst",
                                     "carry_chicken_eggs.tst", "carry_charcoal.tst", "carry_limestone.tst",
                                     "carry_iron_ore.tst"};

// The carry models' indexes, looked up once per set of loaded models.
struct carryModels {
    // The shared generation starts at 0 and only grows, so -1 forces a lookup on first use.
    int m_iGeneration = -1;
    int m_aiBucket[3] = {};
    int m_aiHeavy[10] = {};
};

const carryModels& carries()
{
    static carryModels table;
    // A new set of models raises the generation, which makes the stored indexes stale. The
    // generation is noted only after both lists are filled.
    if (table.m_iGeneration != citizen::modelGeneration() && gpWorld) {
        for (int i = 0; i < 3; ++i) table.m_aiBucket[i] = gpWorld->m_assets.getModelIndex(str(BUCKET_CARRIES[i]));
        for (int i = 0; i < 10; ++i) table.m_aiHeavy[i] = gpWorld->m_assets.getModelIndex(str(HEAVY_CARRIES[i]));
        table.m_iGeneration = citizen::modelGeneration();
    }
    return table;
}

bool heldIsOneOf(int held, const int* indexes, int count)
{
    // A carry model that is not loaded has index -1, which empty hands would otherwise match.
    if (held < 0) return false;
    for (int i = 0; i < count; ++i)
        if (indexes[i] == held) return true;
    return false;
}

} // namespace

// ------------------------------------------------------------ hospital

void citizen::updateHospitalVisits()
{
    const double t = now();
    // -1 means no check-up was ever planned; the first call only sets a date, so nobody visits a
    // hospital right after being created.
    if (m_flNextHospitalVisit == -1.0f) {
        m_flNextHospitalVisit = static_cast<float>(t + HOSPITAL_INTERVAL + randomFloat(0.0f, HOSPITAL_SPREAD));
        return;
    }
    if (t < m_flNextHospitalVisit) return;
    // A due citizen goes only if its own chance reaches a random number from 0 to 1: a chance of
    // 0.3 leads to a visit about three times in ten.
    NavNode* homeEntrance = m_pHome ? m_pHome->getEntranceNode() : nullptr;
    // Without a home there is nowhere to start and end the visit.
    if (m_flHospitalVisitChance >= randomFloat(0.0f, 1.0f) && gpWorld && homeEntrance) {
        // Every hospital with an entrance gets a round trip of its own in the queue, so with two
        // hospitals the citizen makes two.
        for (base* e : gpWorld->m_aEnts) {
            building* hospital = e->isHospital() ? asBuilding(e) : nullptr;
            if (!hospital || !hospital->getEntranceNode()) continue;
            auto visit = std::make_shared<ai::task>();
            visit->addWalkAndWait(homeEntrance, 0.0f, -1);
            visit->addWalkAndWait(hospital->getEntranceNode(), 1.0f, -1);
            visit->addWalkAndWait(homeEntrance, 5.0f, -1);
            queueTask(visit);
        }
    }
    // The next date is set whether or not a visit was queued; otherwise the chance would be drawn
    // again every frame.
    m_flNextHospitalVisit = static_cast<float>(t + HOSPITAL_INTERVAL + randomFloat(0.0f, HOSPITAL_SPREAD));
}

// ------------------------------------------------------------ jobs

float citizen::getPostValue(const entStatRecord& post)
{
    // Callers read 0 as a post with no value and leave it out of the comparison.
    if (!gpWorld || !post.m_pBuilding) return 0.0f;
    if (post.m_bManager) return 1.5f * gpWorld->m_flBasicWage;
    if (post.m_bLaborer) return post.m_pBuilding->m_flLaborerWageFactor * gpWorld->m_flLaborerWage;
    return post.m_pBuilding->m_flWorkerWageFactor * gpWorld->m_flBasicWage;
}

const entStatRecord* citizen::findBestVacancy(const chunk_array<building*>& excluded, const float& currentValue,
                                              const bool& noLaborerPosts) const
{
    if (!gpWorld) return nullptr;
    // Starting from the current value means that someone with a job is offered only a post that
    // scores higher.
    float best = currentValue;
    const entStatRecord* result = nullptr;
    // A homeless citizen measures distances from where it stands.
    const vec3 home = m_pHome ? m_pHome->m_vPos : m_vPos;
    for (const entStatRecord& post : gpWorld->m_aEntStats) {
        if (!post.m_pBuilding) continue;
        if (post.m_iNeedsEducation && !m_bEducated) continue;
        // 2 stands for a post open to both sexes; other values must equal the citizen's own.
        if (post.m_iSex != 2 && post.m_iSex != m_iSex) continue;
        if (excluded.contains(post.m_pBuilding)) continue;
        const float value = getPostValue(post);
        if (value == 0.0f) continue;
        if (post.m_bLaborer && noLaborerPosts) continue;
        const float distance = groundDistance(home, post.m_pBuilding->m_vPos);
        if (distance > (post.m_bLaborer ? MAX_LABORER_DISTANCE : MAX_JOB_DISTANCE)) continue;
        // Laborer work is marked down by 0.5, so a steady post of equal pay wins.
        float score = post.m_bLaborer ? value - 0.5f : value;
        if (post.m_pBuilding->m_iSkill != 0) score += getExperience(post.m_pBuilding->m_iSkill);
        // Being close adds and being far subtracts, and the two far steps add up: a value of 2.0
        // at distance 3200 scores 2.0 - 0.4 - 1.0 = 0.6.
        if (distance < NEAR_JOB)
            score += 0.4f;
        else if (distance > FAR_JOB)
            score -= 0.4f;
        if (distance > VERY_FAR_JOB) score -= 1.0f;
        // Someone without a job takes the first suitable post even if its score is below zero;
        // after that only a better score replaces it.
        if (score > best || (!result && currentValue == 0.0f)) {
            result = &post;
            best = score;
        }
    }
    // The result points into the world's vacancy list and is good only until that list changes.
    return result;
}

namespace {

void removeVacancy(const entStatRecord* post)
{
    // The position comes from pointer arithmetic, so the post must be an element of this very
    // list. Afterwards the pointer no longer names the same post.
    chunk_array<entStatRecord>& list = gpWorld->m_aEntStats;
    const int index = static_cast<int>(post - list.begin());
    if (index >= 0 && index < list.size()) list.erase(index);
}

} // namespace

void citizen::considerJobChange()
{
    if (!m_pWorkplace) return;
    // The current job is described as a post so that getPostValue measures old and new by the same
    // rule.
    entStatRecord own;
    own.m_pBuilding = m_pWorkplace;
    own.m_bManager = m_pWorkplace->m_pManager == this;
    float value = getPostValue(own);
    if (value == 0.0f) return;
    if (m_pHome) {
        // The present job gets 0.5 for being near where a new one gets 0.4. With equal pay of 2.0,
        // both near and no experience, 2.5 beats 2.4 and the citizen stays.
        const float distance = groundDistance(m_pHome->m_vPos, m_pWorkplace->m_vPos);
        if (distance < NEAR_JOB)
            value += 0.5f;
        else if (distance > FAR_JOB)
            value -= 0.5f;
    }
    if (m_pWorkplace->m_iSkill != 0) value += getExperience(m_pWorkplace->m_iSkill);
    chunk_array<building*> excluded;
    excluded.push(m_pWorkplace);
    const entStatRecord* post = findBestVacancy(excluded, value, true);
    if (!post) return;
    // The order matters: the old workplace is reached through m_pWorkplace, which takePost
    // overwrites, and takePost still reads the record that removeVacancy erases.
    m_pWorkplace->fireWorker(this);
    takePost(*post);
    removeVacancy(post);
}

void citizen::takePost(const entStatRecord& post)
{
    building* b = post.m_pBuilding;
    m_pWorkplace = b;
    // The manager flag is tested first, as in getPostValue, so a post is filled as the kind it was
    // valued as.
    if (post.m_bManager)
        b->setManager(this);
    else if (post.m_bLaborer)
        b->m_aLaborers.push(this);
    else
        b->addWorker(this);
}

void citizen::checkJobChange()
{
    // Only an idle, rested citizen with nothing queued looks for something better.
    if (m_eMode != MODE_IDLE || !m_aTaskQueue.isEmpty() || m_flFatigue >= 0.05f) return;
    if (now() <= m_flNextJobCheck || m_bPriest || !m_pWorkplace || !m_bResident || m_pSchool) return;
    if (gpWorld && static_cast<base*>(this) == gpWorld->m_pCampLeader) return;
    // Laborers hold their post for a single job, and those who work where they live are tied to
    // it.
    if (m_pWorkplace->isLaborer(this) || m_pWorkplace == m_pHome) return;
    considerJobChange();
    // The timer moves only after a real check, so a citizen who was busy is checked as soon as it
    // is free.
    m_flNextJobCheck = nowf() + randomFloat(JOB_CHECK_MIN, JOB_CHECK_MAX);
}

// ------------------------------------------------------------ school

void citizen::leaveSchool()
{
    if (!m_pSchool) return;
    // A building that keeps no pupil list returns null. The list entry and m_pSchool are dropped
    // together so that neither names the other afterwards.
    if (chunk_array<citizen*>* pupils = m_pSchool->getPupils()) pupils->removeAll(this);
    m_pSchool = nullptr;
}

void citizen::enrolAtSchool()
{
    if (now() <= m_flNextDecisionTime || m_bEducated || m_flAge <= 10.0f || m_flEducation >= 1.0f) return;
    // School has to begin before 15 but may be resumed later: at 16 an education of 0.4 still
    // qualifies, while 0 does not.
    if (!(m_flAge < 15.0f || m_flEducation > 0.0f)) return;
    // A pupil whose school has lost its manager is let through to look for another.
    if (m_pWorkplace || (m_pSchool && m_pSchool->m_pManager) || m_eMode != MODE_IDLE || !m_bResident) return;
    if (!m_pFamily || !m_pFamily->m_bValuesEducation || !m_pHome || !gpWorld) return;
    leaveSchool();
    NavNode* homeEntrance = m_pHome->getEntranceNode();
    building* chosen = nullptr;
    float best = 1e9f;
    for (base* e : gpWorld->m_aBuildings) {
        building* school = e->isPrimarySchool() ? asBuilding(e) : nullptr;
        if (!school || !school->m_pManager) continue;
        chunk_array<citizen*>* pupils = school->getPupils();
        if (!pupils || pupils->size() >= school->getPupilCapacity()) continue;
        // The straight distance is a cheap filter before the path search; the road length then
        // decides, and on a tie the first school found stays.
        if (groundDistance(school->m_vPos, m_pHome->m_vPos) > MAX_SCHOOL_DISTANCE) continue;
        const float road = gpWorld->getPathDistance(school->getEntranceNode(), homeEntrance, false);
        if (road > best) continue;
        if (!chosen || road < best) {
            chosen = school;
            best = road;
        }
    }
    if (!chosen) return;
    // Joins the pupil list and sets m_pSchool as a pair, which leaveSchool undoes.
    chosen->getPupils()->push(this);
    m_pSchool = chosen;
    if (gpWorld->isSelected(chosen)) gpWorld->m_seams.frontEnd().refreshSelection();
}

void citizen::graduate()
{
    // Once m_bEducated is set, enrolAtSchool turns the citizen away and posts that need education
    // open up.
    if (m_flEducation < 1.0f) return;
    leaveSchool();
    m_bEducated = true;
}

// ------------------------------------------------------------ free time

std::shared_ptr<ai::task> citizen::planSchoolLesson()
{
    // Lessons need a manager at the school and count from the time the last one was planned, not
    // from its end.
    if (!m_pSchool || !m_pSchool->m_pManager || now() - m_flLastSchoolTime <= SCHOOL_INTERVAL) return nullptr;
    NavNode* entrance = m_pSchool->getEntranceNode();
    auto lesson = std::make_shared<ai::task>();
    lesson->addWalkAndWait(entrance, 0.0f, -1);
    lesson->addAction(entrance, LESSON_LENGTH, m_pSchool, ai::action::LEARN, false, -1, nullptr, 0.0f);
    // A pupil without a home ends the lesson at the school entrance.
    lesson->addWalkAndWait(m_pHome ? m_pHome->getEntranceNode() : entrance, 0.0f, -1);
    lesson->m_iType = ai::PLAN_GO_TO_SCHOOL;
    m_flLastSchoolTime = nowf();
    // At the resting rate of 0.009 this takes about 11 time units to wear off.
    m_flFatigue = 0.1f;
    return lesson;
}

std::shared_ptr<ai::task> citizen::planChildrenVisit()
{
    if (m_flAge <= 3.0f || m_flAge >= 18.0f || !m_pHome) return nullptr;
    NavNode* homeEntrance = m_pHome->getEntranceNode();
    auto visit = std::make_shared<ai::task>();
    visit->addWalkAndWait(homeEntrance, 0.0f, -1);
    // Takes the first house with children within reach, not the nearest. If there is none, the
    // plan is just a stay of 15 to 30 at home.
    for (base* e : gpWorld->m_aBuildings) {
        building* house = e->isHata() ? asBuilding(e) : nullptr;
        if (!house || !isActive(house) || house == m_pHome) continue;
        const family* residents = house->m_pFamily;
        if (!residents || residents->m_aChildren.isEmpty()) continue;
        if (groundDistance(house->m_vPos, m_pHome->m_vPos) >= MAX_VISIT_DISTANCE) continue;
        visit->addWalkAndWait(house->getEntranceNode(), 0.0f, -1);
        break;
    }
    visit->addWalkAndWait(homeEntrance, randomFloat(15.0f, 30.0f), -1);
    visit->m_iType = ai::PLAN_PLAY;
    return visit;
}

std::shared_ptr<ai::task> citizen::planHomeVisit()
{
    if (m_flAge <= 18.0f || !m_pHome || now() - m_flLastHomeTime <= HOME_INTERVAL) return nullptr;
    NavNode* homeEntrance = m_pHome->getEntranceNode();
    auto visit = std::make_shared<ai::task>();
    visit->addWalkAndWait(homeEntrance, 0.0f, -1);
    visit->addWalkAndWait(homeEntrance, randomFloat(5.0f, 8.0f), -1);
    return visit;
}

std::shared_ptr<ai::task> citizen::planWorship()
{
    if (now() <= m_flNextDecisionTime || !isFreeForLeisure() || m_flAge <= 18.0f) return nullptr;
    if (now() - m_flLastWorshipTime <= WORSHIP_INTERVAL) return nullptr;
    // The coin settles the kind of place before the search, so a citizen near a church alone may
    // find nothing this time and try again at a later decision.
    const bool chapel = gameRandom() % 2 == 1;
    for (base* e : gpWorld->m_aBuildings) {
        building* place = (chapel ? e->isChapel() : e->isChurch()) ? asBuilding(e) : nullptr;
        if (!place || !isActive(place)) continue;
        if (groundDistance(place->m_vPos, m_vPos) >= (chapel ? MAX_CHAPEL_DISTANCE : MAX_CHURCH_DISTANCE)) continue;
        if (chapel && place->getFreePlaces() <= 0) continue;
        // The place is reserved at planning time, before the walk, so others cannot fill it
        // meanwhile. The last action of the visit gives it back.
        if (chapel) place->takeFreePlace();
        NavNode* entrance = place->getEntranceNodeFor(this, false);
        auto visit = std::make_shared<ai::task>();
        visit->addAction(entrance, 0.0f, place, ai::action::CROSS_ONESELF, false, -1, nullptr, 0.0f);
        visit->addWalkAndWait(entrance, 2.25f, -1);
        visit->addWalkAndWait(entrance, 25.0f, -1);
        if (chapel) visit->addAction(entrance, 0.0f, place, ai::action::FREE_CHAPEL_PLACE, false, -1, nullptr, 0.0f);
        visit->m_iType = chapel ? ai::PLAN_VISIT_CHAPEL : ai::PLAN_VISIT_CHURCH;
        // Set only when a visit was found, so a fruitless search does not start a new waiting
        // time.
        m_flLastWorshipTime = nowf();
        return visit;
    }
    return nullptr;
}

std::shared_ptr<ai::task> citizen::planTavern()
{
    if (now() <= m_flNextDecisionTime || !isFreeForLeisure() || m_flAge <= 18.0f) return nullptr;
    if (now() - m_flLastTavernTime <= TAVERN_INTERVAL) return nullptr;
    // Women drop the idea at every other decision on average.
    if (m_iSex != MALE && gameRandom() % 2 == 0) return nullptr;
    const float priceLevel = gpWorld->m_flMarketPriceFactor;
    // The family needs more than 1 and more than ten times the price level: at a level of 1.5 that
    // is more than 15. The family pointer is checked by takeFreeTime beforehand.
    if (m_pFamily->m_flMoney <= 1.0f || m_pFamily->m_flMoney <= 10.0f * priceLevel) return nullptr;
    chunk_array<building*> taverns;
    for (base* e : gpWorld->m_aBuildings) {
        building* t = e->isTavern() ? asBuilding(e) : nullptr;
        if (t && groundDistance(t->m_vPos, m_vPos) < MAX_TAVERN_DISTANCE && t->hasDrinks()) taverns.push(t);
    }
    if (taverns.isEmpty()) return nullptr;
    building* tavern = taverns[gameRandom() % taverns.size()];
    chunk_array<resource::type> drinks;
    for (resource::type drink : {resource::HORILKA, resource::MEAD, resource::BEER})
        if (tavern->getResourceAmount(drink, false, false) >= 0.1f) drinks.push(drink);
    if (drinks.isEmpty()) return nullptr;
    const resource::type type = drinks.shuffled()[0];
    // Takes what the tavern holds, up to 3; the check above ensures at least 0.1.
    const float amount = std::min(tavern->getResourceAmount(type, false, false), 3.0f);
    NavNode* entrance = tavern->getEntranceNode();
    auto visit = std::make_shared<ai::task>();
    visit->addWalkAndWait(entrance, 0.0f, -1);
    resource r;
    r.m_eType = type;
    r.m_flAmount = amount;
    visit->addResourceTransfer(entrance, 5.0f, -1, tavern, r, -amount, 0.0f, ai::action::STAT_NONE);
    // Paid when the visit is planned, not at the counter. At a price level of 1.5 and an amount of
    // 3 the cost is 0.9, well below the money required above.
    const float cost = priceLevel * 0.1f * 2.0f * amount;
    m_pFamily->m_flMoney -= cost;
    m_pFamily->m_flSpentThisMonth += cost;
    // The sum goes to the family that runs the tavern; without one it is simply spent.
    if (family* keeper = tavern->m_pFamily) {
        keeper->m_flMoney += cost;
        keeper->m_flIncomeThisMonth += cost;
    }
    m_flLastTavernTime = nowf();
    return visit;
}

std::shared_ptr<ai::task> citizen::planBench()
{
    if (now() <= m_flNextDecisionTime || !isFreeForLeisure() || m_flAge <= 18.0f || m_bPriest) return nullptr;
    if (m_pFamily->m_pWife == this && m_pFamily->hasInfant()) return nullptr;
    chunk_array<building*> benches;
    for (base* e : gpWorld->m_aBuildings) {
        building* b = e->isBench() ? asBuilding(e) : nullptr;
        if (b && groundDistance(b->m_vPos, m_vPos) < MAX_BENCH_DISTANCE && b->getFreeSeat(0)) benches.push(b);
    }
    if (benches.isEmpty()) return nullptr;
    building* bench = benches[gameRandom() % benches.size()];
    NavNode* seat = bench->getFreeSeat(0);
    // Noted before the walk begins, so leaveClosedBench can call it off if the bench stops being
    // active on the way.
    m_pBench = bench;
    auto visit = std::make_shared<ai::task>();
    // Low priority lets any planner that asks hasNoTask replace the rest on the bench.
    visit->m_bLowPriority = true;
    visit->addWalkAndWait(seat, 0.0f, -1);
    visit->addAction(seat, 0.0f, bench, ai::action::SIT_DOWN, false, -1, nullptr, 0.0f);
    visit->addAction(seat, 0.0f, bench, ai::action::VISIT_GAZEBO, false, -1, nullptr, 0.0f);
    visit->addAction(seat, 0.0f, bench, ai::action::STAND_UP, false, -1, nullptr, 0.0f);
    return visit;
}

std::shared_ptr<ai::task> citizen::planWalkHome(const bool& lowPriority)
{
    if (!m_pHome || !m_pHome->getEntranceNode()) return nullptr;
    auto walk = std::make_shared<ai::task>();
    walk->m_bLowPriority = lowPriority;
    walk->addWalkAndWait(m_pHome->getEntranceNode(), 0.0f, -1);
    return walk;
}

// A low-priority task counts as none, which is what lets work or a proper plan interrupt a stroll.
bool citizen::hasNoTask() const { return !m_pTask || m_pTask->m_bLowPriority; }

void citizen::startFreeTimeTask(std::shared_ptr<ai::task> plan)
{
    setTask(std::move(plan), true);
    m_eMode = MODE_WORKING;
    m_eIdleMode = MODE_IDLE;
}

void citizen::takeFreeTime()
{
    const bool lowPriority = m_pTask && m_pTask->m_bLowPriority;
    if (!(m_eMode == MODE_IDLE || lowPriority) || !m_bResident || !m_pFamily || !gpWorld) return;
    // Plans of their own replace a low-priority walk or visit.
    using planner = std::shared_ptr<ai::task> (citizen::*)();
    // The order is the precedence: school before play before a visit home. hasNoTask is asked
    // before each planner so that a plan just started is not replaced by the next.
    for (planner plan : {&citizen::planSchoolLesson, &citizen::planChildrenVisit, &citizen::planHomeVisit}) {
        if (!hasNoTask()) return;
        if (auto t = (this->*plan)()) startFreeTimeTask(t);
    }
    // Garden work is for those over 13 who live in a hata, and comes before worship and the
    // tavern.
    if (hasNoTask() && m_flAge > 13.0f && m_pHome && m_pHome->isHata()) {
        if (auto garden = m_pHome->getNextGardenTask(this)) startFreeTimeTask(garden);
    }
    for (planner plan : {&citizen::planWorship, &citizen::planTavern}) {
        if (!hasNoTask()) return;
        if (auto t = (this->*plan)()) startFreeTimeTask(t);
    }
    // Low-priority plans of their own wait until nothing at all is planned.
    if (m_pTask) return;
    if (auto bench = planBench()) {
        startFreeTimeTask(bench);
        return;
    }
    // With nothing else to do, an adult drifts home; a priest stays where he is.
    if (m_pHome && m_flAge > 18.0f && !m_bPriest && !isAtHomeEntrance()) startFreeTimeTask(planWalkHome(true));
}

// ------------------------------------------------------------ work

void citizen::planWork()
{
    if (!gpWorld || gpWorld->m_bPaused || m_flAge <= 18.0f) return;
    // Fatigue has to be exactly 0, which it reaches because restAndTire stops it there.
    if (!hasNoTask() || !m_aTaskQueue.isEmpty() || m_flFatigue != 0.0f) return;
    // Laborer work lasts for one job, so the citizen leaves the list before anything new is
    // planned. The workplace is tested again below instead of being taken for granted.
    if (m_pWorkplace) m_pWorkplace->removeLaborer(this);
    if (m_pWorkplace) {
        // Construction workers receive their jobs one at a time from the workplace, and nothing is
        // queued when it has none.
        if (isConstructionWorkplace(m_pWorkplace)) {
            if (auto next = m_pWorkplace->getNextTask(this)) queueTask(next);
            return;
        }
        // The work loop reads the post from the step's second entity.
        auto go = std::make_shared<ai::task>();
        go->addAction(m_pWorkplace->getEntranceNode(), 0.0f, m_pWorkplace, ai::action::WORK_LOOP, false, -1,
                      m_pWorkplace, 0.0f);
        queueTask(go);
        // Full fatigue blocks the next shift until it has been rested off, which takes about 111
        // time units, or two days.
        m_flFatigue = 1.0f;
        return;
    }
    findWork();
}

void citizen::findWork()
{
    chunk_array<building*> excluded;
    int failures = 0;
    const double t = now();
    while (const entStatRecord* post = findBestVacancy(excluded, 0.0f, false)) {
        // Leaves the post open until enough seekers were counted. With a draw of 3 and a count
        // from 0, three citizens are only counted and the fourth may take a post.
        if (gpWorld->m_iJobSeekers < gpWorld->m_iJobSeekerDraw) break;
        if (post->m_bLaborer) {
            // The citizen took or was refused laborer work moments ago, so it drops this vacancy
            // and stops without being counted as a seeker.
            if (t <= m_flNextLaborerJobTime) {
                removeVacancy(post);
                return;
            }
            building* b = post->m_pBuilding;
            std::shared_ptr<ai::task> job = b->getTransportTask(this);
            // Laborers are taken on only with a job in hand; a missing or empty task counts as a
            // refusal.
            if (job && job->hasActions()) {
                job->addAction(job->getFirstNode(), 0.0f, b, ai::action::START_SHIFT, true, -1, nullptr, 0.0f);
                job->addAction(job->getLastNode(), 0.0f, b, ai::action::SEEK_LABOR, false, -1, nullptr, 0.0f);
                queueTask(job);
                m_pWorkplace = b;
                b->m_aLaborers.push(this);
                m_flNextLaborerJobTime = static_cast<float>(t) + randomFloat(LABORER_WAIT_MIN, LABORER_WAIT_MAX);
                removeVacancy(post);
                return;
            }
            // Four refusals lead on to other buildings; the fifth starts the same wait as a
            // successful hire.
            if (++failures >= LABORER_FAILURES) {
                m_flNextLaborerJobTime = static_cast<float>(t) + randomFloat(LABORER_WAIT_MIN, LABORER_WAIT_MAX);
                removeVacancy(post);
                return;
            }
            // Excluding the building keeps the next search from returning it, so the loop moves
            // towards its end.
            excluded.push(b);
            continue;
        }
        building* b = post->m_pBuilding;
        // Only the post is taken here; planWork sends the citizen there on a later update. The
        // record is read before it is erased.
        takePost(*post);
        m_bGuard = b->isType(str("building_guardhouse"));
        removeVacancy(post);
        return;
    }
    // Reached only when no post was found or the draw held the citizen back, so those who were
    // hired are not counted.
    ++gpWorld->m_iJobSeekers;
    if (m_iSex == MALE)
        ++gpWorld->m_iJobSeekersMen;
    else
        ++gpWorld->m_iJobSeekersWomen;
}

// ------------------------------------------------------------ the frame

bool citizen::dieOfOldAge()
{
    // Death waits until the citizen is idle, so someone past its life span still finishes what it
    // is doing.
    if (m_flAge <= m_flLifeSpan || m_eMode != MODE_IDLE) return false;
    die(0);
    return true;
}

void citizen::leaveClosedBench()
{
    // Matters only on the way to the bench, since playSitDown clears m_pBench.
    if (!m_pBench || !m_pTask || isActive(m_pBench) || !m_bResident) return;
    m_pBench = nullptr;
    setTask(planWalkHome(true), false);
    m_eIdleMode = MODE_IDLE;
}

void citizen::restAndTire(const double& dt)
{
    // Fatigue falls by 0.009 per time unit, but only without a proper task or at home. The lower
    // bound of 0 is what planWork waits for.
    if (m_flFatigue > 0.0f && (!m_pTask || m_pTask->m_bLowPriority || isAtHomeEntrance()))
        m_flFatigue = std::max(0.0f, m_flFatigue - static_cast<float>(dt) * FATIGUE_RATE);
    if (m_bAtWork) m_flTiredness += static_cast<float>(dt) * TIREDNESS_RATE;
    // The planners run earlier in the same update and see the passed time once; then they wait
    // another 0.5 to 5 time units.
    if (now() > m_flNextDecisionTime) m_flNextDecisionTime = nowf() + randomFloat(DECISION_MIN, DECISION_MAX);
}

void citizen::updateBody(const double& dt)
{
    // The leader carries the shared load, so the one who follows holds nothing.
    if (m_pLeader) m_iHeldModel = -1;
    // Size is 0.5 up to age 3 and 1 from 18 on, with a smooth rise that passes 0.75 at 10.5.
    m_flSize = 0.5f + 0.5f * smoothStep(3.0, 18.0, m_flAge);
    m_flRoadWear = m_flAge > 18.0f ? 1.0f : 0.1f;
    if (m_flPregnancy > 0.001f) m_flPregnancy += static_cast<float>(dt) * PREGNANCY_RATE;
    if (m_aParts.isEmpty()) return;
    const bool male = m_iSex == MALE;
    const int barefoot = modelIndex(male ? MODEL_MALE_BAREFOOT : MODEL_FEMALE_BAREFOOT);
    const int shod = modelIndex(male ? MODEL_MALE : MODEL_FEMALE);
    int& body = m_aParts[0]->m_iModel;
    // Children always go barefoot. An adult's model changes only if it is still the barefoot one,
    // so other models are left as they are.
    if (m_flAge < 18.0f)
        body = barefoot;
    else if (body == barefoot)
        body = shod;
}

float citizen::animationSpeed() const
{
    if (m_eMode == MODE_SEATED && m_pVehicle && m_pVehicle->isFishingBoat()) {
        const agent* boat = m_pVehicle->isAgent() ? static_cast<const agent*>(m_pVehicle) : nullptr;
        // The oars rest while the boat stands still.
        return boat && boat->m_flCurSpeed > 0.0f ? 0.3f : 0.0f;
    }
    if (isCurrent(ANIM_CROSS) || isCurrent(ANIM_POUR_BUCKET) || isCurrent(ANIM_THINK)) return 0.5f;
    return 1.0f;
}

bool citizen::isCurrent(int index) const
{
    return m_pAnimation && index < m_aAnimations.size() && m_aAnimations[index] == m_pAnimation;
}

void citizen::updateAnimation(const double& dt)
{
    const float speed = animationSpeed();
    // A play-once set stops at its last frame, 1, and ignores the walk speed. Others wrap around:
    // 1.05 continues at 0.05.
    if (m_pAnimation && m_pAnimation->m_bNoLoop) {
        m_flAnimTime = std::min(1.0f, m_flAnimTime + static_cast<float>(dt) * speed);
    } else {
        const float t = m_flAnimTime + static_cast<float>(dt) * speed * m_flWalkSpeed;
        m_flAnimTime = t - std::floor(t);
    }
}

int citizen::chooseAnimation() const
{
    const int current = m_iAnimation;
    if (m_eMode == MODE_IDLE) return ANIM_SIT;
    if (m_eMode == MODE_SEATED) {
        // Standing up begins while the mode is still seated and must not be cut short.
        if (isCurrent(ANIM_STAND_UP)) return ANIM_STAND_UP;
        if (m_pVehicle && m_pVehicle->isFishingBoat()) return ANIM_ROW;
        if (m_pVehicle && m_pVehicle->isPloughWagon()) return ANIM_RIDING_STAND;
        return ANIM_VEHICLE_SIT;
    }
    const agent* follower = m_pFollower;
    // Both ends of a carrying pair use the same walk, whichever of them is asked.
    if (m_pLeader || (follower && follower->isCitizen())) return ANIM_WALK_LOG;
    if (m_flCurSpeed > 0.0f) {
        if (m_pCart) return ANIM_WALK_CART;
        // Tools are sorted out first, as the carry models below would otherwise treat them as
        // ordinary goods.
        if (isHoldingTool()) {
            const int held = m_iHeldModel;
            if (held == modelIndex(MODEL_TOOL_SHOVEL) || held == modelIndex(MODEL_TOOL_SCYTHE) ||
                held == modelIndex(MODEL_TOOL_FORK) || held == modelIndex(MODEL_TOOL_BUCKET))
                return ANIM_WALK_CARRY_BUCKET;
            if (held == modelIndex(MODEL_TOOL_KOROMYSLO)) return ANIM_WALK_KOROMYSLO;
            return ANIM_WALK;
        }
        if (m_iHeldModel < 0) return ANIM_WALK;
        if (heldIsOneOf(m_iHeldModel, carries().m_aiBucket, 3)) return ANIM_WALK_CARRY_BUCKET;
        if (heldIsOneOf(m_iHeldModel, carries().m_aiHeavy, 10)) return ANIM_WALK_CARRY_HEAVY;
        return ANIM_WALK_CARRY;
    }
    if (m_bPathRequested && m_iHeldModel < 0) return ANIM_STAND;
    // Standing still does not end a working or play-once animation that an action started; a walk,
    // however, changes to standing.
    if (current >= 0 &&
        (isPlayOnce(current) || current == ANIM_HAMMER || current == ANIM_HAMMER_KNEEL || current == ANIM_SIT ||
         current == ANIM_REAP || current == ANIM_AXE || current == ANIM_MINE || current == ANIM_DIG))
        return current;
    return ANIM_STAND;
}

void citizen::updatePose()
{
    // Bones are left as they were while nobody can see them, which saves the costly part of the
    // update.
    if (!m_pAnimation || !m_bVisible || isAtHomeEntrance() || m_flCameraDistance >= POSE_DISTANCE) return;
    if (m_aBoneMatrices.isEmpty() || !gpWorld) return;
    const bool adult = m_flAge >= 18.0f;
    // Children have larger heads: 1.35 at size 0.5, shrinking to 1.0 at full size, so nothing
    // jumps on turning 18.
    const float headScale = adult ? 1.0f : 1.7f - 0.7f * m_flSize;
    const float belly = adult ? m_flPregnancy : 0.0f;
    m_pAnimation->computeBonePose(m_flAnimTime, m_aBoneMatrices, m_aBoneVectors, headScale, belly, gpWorld->m_assets);
}

void citizen::playChopSound()
{
    // Uses the clock and not game time, so chops sound at most once a second whatever the game
    // speed.
    const double clock = citizenLooks::clockSeconds();
    if (clock < m_flNextChopSound || !isCurrent(ANIM_AXE)) return;
    // A sound's choice stays out of the game's own sequence.
    const int variant = 1 + soundRandom() % 3;
    char name[64];
    std::snprintf(name, sizeof(name), "sounds/chopping_%i.wav", variant);
    seams::audio().playSound3D(str(name), m_vPos, 0.1f, 600.0f);
    m_flNextChopSound = static_cast<float>(clock + 1.0);
}

void citizen::placeHeldModel()
{
    // Only -1 means empty hands; lower values name a part of a model and are placed as well.
    if (m_iHeldModel == -1) return;
    const agent* follower = m_pFollower;
    if (follower && follower->isCitizen()) {
        const vec3 hand = getBonePosition(HAND_BONE);
        const vec3 other = static_cast<const citizen*>(follower)->getBonePosition(HAND_BONE);
        vec3 d = other - hand;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Hands at the same point give length 0, and dividing by it would spoil the matrix.
        if (length > 0.0f) d = d * (1.0f / length);
        const float heading = angleOfVector(vec2(d.x, d.z));
        // The clamp guards asin against rounding just past 1. A direction with y of 0.5 gives 30
        // degrees, negated for the transform.
        const float pitch = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.29578f;
        m_matCarry.setTransform(hand, vec3(-pitch, heading, 0.0f));
        return;
    }
    if (isHoldingTool()) return;
    m_matCarry.setTransform(getBonePosition(HAND_BONE), vec3(0.0f, m_flAngle, 0.0f));
}

void citizen::updateBox()
{
    m_vBoxMin = m_vPos + vec3(-5.0f, 0.0f, -5.0f);
    // Height follows growth: 16 units for an adult and 8 for a small child.
    m_vBoxMax = m_vPos + vec3(5.0f, 16.0f * m_flSize, 5.0f);
    m_BoundingVolume.m_vMin = m_vBoxMin;
    m_BoundingVolume.m_vMax = m_vBoxMax;
    m_BoundingVolume.computeCorners(0.0f);
}

void citizen::update()
{
    updateHospitalVisits();
    // Nothing further may be planned for a citizen that has just died.
    if (dieOfOldAge()) return;
    const double dt = gpWorld ? gpWorld->getFrameTime() : 0.0;
    checkJobChange();
    enrolAtSchool();
    graduate();
    takeFreeTime();
    planWork();
    leaveClosedBench();
    if (isAtHomeEntrance()) m_flLastHomeTime = nowf();
    if (m_bGuard && !m_pWorkplace) m_bGuard = false;
    restAndTire(dt);
    updateBody(dt);
    updateAnimation(dt);
    const int wanted = chooseAnimation();
    // The set is compared as well as the index, since the list can hold a different set from the
    // one playing.
    if (wanted != m_iAnimation || !isCurrent(wanted)) setAnimationByIndex(wanted);
    updatePose();
    playChopSound();
    agent::update();
    // Held model, cart and box come after agent::update so that they use the position it leaves.
    placeHeldModel();
    if (m_pCart) m_pCart->followMaster();
    updateBox();
}

void citizen::updateWeekly(const float& elapsed)
{
    const float years = static_cast<float>(elapsed * AGE_PER_TIME_UNIT);
    if (m_pHome) {
        // Small children eat a quarter of an adult's share and those under 18 six tenths.
        float share = 1.0f;
        if (m_flAge < 5.0f)
            share = 0.25f;
        else if (m_flAge < 18.0f)
            share = 0.6f;
        m_pHome->eatAndDrink(static_cast<double>(elapsed) * 100.0 * AGE_PER_TIME_UNIT * share, this);
    }
    // Clothes and shoes lose 0.25 a year, so a full 1.0 lasts four years, or two in a family with
    // more than 100. Warm clothes wear twice as fast, but only in winter.
    float wear = years * 0.25f;
    if (m_pFamily && m_pFamily->m_flMoney > 100.0f) wear *= 2.0f;
    m_flClothes = std::max(0.0f, m_flClothes - wear);
    m_flShoes = std::max(0.0f, m_flShoes - wear);
    if (gpWorld && isWinterTime(gpWorld->m_dYearTime)) m_flWarmClothes = std::max(0.0f, m_flWarmClothes - 2.0f * wear);
    if (m_pWorkplace) {
        // Construction work is credited to one common skill, whatever the building's own skill is.
        const bool construction =
            (gpWorld && m_pWorkplace == gpWorld->getConstructionDepartment()) || isConstructionWorkplace(m_pWorkplace);
        addExperience(construction ? CONSTRUCTION_SKILL : m_pWorkplace->m_iSkill, years);
    }
    // Age moves last, so food is measured by the age the citizen had during the elapsed time.
    m_flAge += years;
}

} // namespace ent

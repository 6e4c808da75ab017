/*
 * Tests of how one citizen spends days and weeks, driven against a small simulated world. Each
 * test builds its own citizenWorld, places buildings and a household in it, presets the timers
 * that decide which branch is due, then calls update() or a narrower method and reads back the
 * task, the links between citizen and building, and the family's money. Vacant posts live in the
 * world's m_aEntStats list, which job searches both read and shrink. Results depend on the order
 * of steps, since citizens in one test share the world's time, posts and seeker counts. The
 * remembered models and the looks clock are static, so tests that set them also reset them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/model.h"
#include "core/geometry.h"
#include "ent/building_part.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/recording_seams.h"
#include "world/nav/path_cache.h"

namespace {

// The default sex of 2 fits either sex, while 0 admits women and 1 men. Tests therefore name only
// the traits they vary: post(b) is a plain worker's post open to all adults, and post(b, 2, true)
// the same for a laborer.
entStatRecord post(ent::building* b, int sex = 2, bool laborer = false, bool manager = false, int education = 0)
{
    entStatRecord r;
    r.m_iSex = sex;
    r.m_pBuilding = b;
    r.m_bLaborer = laborer;
    r.m_bManager = manager;
    r.m_iNeedsEducation = education;
    return r;
}

// Turns the returned record into its position by pointer subtraction, so r must point into
// m_aEntStats and the list must not have changed since the search. A null result becomes -1, which
// the cases use for no post found.
int chosenIndex(const worldState& w, const entStatRecord* r)
{
    return r ? static_cast<int>(r - w.m_aEntStats.begin()) : -1;
}

// A family of two in a house, with money and a working adult.
struct household {
    citizenWorld& cw;
    testBuilding* home;
    ent::family* fam;
    // Links house and family in both directions, because some code starts from the citizen's
    // family and some from the building's. No one lives here until member() is called. The 50 of
    // starting money is the base of the sums in the tavern test.
    household(citizenWorld& w, const vec3& at = vec3()) : cw(w), home(w.addBuilding(at)), fam(w.addFamily())
    {
        fam->m_pDwelling = home;
        fam->m_flMoney = 50.0f;
        home->m_pFamily = fam;
    }
    // Adds the person to m_aMembers only. Tests that need a parent or a child must also set
    // m_pWife or push to m_aChildren themselves.
    ent::citizen* member(int sex, float age)
    {
        ent::citizen* c = cw.addCitizen(sex, age, home, fam, home->m_vPos);
        fam->m_aMembers.push(c);
        return c;
    }
};

} // namespace

// The score of a post: wage value (laborers 0.5 less), experience in its
// skill, distance bands; posts that do not fit are skipped.
TEST(CitizenDailyLife, VacancyScoring)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    // With both wages at 2.0 the cases differ only by kind of post, distance and experience. The
    // house stands at the origin, so a building's x is its distance from home.
    w.m_flBasicWage = 2.0f;
    w.m_flLaborerWage = 2.0f;
    household hh(cw);
    ent::citizen* man = hh.member(1, 30.0f);
    testBuilding* near = cw.addBuilding(vec3(500, 0, 0));     // +0.4
    testBuilding* middle = cw.addBuilding(vec3(1000, 0, 0));  // 0
    testBuilding* far = cw.addBuilding(vec3(2000, 0, 0));     // -0.4
    testBuilding* veryFar = cw.addBuilding(vec3(3200, 0, 0)); // -1.4
    testBuilding* tooFar = cw.addBuilding(vec3(3600, 0, 0));
    testBuilding* skilled = cw.addBuilding(vec3(1000, 0, 0));
    skilled->m_iSkill = 5;
    // The skilled building stands as far off as the middle one, so this experience is all that can
    // separate the two posts.
    man->addExperience(5, 0.6f);
    testBuilding* unpaid = cw.addBuilding(vec3(500, 0, 0));
    // A factor of 0 makes the wage value 0, and such a post is refused even though its distance
    // band would add 0.4.
    unpaid->m_flWorkerWageFactor = 0.0f;

    struct scoringCase {
        const char* name;
        std::vector<entStatRecord> posts;
        float current;
        bool noLaborers;
        int expected;
    };
    // Worked scores: a near laborer gets 2.0 - 0.5 + 0.4 = 1.9 and beats a far worker at 2.0 - 0.4
    // = 1.6, but a middle laborer at 1.5 loses to him. A middle manager gets 2.0 * 1.5 = 3.0
    // against 2.4 for a near worker. The comparison with the current value is strict: 2.0 does not
    // replace 2.0, while 2.4 does. Expected values are positions in the posts list.
    const std::vector<scoringCase> cases = {
        {"nearer wins", {post(middle), post(near)}, 0.0f, false, 1},
        {"far loses to middle", {post(far), post(middle)}, 0.0f, false, 1},
        {"very far loses to far", {post(veryFar), post(far)}, 0.0f, false, 1},
        {"beyond 3500 is skipped", {post(tooFar)}, 0.0f, false, -1},
        {"laborer beyond 2800 is skipped", {post(veryFar, 2, true)}, 0.0f, false, -1},
        {"laborer scores half less", {post(middle, 2, true), post(far)}, 0.0f, false, 1},
        {"near laborer beats far worker", {post(near, 2, true), post(far)}, 0.0f, false, 0},
        {"laborer posts excluded", {post(near, 2, true)}, 0.0f, true, -1},
        {"women only", {post(near, 0), post(middle, 1)}, 0.0f, false, 1},
        {"needs education", {post(near, 2, false, false, 1), post(middle)}, 0.0f, false, 1},
        {"zero value never taken", {post(unpaid)}, 0.0f, false, -1},
        {"experience counts", {post(middle), post(skilled)}, 0.0f, false, 1},
        {"manager pays 1.5", {post(near), post(middle, 2, false, true)}, 0.0f, false, 1},
        {"ties keep the earliest", {post(middle), post(middle)}, 0.0f, false, 0},
        {"current value 0 takes a negative score", {post(veryFar, 2, true)}, 0.0f, false, -1},
        {"better than current needed", {post(middle)}, 2.0f, false, -1},
        {"current beaten", {post(near)}, 2.0f, false, 0},
    };
    for (const scoringCase& c : cases) {
        // The list is rebuilt for each case, so an expected index refers to that case's posts
        // alone.
        w.m_aEntStats.clear();
        for (const entStatRecord& r : c.posts) w.m_aEntStats.push(r);
        chunk_array<ent::building*> excluded;
        EXPECT_EQ(chosenIndex(w, man->findBestVacancy(excluded, c.current, c.noLaborers)), c.expected) << c.name;
    }

    // A negative score is still taken when the citizen has nothing (value 0).
    w.m_flLaborerWage = 0.2f;
    w.m_aEntStats.clear();
    // The sum is -0.7, below the current value of 0, and the post is still chosen. A current value
    // of 0 thus means no job to compare with, not a score to beat.
    w.m_aEntStats.push(post(far, 2, true)); // 0.2 - 0.5 - 0.4
    chunk_array<ent::building*> none;
    EXPECT_EQ(chosenIndex(w, man->findBestVacancy(none, 0.0f, false)), 0);
    // An excluded building is never offered.
    none.push(far);
    EXPECT_EQ(man->findBestVacancy(none, 0.0f, false), nullptr);
}

// A worker moves to a better post: the old workplace lets him go, the new
// one lists him and the post leaves the vacancy list.
TEST(CitizenDailyLife, JobChange)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    household hh(cw);
    ent::citizen* man = hh.member(1, 30.0f);
    testBuilding* old = cw.addBuilding(vec3(2000, 0, 0));
    testBuilding* better = cw.addBuilding(vec3(300, 0, 0));
    man->m_pWorkplace = old;
    old->addWorker(man);
    // Two posts at the same building differ only in the laborer flag. The worker's post scores 0.5
    // more, so it is the one taken, and the record left over must be the laborer's.
    w.m_aEntStats.push(post(better, 2, true));
    w.m_aEntStats.push(post(better));
    man->considerJobChange();
    EXPECT_EQ(man->m_pWorkplace, better);
    EXPECT_FALSE(old->isWorker(man));
    EXPECT_TRUE(better->isWorker(man));
    ASSERT_EQ(w.m_aEntStats.size(), 1);
    EXPECT_TRUE(w.m_aEntStats[0].m_bLaborer);

    // A post worth nothing is never left for another.
    better->m_flWorkerWageFactor = 0.0f;
    testBuilding* other = cw.addBuilding(vec3(100, 0, 0));
    w.m_aEntStats.push(post(other));
    man->considerJobChange();
    EXPECT_EQ(man->m_pWorkplace, better);
}

// Children of a family that values schooling enrol at the school nearest by
// road among those with a teacher and room, then graduate.
TEST(CitizenDailyLife, SchoolByRoadThenGraduation)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    household hh(cw);
    hh.fam->m_bValuesEducation = true;
    ent::citizen* girl = hh.member(0, 11.0f);
    ent::citizen* teacher = hh.member(1, 40.0f);
    // Builds a school that can be made unfit in two ways: without a manager it has no teacher, and
    // with capacity 0 it has no room. The same man may manage several schools, which is enough for
    // this check.
    auto school = [&](const vec3& at, bool teacherToo, int capacity) {
        testBuilding* s = cw.addBuilding(at);
        s->m_bSchool = true;
        s->m_iPupilCapacity = capacity;
        if (teacherToo) s->m_pManager = teacher;
        return s;
    };
    testBuilding* straightNear = school(vec3(300, 0, 0), true, 10);
    testBuilding* roadNear = school(vec3(900, 0, 0), true, 10);
    // This school and the next are the two closest to the house, at 100 and 50, but one lacks a
    // teacher and the other lacks room. Choosing by distance before checking fitness would pick
    // one of them.
    school(vec3(100, 0, 0), false, 10);
    school(vec3(50, 0, 0), true, 0);
    school(vec3(2600, 0, 0), true, 10);
    // Known roads: the school nearer in a straight line is farther by road.
    auto road = [&](testBuilding* from, float length) {
        chunk_array<pathPoint> points;
        for (const vec3& p : {from->m_vPos, (from->m_vPos + hh.home->m_vPos) * 0.5f, hh.home->m_vPos}) {
            pathPoint q;
            q.m_vPos = p;
            points.push(q);
        }
        // Both entrances get their chunk before cachePath receives them, so the path is stored
        // with the nodes already in their final state.
        from->m_pEntrance->iChunk = 5;
        hh.home->m_pEntrance->iChunk = 5;
        cachePath(w, from->m_pEntrance, hh.home->m_pEntrance, points, vec2(), vec2(), length);
    };
    road(straightNear, 2000.0f);
    road(roadNear, 1000.0f);
    cw.setTime(cw.time + 10.0);
    // A decision time of 0 lies in the past, so the girl's choice of school is due now.
    girl->m_flNextDecisionTime = 0.0f;
    girl->enrolAtSchool();
    EXPECT_EQ(girl->m_pSchool, roadNear);
    EXPECT_TRUE(roadNear->m_aPupils.contains(girl));

    // Families that do not value schooling keep their children home.
    ent::family* other = cw.addFamily();
    // The boy has the same house and age as the girl, and differs in sex and in a family whose
    // m_bValuesEducation was not set here.
    ent::citizen* boy = cw.addCitizen(1, 11.0f, hh.home, other);
    boy->enrolAtSchool();
    EXPECT_EQ(boy->m_pSchool, nullptr);

    // An education of 1.0 is the full amount. The next update must then do three things together:
    // mark her educated, clear her school and strike her from its pupils, so neither side keeps a
    // link to the other.
    girl->m_flEducation = 1.0f;
    girl->update();
    EXPECT_TRUE(girl->m_bEducated);
    EXPECT_EQ(girl->m_pSchool, nullptr);
    EXPECT_FALSE(roadNear->m_aPupils.contains(girl));
}

// Free time, tried in order: a lesson first, then a child's visit, the walk
// home after two days away, then chapel or church.
TEST(CitizenDailyLife, FreeTimeBranches)
{
    citizenWorld cw;
    household hh(cw);
    ent::citizen* pupil = hh.member(0, 12.0f);
    testBuilding* school = cw.addBuilding(vec3(200, 0, 0));
    school->m_bSchool = true;
    school->m_pManager = hh.member(1, 40.0f);
    pupil->m_pSchool = school;
    // Pushing the next decision far into the future keeps timed decisions from falling due, so the
    // lesson is what this update plans.
    pupil->m_flNextDecisionTime = 1e9f;
    cw.setTime(cw.time + 600.0, 0.0);
    pupil->update();
    ASSERT_NE(pupil->m_pTask, nullptr);
    EXPECT_EQ(pupil->m_pTask->m_iType, 76);
    // The size is asserted, not just expected, because the lines below index into the actions. A
    // failed ASSERT leaves the test before an index can run past the end.
    ASSERT_EQ(pupil->m_pTask->m_aActions.size(), 3);
    EXPECT_EQ(pupil->m_pTask->m_aActions[1]->m_iKind, ai::action::LEARN);
    // The lesson lasts a tenth of a month, a month being 1666.6667 time units.
    EXPECT_EQ(pupil->m_pTask->m_aActions[1]->m_flWait, 166.66667f);
    EXPECT_EQ(pupil->m_flLastSchoolTime, static_cast<float>(cw.time));
    EXPECT_EQ(pupil->m_flFatigue, 0.1f);

    // A child visits the first homestead nearby with children.
    household neighbours(cw, vec3(300, 0, 0));
    neighbours.home->m_bHata = true;
    // The five-year-old goes into both m_aMembers and m_aChildren of the neighbours, as a
    // homestead counts for a visit only if its family has children.
    neighbours.fam->m_aChildren.push(neighbours.member(1, 5.0f));
    ent::citizen* child = hh.member(1, 8.0f);
    child->update();
    ASSERT_NE(child->m_pTask, nullptr);
    EXPECT_EQ(child->m_pTask->m_iType, 71);
    ASSERT_EQ(child->m_pTask->m_aActions.size(), 3);
    EXPECT_EQ(child->m_pTask->m_aActions[1]->m_pNode, neighbours.home->m_pEntrance);

    // An adult long away goes home first.
    ent::citizen* adult = hh.member(1, 30.0f);
    // A day is 1666.6667 / 30, about 55.6 units, so 200 units is more than three days and passes
    // the two-day limit.
    adult->m_flLastHomeTime = static_cast<float>(cw.time - 200.0);
    adult->update();
    ASSERT_NE(adult->m_pTask, nullptr);
    EXPECT_EQ(adult->m_pTask->m_aActions.size(), 2);
    // Going home after a long absence is an ordinary plan, unlike the walk home from a closed
    // bench, which is low priority.
    EXPECT_FALSE(adult->m_pTask->m_bLowPriority);
}

// Worship: a chapel needs a free place and takes one; churches have none.
TEST(CitizenDailyLife, WorshipPlaces)
{
    citizenWorld cw;
    household hh(cw);
    testBuilding* chapel = cw.addBuilding(vec3(100, 0, 0));
    chapel->m_bChapel = true;
    testBuilding* church = cw.addBuilding(vec3(150, 0, 0));
    church->m_bChurch = true;
    cw.setTime(cw.time + 1000.0, 0.0);
    int chapelVisits = 0, churchVisits = 0, none = 0;
    // The choice varies from one citizen to the next, so the test uses 40 new citizens and checks
    // the rules for each outcome. At the end it asks only that chapel, church and neither each
    // came up at least once.
    for (int round = 0; round < 40; ++round) {
        ent::citizen* c = hh.member(round % 2, 30.0f);
        // A fresh home time and tavern time close those two branches, and a decision time of 0
        // makes the worship choice due.
        c->m_flLastHomeTime = static_cast<float>(cw.time);
        c->m_flNextDecisionTime = 0.0f;
        c->m_flLastTavernTime = static_cast<float>(cw.time);
        // For the first 20 rounds the chapel is full, so a chapel plan may appear only from round
        // 20 on. Resetting the count each round also undoes the place taken by the previous
        // visitor.
        chapel->m_iFreePlaces = round < 20 ? 0 : 1;
        c->update();
        // A low-priority plan is a mere pastime and counts as no worship. In that case the last
        // worship time must stay at 0, or the citizen would wait for a visit that never took
        // place.
        if (!c->m_pTask || c->m_pTask->m_bLowPriority) {
            ++none;
            EXPECT_EQ(c->m_flLastWorshipTime, 0.0f);
            continue;
        }
        if (c->m_pTask->m_iType == 57) {
            ++chapelVisits;
            EXPECT_GE(round, 20);
            // The place is taken when the visit is planned, not on arrival. The plan's last action
            // gives it back, so dropping that action would leave the chapel full.
            EXPECT_EQ(chapel->m_iFreePlaces, 0);
            EXPECT_EQ(c->m_pTask->m_aActions.last()->m_iKind, ai::action::FREE_CHAPEL_PLACE);
        } else {
            EXPECT_EQ(c->m_pTask->m_iType, 70);
            EXPECT_EQ(c->m_pTask->m_aActions[0]->m_iKind, ai::action::CROSS_ONESELF);
            ++churchVisits;
        }
        EXPECT_EQ(c->m_flLastWorshipTime, static_cast<float>(cw.time));
    }
    EXPECT_GT(chapelVisits, 0);
    EXPECT_GT(churchVisits, 0);
    EXPECT_GT(none, 0);
}

// The tavern: the family pays the drink, the keeper's family earns it.
TEST(CitizenDailyLife, TavernVisitIsPaid)
{
    citizenWorld cw;
    household hh(cw);
    household keepers(cw, vec3(300, 0, 0));
    keepers.home->m_bTavern = true;
    keepers.home->m_bHasDrinks = true;
    // The tavern needs real stock as well as the drinks flag, and the drink in the visit's second
    // action is the mead added here.
    keepers.home->addResource(ent::resource::MEAD, 2.0f);
    ent::citizen* man = hh.member(1, 30.0f);
    cw.setTime(cw.time + 1000.0, 0.0);
    // Recent home and worship times rule out the branches tried before the tavern.
    man->m_flLastHomeTime = static_cast<float>(cw.time);
    man->m_flLastWorshipTime = static_cast<float>(cw.time);
    man->m_flNextDecisionTime = 0.0f;
    cw.h.world().m_flMarketPriceFactor = 1.0f;
    man->update();
    ASSERT_NE(man->m_pTask, nullptr);
    ASSERT_EQ(man->m_pTask->m_aActions.size(), 2);
    EXPECT_EQ(man->m_pTask->m_aActions[1]->m_iResource, ent::resource::MEAD);
    // The cost is 0.4, so the drinker's family falls to 49.6 and the keepers' rises to 50.4. Both
    // the balances and the monthly totals must move by the same amount, and all of it is booked
    // when the visit is planned.
    const float cost = 1.0f * 0.1f * 2.0f * 2.0f;
    EXPECT_FLOAT_EQ(hh.fam->m_flMoney, 50.0f - cost);
    EXPECT_FLOAT_EQ(hh.fam->m_flSpentThisMonth, cost);
    EXPECT_FLOAT_EQ(keepers.fam->m_flMoney, 50.0f + cost);
    EXPECT_FLOAT_EQ(keepers.fam->m_flIncomeThisMonth, cost);
    EXPECT_EQ(man->m_flLastTavernTime, static_cast<float>(cw.time));
}

// A bench visit is low priority; when the bench closes the visitor walks
// home.
TEST(CitizenDailyLife, BenchVisitAndClosedBench)
{
    citizenWorld cw;
    household hh(cw);
    testBuilding* bench = cw.addBuilding(vec3(100, 0, 0));
    bench->m_bBench = true;
    ent::citizen* woman = hh.member(0, 30.0f);
    cw.setTime(cw.time + 1000.0, 0.0);
    // With home, worship and tavern all just visited, the bench is the pastime left to choose.
    woman->m_flLastHomeTime = static_cast<float>(cw.time);
    woman->m_flLastWorshipTime = static_cast<float>(cw.time);
    woman->m_flLastTavernTime = static_cast<float>(cw.time);
    woman->m_flNextDecisionTime = 0.0f;
    woman->update();
    ASSERT_NE(woman->m_pTask, nullptr);
    EXPECT_TRUE(woman->m_pTask->m_bLowPriority);
    EXPECT_EQ(woman->m_pBench, bench);
    ASSERT_EQ(woman->m_pTask->m_aActions.size(), 4);
    EXPECT_EQ(woman->m_pTask->m_aActions[1]->m_iKind, ai::action::SIT_DOWN);
    EXPECT_EQ(woman->m_pTask->m_aActions[2]->m_iKind, ai::action::VISIT_GAZEBO);
    EXPECT_EQ(woman->m_pTask->m_aActions[3]->m_iKind, ai::action::STAND_UP);

    // A bench that starts to fade out must be let go at once. The next update clears m_pBench and
    // replaces the four-step visit with a single walk to the house door.
    bench->m_eState = ent::building::FADE_OUT;
    woman->update();
    EXPECT_EQ(woman->m_pBench, nullptr);
    ASSERT_NE(woman->m_pTask, nullptr);
    EXPECT_TRUE(woman->m_pTask->m_bLowPriority);
    ASSERT_EQ(woman->m_pTask->m_aActions.size(), 1);
    EXPECT_EQ(woman->m_pTask->m_aActions[0]->m_pNode, hh.home->m_pEntrance);

    // A mother of an infant stays home.
    ent::citizen* mother = hh.member(0, 25.0f);
    // Both links matter here: the woman must be the family's wife and the infant must be among its
    // children. Her fresh home time rules out a long absence as the reason for the refusal.
    hh.fam->m_pWife = mother;
    hh.fam->m_aChildren.push(hh.member(1, 0.5f));
    mother->m_flLastHomeTime = static_cast<float>(cw.time);
    EXPECT_FALSE(mother->isFreeForLeisure());
}

// Work: a laborer lets go of his post, a construction worker asks the
// department, anyone else walks to work and is then tired.
TEST(CitizenDailyLife, WorkPlans)
{
    citizenWorld cw;
    household hh(cw);
    cw.setTime(cw.time + 10.0, 0.5);
    hh.fam->m_flMoney = 0.0f;

    ent::citizen* worker = hh.member(1, 30.0f);
    testBuilding* mill = cw.addBuilding(vec3(400, 0, 0));
    worker->m_pWorkplace = mill;
    mill->addWorker(worker);
    worker->m_flLastHomeTime = static_cast<float>(cw.time);
    worker->update();
    ASSERT_NE(worker->m_pTask, nullptr);
    // The first step of the plan already carries the work kind, so finishing that step is what
    // puts him at work below.
    EXPECT_EQ(worker->m_pTask->m_aActions[0]->m_iKind, ai::action::WORK_LOOP);
    // Fatigue rests only off work.
    EXPECT_EQ(worker->m_flFatigue, 1.0f);
    // Arriving at the door starts the shift at the post the step names.
    worker->m_pTask->finishAction(worker);
    EXPECT_TRUE(worker->m_bAtWork);

    ent::citizen* builder = hh.member(1, 30.0f);
    testBuilding* department = cw.addBuilding(vec3(400, 0, 0));
    department->m_bDepartment = true;
    department->m_pNextTask = std::make_shared<ai::task>();
    department->m_pNextTask->addWalkAndWait(department->m_pEntrance, 3.0f, -1);
    builder->m_pWorkplace = department;
    department->addWorker(builder);
    builder->m_flLastHomeTime = static_cast<float>(cw.time);
    builder->update();
    // The builder receives the department's own task object, not a copy, and stays unfatigued
    // because the ordinary shift was not used.
    EXPECT_EQ(builder->m_pTask, department->m_pNextTask);
    EXPECT_EQ(builder->m_flFatigue, 0.0f);

    ent::citizen* laborer = hh.member(0, 30.0f);
    laborer->m_pWorkplace = mill;
    mill->m_aLaborers.push(laborer);
    laborer->m_flLastHomeTime = static_cast<float>(cw.time);
    // With a draw of 5 and too few seekers counted, the released laborer cannot be hired again in
    // the same update. Otherwise the check for a null workplace could fail.
    cw.h.world().m_iJobSeekerDraw = 5;
    laborer->update();
    EXPECT_FALSE(mill->isLaborer(laborer));
    EXPECT_EQ(laborer->m_pWorkplace, nullptr);

    // Children, tired citizens and a paused world plan no work.
    ent::citizen* young = hh.member(1, 18.0f);
    ent::citizen* tired = hh.member(1, 30.0f);
    tired->m_flFatigue = 0.5f;
    for (ent::citizen* c : {young, tired}) {
        c->m_pWorkplace = mill;
        mill->addWorker(c);
        c->m_flLastHomeTime = static_cast<float>(cw.time);
        c->update();
        EXPECT_TRUE(!c->m_pTask || c->m_pTask->m_aActions[0]->m_iKind != ai::action::WORK_LOOP);
    }
    ent::citizen* paused = hh.member(1, 30.0f);
    paused->m_pWorkplace = mill;
    paused->m_flLastHomeTime = static_cast<float>(cw.time);
    cw.h.world().m_bPaused = true;
    // A paused world has both the flag set and a frame time of 0, so nothing that grows with time
    // moves during the update.
    cw.h.world().m_dFrameTime = 0.0;
    paused->update();
    EXPECT_TRUE(!paused->m_pTask || paused->m_pTask->m_bLowPriority);
    // Paused, fatigue does not fall either.
    const float fatigue = tired->m_flFatigue;
    tired->update();
    EXPECT_EQ(tired->m_flFatigue, fatigue);
}

// The unemployed: nobody takes a post while fewer seekers than the draw
// were counted; a laborer post before the laborer time is dropped; five
// failed laborer posts end the search.
TEST(CitizenDailyLife, FindingWork)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    household hh(cw);
    hh.fam->m_flMoney = 0.0f;
    cw.setTime(cw.time + 10.0, 0.5);
    testBuilding* mill = cw.addBuilding(vec3(400, 0, 0));
    auto seeker = [&](int sex) {
        ent::citizen* c = hh.member(sex, 30.0f);
        c->m_flLastHomeTime = static_cast<float>(cw.time);
        return c;
    };

    w.m_aEntStats.push(post(mill));
    // The first seeker finds a count of 0, below the draw of 1, so he is counted and goes without
    // work. The second finds a count of 1 and is hired, which is why the women's count stays at 0.
    w.m_iJobSeekerDraw = 1;
    ent::citizen* first = seeker(1);
    first->update();
    EXPECT_EQ(first->m_pWorkplace, nullptr);
    EXPECT_EQ(w.m_iJobSeekers, 1);
    EXPECT_EQ(w.m_iJobSeekersMen, 1);
    ent::citizen* second = seeker(0);
    second->update();
    EXPECT_EQ(second->m_pWorkplace, mill);
    EXPECT_TRUE(mill->isWorker(second));
    EXPECT_TRUE(w.m_aEntStats.isEmpty());
    EXPECT_EQ(w.m_iJobSeekersWomen, 0);

    // Guards are those who work at a guardhouse.
    testBuilding* guardhouse = cw.addBuilding(vec3(400, 0, 0));
    guardhouse->m_sTypeName = str("building_guardhouse");
    w.m_aEntStats.push(post(guardhouse));
    ent::citizen* guard = seeker(1);
    guard->update();
    EXPECT_TRUE(guard->m_bGuard);

    // A laborer post met too early is dropped without being taken.
    w.m_iJobSeekerDraw = 0;
    testBuilding* store = cw.addBuilding(vec3(400, 0, 0));
    w.m_aEntStats.push(post(store, 2, true));
    ent::citizen* early = seeker(1);
    // The laborer time lies 5 units ahead. The post is removed from the list although no one took
    // it, so the next test step starts with an empty list.
    early->m_flNextLaborerJobTime = static_cast<float>(cw.time + 5.0);
    early->update();
    EXPECT_EQ(early->m_pWorkplace, nullptr);
    EXPECT_TRUE(w.m_aEntStats.isEmpty());

    // A laborer post with a transport task: the shift steps frame the task.
    store->m_pTransportTask = std::make_shared<ai::task>();
    store->m_pTransportTask->addWalkAndWait(store->m_pEntrance, 1.0f, -1);
    w.m_aEntStats.push(post(store, 2, true));
    ent::citizen* carrier = seeker(1);
    carrier->update();
    EXPECT_EQ(carrier->m_pWorkplace, store);
    EXPECT_TRUE(store->isLaborer(carrier));
    ASSERT_NE(carrier->m_pTask, nullptr);
    EXPECT_EQ(carrier->m_pTask->m_aActions[0]->m_iKind, ai::action::START_SHIFT);
    EXPECT_EQ(carrier->m_pTask->m_aActions.last()->m_iKind, ai::action::SEEK_LABOR);
    // Taking a laborer post also sets a wait of at least 1 unit before the next one, whether the
    // search succeeds as here or fails as below.
    EXPECT_GE(carrier->m_flNextLaborerJobTime, static_cast<float>(cw.time + 1.0));

    // Five buildings without a transport task: the fifth failure ends it.
    std::vector<testBuilding*> idle;
    // There is one building more than the five tries allowed, so the search ends by its limit and
    // not by running out of posts. Five records remain of the six, although the man ends without a
    // workplace.
    for (int i = 0; i < 6; ++i) {
        idle.push_back(cw.addBuilding(vec3(400, 0, 0)));
        w.m_aEntStats.push(post(idle.back(), 2, true));
    }
    ent::citizen* unlucky = seeker(1);
    unlucky->update();
    EXPECT_EQ(unlucky->m_pWorkplace, nullptr);
    EXPECT_EQ(w.m_aEntStats.size(), 5);
    EXPECT_GE(unlucky->m_flNextLaborerJobTime, static_cast<float>(cw.time + 1.0));
}

// Old age ends a life only once the citizen is idle.
TEST(CitizenDailyLife, DiesOfOldAgeWhenIdle)
{
    citizenWorld cw;
    household hh(cw);
    ent::citizen* old = hh.member(1, 90.0f);
    old->m_flLifeSpan = 80.0f;
    // He is ten years past his life span, yet lives on while working. Only the change of mode to
    // idle separates the two updates.
    old->m_eMode = ent::agent::MODE_WORKING;
    old->update();
    EXPECT_FALSE(old->m_bTrash);
    old->m_eMode = ent::agent::MODE_IDLE;
    old->update();
    EXPECT_TRUE(old->m_bTrash);
}

// The body: size from 3 to 18, road wear, pregnancy, the barefoot model
// until 18, and the box.
TEST(CitizenDailyLife, BodyGrowsAndChanges)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    // The order of this list fixes the model indices checked below: 0 and 1 are the shod man and
    // woman, 2 and 3 the barefoot ones.
    for (const char* name :
         {"citizen_male.tst2", "citizen_female.tst2", "citizen_male_barefoot.tst2", "citizen_female_barefoot.tst2"})
        w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    // The remembered indices belong to the class and outlive one world. They are cleared here so
    // this world's list is looked up afresh, and again at the end so the next test does not use
    // them.
    ent::citizen::forgetModels();
    household hh(cw);
    ent::citizen* boy = hh.member(1, 17.99f);
    cw.setTime(cw.time, 1.0);
    boy->update();
    EXPECT_EQ(boy->m_aParts[0]->m_iModel, 2);
    EXPECT_FLOAT_EQ(boy->m_flRoadWear, 0.1f);
    // Size runs from 0.5 at age 3 to 1.0 at 18 along a smooth curve, and below 3 it stays at
    // exactly 0.5, as the toddler shows. The box follows it: 16 units high when grown and 8 for
    // the smallest.
    EXPECT_NEAR(boy->m_flSize, 0.5f + 0.5f * smoothStep(3.0, 18.0, 17.99), 1e-6f);
    EXPECT_FLOAT_EQ(boy->m_vBoxMax.y - boy->m_vBoxMin.y, 16.0f * boy->m_flSize);
    boy->m_flAge = 18.0f;
    boy->update();
    EXPECT_EQ(boy->m_aParts[0]->m_iModel, 0);

    ent::citizen* toddler = hh.member(0, 2.0f);
    toddler->update();
    EXPECT_EQ(toddler->m_flSize, 0.5f);
    EXPECT_EQ(toddler->m_aParts[0]->m_iModel, 3);

    ent::citizen* wife = hh.member(0, 25.0f);
    wife->conceive();
    wife->update();
    // The sum is the starting value set by conceive() plus the growth of one update.
    EXPECT_FLOAT_EQ(wife->m_flPregnancy, 0.002f + 6.666666666666666e-05f);
    EXPECT_EQ(wife->m_flRoadWear, 1.0f);
    ent::citizen::forgetModels();
}

// Which animation a frame shows.
TEST(CitizenDailyLife, AnimationChoice)
{
    citizenWorld cw;
    worldState& w = cw.h.world();
    // The values of held in the cases are positions in this list, from 0 for the shovel to 5 for
    // the wood, and -1 means empty hands.
    for (const char* name : {"citizen_tool_shovel.tst2", "citizen_tool_koromyslo.tst", "citizen_tool_axe.tst2",
                             "carry_fish.tst", "carry_basket.tst", "carry_wood.tst"})
        w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    ent::citizen::forgetModels();
    household hh(cw);
    ent::citizen* c = hh.member(1, 30.0f);
    ent::citizen* partner = hh.member(1, 30.0f);
    using C = ent::citizen;
    struct animCase {
        const char* name;
        int mode;
        float speed;
        int held;
        bool follower;
        int current;
        int expected;
    };
    // The current animation matters when the citizen stands still: a hammer swing or a play-once
    // gesture is kept, while a walk turns into standing. When he moves, a follower gives the log
    // walk, and otherwise the held model decides.
    const std::vector<animCase> cases = {
        {"idle sits", 0, 0.0f, -1, false, C::ANIM_WALK, C::ANIM_SIT},
        {"seated", 2, 0.0f, -1, false, C::ANIM_WALK, C::ANIM_VEHICLE_SIT},
        {"seated standing up", 2, 0.0f, -1, false, C::ANIM_STAND_UP, C::ANIM_STAND_UP},
        {"log carriers", 1, 1.0f, -1, true, C::ANIM_STAND, C::ANIM_WALK_LOG},
        {"walking empty", 1, 1.0f, -1, false, C::ANIM_STAND, C::ANIM_WALK},
        {"shovel", 1, 1.0f, 0, false, C::ANIM_STAND, C::ANIM_WALK_CARRY_BUCKET},
        {"koromyslo", 1, 1.0f, 1, false, C::ANIM_STAND, C::ANIM_WALK_KOROMYSLO},
        {"axe", 1, 1.0f, 2, false, C::ANIM_STAND, C::ANIM_WALK},
        {"heavy goods", 1, 1.0f, 3, false, C::ANIM_STAND, C::ANIM_WALK_CARRY_HEAVY},
        {"basket", 1, 1.0f, 4, false, C::ANIM_STAND, C::ANIM_WALK_CARRY_BUCKET},
        {"other goods", 1, 1.0f, 5, false, C::ANIM_STAND, C::ANIM_WALK_CARRY},
        {"working keeps hammer", 1, 0.0f, -1, false, C::ANIM_HAMMER, C::ANIM_HAMMER},
        {"working keeps play-once", 1, 0.0f, -1, false, C::ANIM_CROSS, C::ANIM_CROSS},
        {"walk stops to stand", 1, 0.0f, -1, false, C::ANIM_WALK, C::ANIM_STAND},
    };
    for (const animCase& a : cases) {
        // One citizen serves all cases, so every input is set anew each time. The current
        // animation must be set before the choice, which reads it.
        c->m_eMode = a.mode;
        c->m_flCurSpeed = a.speed;
        c->m_iHeldModel = a.held;
        c->m_pFollower = a.follower ? partner : nullptr;
        c->setAnimationByIndex(a.current);
        EXPECT_EQ(c->chooseAnimation(), a.expected) << a.name;
    }
    ent::citizen::forgetModels();
}

// The chopping sound plays at most once a second while the axe swings.
TEST(CitizenDailyLife, ChoppingSoundPacing)
{
    // The clock is static so that the lambda can read it without a capture, and the loop below
    // moves it by hand.
    static double clock = 100.0;
    citizenLooks::setClock([] { return clock; });
    citizenWorld cw;
    household hh(cw);
    ent::citizen* c = hh.member(1, 30.0f);
    // Declared before the seam that refers to it, so it is destroyed after that seam.
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(cw.h.world().m_seams, audio);
    c->m_eMode = ent::agent::MODE_WORKING;
    c->m_pTask = std::make_shared<ai::task>();
    c->setAnimationByIndex(ent::citizen::ANIM_AXE);
    // Counting from a sound at 100.2, the updates at 100.6 and 101.0 come too soon, 101.5 plays,
    // and 102.1 is only 0.6 later. Five updates thus give two sounds.
    for (double t : {100.2, 100.6, 101.0, 101.5, 102.1}) {
        clock = t;
        c->update();
    }
    // The clock is put back before the assertion below, which could leave the test early and pass
    // the fixed clock on to later tests.
    citizenLooks::setClock(nullptr);
    for (const recordingAudio::sound& s : audio.m_aSounds) {
        EXPECT_TRUE(s.m_bPlaced);
        EXPECT_EQ(s.m_flRange, 600.0f);
        EXPECT_EQ(s.m_flVolume, 0.1f);
    }
    const std::vector<std::string> played = audio.files();
    ASSERT_EQ(played.size(), 2u);
    for (const std::string& name : played)
        EXPECT_TRUE(name == "sounds/chopping_1.wav" || name == "sounds/chopping_2.wav" ||
                    name == "sounds/chopping_3.wav")
            << name;
}

// Weekly: the household feeds the member by age, clothes wear (faster when
// rich, warm clothes only in winter), experience by skill, age.
TEST(CitizenDailyLife, WeeklyUpdate)
{
    citizenWorld cw;
    household hh(cw);
    // Seven days of a 30-day month: 1666.6667 * 7 / 30. Since a year is 20000 units, 0.00005 turns
    // this into about 0.0194 years.
    const float week = 388.8889f;
    ent::citizen* kid = hh.member(1, 4.0f);
    kid->updateWeekly(week);
    // The quarter is the share of a four-year-old, giving about 0.486. It is checked before any
    // other member is updated, because the house adds up what all of them eat.
    EXPECT_NEAR(hh.home->m_dEaten, week * 100.0 * 0.00005 * 0.25, 1e-6);
    EXPECT_NEAR(kid->m_flAge, 4.0f + week * 0.00005f, 1e-5f);

    ent::citizen* adult = hh.member(0, 30.0f);
    adult->m_flClothes = adult->m_flShoes = adult->m_flWarmClothes = 1.0f;
    cw.setTime(7 * 1666.6667); // August
    adult->updateWeekly(week);
    const float wear = week * 0.00005f * 0.25f;
    EXPECT_NEAR(adult->m_flClothes, 1.0f - wear, 1e-6f);
    EXPECT_EQ(adult->m_flWarmClothes, 1.0f);
    hh.fam->m_flMoney = 150.0f;
    cw.setTime(20000.0 + 0.5 * 1666.6667); // January
    adult->updateWeekly(week);
    // One week in August cost one wear, and this one costs two because the family now has 150, so
    // three in total. The warm clothes lose four in this single winter week.
    EXPECT_NEAR(adult->m_flClothes, 1.0f - 3.0f * wear, 1e-6f);
    EXPECT_NEAR(adult->m_flWarmClothes, 1.0f - 4.0f * wear, 1e-6f);
    // Worn-out shoes stay at 0 and never go negative.
    adult->m_flShoes = 0.0f;
    adult->updateWeekly(week);
    EXPECT_EQ(adult->m_flShoes, 0.0f);

    testBuilding* smithy = cw.addBuilding(vec3(100, 0, 0));
    smithy->m_iSkill = 4;
    testBuilding* department = cw.addBuilding(vec3(100, 0, 0));
    department->m_bDepartment = true;
    // Both workplaces name skill 4, but a week at a department is credited to the construction
    // skill. Each skill must therefore show exactly one week.
    department->m_iSkill = 4;
    adult->m_pWorkplace = smithy;
    adult->updateWeekly(week);
    adult->m_pWorkplace = department;
    adult->updateWeekly(week);
    EXPECT_NEAR(adult->getExperience(4), week * 0.00005f, 1e-6f);
    EXPECT_NEAR(adult->getExperience(ent::citizen::CONSTRUCTION_SKILL), week * 0.00005f, 1e-6f);
}

// At a check-up decision a citizen visits every hospital, one plan each.
TEST(CitizenDailyLife, HospitalVisits)
{
    citizenWorld cw;
    household hh(cw);
    ent::citizen* c = hh.member(1, 40.0f);
    for (const vec3& at : {vec3(500, 0, 0), vec3(-700, 0, 0)}) cw.addBuilding(at)->m_bHospital = true;
    EXPECT_GT(c->m_flNextHospitalVisit, cw.time + 1666.0f);
    // A chance of 1 makes the visit certain, so the number of plans depends only on the number of
    // hospitals.
    c->m_flHospitalVisitChance = 1.0f;
    cw.setTime(c->m_flNextHospitalVisit + 1.0, 0.0);
    const float decided = static_cast<float>(cw.time);
    c->updateHospitalVisits();
    // One of the plans may already have been started, so the current task is counted along with
    // the queue.
    const int plans = c->m_aTaskQueue.size() + (c->m_pTask ? 1 : 0);
    EXPECT_EQ(plans, 2);
    for (const auto& plan : c->m_aTaskQueue) {
        ASSERT_EQ(plan->m_aActions.size(), 3);
        EXPECT_EQ(plan->m_aActions[0]->m_pNode, hh.home->m_pEntrance);
        EXPECT_EQ(plan->m_aActions[1]->m_flWait, 1.0f);
        EXPECT_EQ(plan->m_aActions[2]->m_flWait, 5.0f);
    }
    EXPECT_GE(c->m_flNextHospitalVisit, decided + 1666.0f);
    // Before the next decision nothing more is planned.
    c->updateHospitalVisits();
    EXPECT_EQ(c->m_aTaskQueue.size() + (c->m_pTask ? 1 : 0), plans);
}

// A homestead's garden comes after a child's visits and the walk home.
TEST(CitizenDailyLife, GardenWork)
{
    citizenWorld cw;
    household hh(cw);
    hh.home->m_bHata = true;
    hh.home->m_pGardenTask = std::make_shared<ai::task>();
    hh.home->m_pGardenTask->addWalkAndWait(hh.home->m_pEntrance, 2.0f, -1);
    ent::citizen* teen = hh.member(0, 14.0f);
    ent::citizen* adult = hh.member(0, 30.0f);
    // A fresh home time keeps the walk home from coming before the garden.
    adult->m_flLastHomeTime = static_cast<float>(cw.time);
    teen->m_flNextDecisionTime = adult->m_flNextDecisionTime = 1e9f;
    teen->update();
    ASSERT_NE(teen->m_pTask, nullptr);
    EXPECT_EQ(teen->m_pTask->m_iType, 71);
    adult->update();
    // The adult gets the homestead's own task object, while the teen in the same house was given a
    // visit first.
    EXPECT_EQ(adult->m_pTask, hh.home->m_pGardenTask);
}

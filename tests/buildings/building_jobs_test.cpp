/*
 * Checks who works at a building: hiring, firing, dismissal, vacancies, seasonal staffing and
 * wages. The link between citizen and building is held on both sides, in the building's worker and
 * laborer lists or manager pointer and in the citizen's m_pWorkplace, and the tests look at both
 * after a change. Whether a citizen keeps his task when he loses his job depends on whether he is
 * already inside, which the fixture imitates with a plan, a path point and m_bAtWork.
 */
#include <gtest/gtest.h>

#include <memory>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"

namespace {

struct church : ent::building {
    bool isChurch() const override { return true; }
};

// A small town: one workplace, a second one elsewhere and citizens with
// families, all owned by a real world.
class BuildingJobs : public ::testing::Test {
protected:
    BuildingJobs()
    {
        m_pWork = hw.spawn(new ent::building());
        m_pWork->m_eState = ent::building::ACTIVE;
        m_pOther = hw.spawn(new ent::building());
        m_pOther->m_eState = ent::building::ACTIVE;
        m_pNode = hw.addNode(vec3(10.0f, 0.0f, 10.0f));
    }
    ~BuildingJobs() override
    {
        // No navigation thread runs: the walks asked for are never answered.
        for (NavRequest& r : hw.world().m_qNavRequests) delete r.m_pPath;
        hw.world().m_qNavRequests.clear();
    }

    // The citizen holds a bare pointer to his family and the vector owns it. Owning through
    // unique_ptr keeps that pointer valid when the vector grows and moves its elements.
    ent::citizen* person()
    {
        auto* c = hw.spawn(new ent::citizen());
        m_aFamilies.push_back(std::make_unique<ent::family>());
        c->m_pFamily = m_aFamilies.back().get();
        return c;
    }
    // Sets both sides of the link. The wage test breaks one side on purpose to get a worker who is
    // listed here but employed elsewhere.
    ent::citizen* hire(ent::building* b)
    {
        ent::citizen* c = person();
        c->m_pWorkplace = b;
        b->addWorker(c);
        return c;
    }
    // A plan whose first step is the given kind, as a citizen heading to work has.
    void giveTask(ent::citizen* c, int kind)
    {
        auto plan = std::make_shared<ai::task>();
        plan->addAction(m_pNode, 1.0f, m_pWork, kind, false, -1, nullptr, 0.0f);
        c->setTask(plan, false);
        // The path gets a point so that a test can see a cancelled walk empty it.
        c->m_aPath.push(pathPoint{});
    }

    headlessMapView hw;
    ent::building* m_pWork = nullptr;
    ent::building* m_pOther = nullptr;
    NavNode* m_pNode = nullptr;
    std::vector<std::unique_ptr<ent::family>> m_aFamilies;
};

TEST_F(BuildingJobs, FiringTakesOnlyTheCitizenAskedForAndKeepsTheOrder)
{
    ent::citizen* a = hire(m_pWork);
    ent::citizen* b = hire(m_pWork);
    ent::citizen* c = hire(m_pWork);
    ent::citizen* elsewhere = hire(m_pOther);

    // The citizen is not on this building's list, so the call must leave both the list and his job
    // at the other building alone.
    m_pWork->fireWorker(elsewhere);
    EXPECT_EQ(m_pWork->m_aWorkers.size(), 3);
    EXPECT_EQ(elsewhere->m_pWorkplace, m_pOther);

    m_pWork->fireWorker(b);
    ASSERT_EQ(m_pWork->m_aWorkers.size(), 2);
    EXPECT_EQ(m_pWork->m_aWorkers[0], a);
    EXPECT_EQ(m_pWork->m_aWorkers[1], c);
    EXPECT_EQ(b->m_pWorkplace, nullptr);
    EXPECT_FALSE(m_pWork->isWorker(b));
    EXPECT_TRUE(m_pWork->isWorker(c));
}

TEST_F(BuildingJobs, FiringTheManagerLeavesTheManagerPlaceVacantExceptAtAChurch)
{
    auto* chapel = hw.spawn(new church());
    for (ent::building* b : {m_pWork, static_cast<ent::building*>(chapel)}) {
        ent::citizen* boss = person();
        b->setManager(boss);
        // person() sets no workplace, so this link was made by setManager itself.
        EXPECT_EQ(boss->m_pWorkplace, b);
        EXPECT_FALSE(b->m_bManagerVacant);
        b->fireWorker(boss);
        EXPECT_EQ(b->m_pManager, nullptr);
        EXPECT_EQ(boss->m_pWorkplace, nullptr);
        // The comparison is true for the plain workplace and false for the church, so one line
        // covers both outcomes.
        EXPECT_EQ(b->m_bManagerVacant, b == m_pWork) << b->isChurch();
    }
}

TEST_F(BuildingJobs, FiringSomeoneOnHisWayToWorkCancelsHisWalk)
{
    ent::citizen* walking = hire(m_pWork);
    ent::citizen* inside = hire(m_pWork);
    giveTask(walking, ai::action::GO_TO_SITE);
    // This plan already starts with the work itself, and the citizen is inside, so firing him
    // leaves the task to run on.
    giveTask(inside, ai::action::WORK_LOOP);
    inside->m_bAtWork = true;

    m_pWork->fireWorker(walking);
    m_pWork->fireWorker(inside);
    EXPECT_EQ(walking->m_pTask, nullptr);
    EXPECT_NE(inside->m_pTask, nullptr);
}

TEST_F(BuildingJobs, DismissingStopsThoseWalkingToWorkAndKeepsThoseInside)
{
    ent::citizen* walking = hire(m_pWork);
    ent::citizen* inside = hire(m_pWork);
    ent::citizen* laborer = person();
    laborer->m_pWorkplace = m_pWork;
    m_pWork->m_aLaborers.push(laborer);
    ent::citizen* boss = person();
    m_pWork->setManager(boss);
    // The walking and the inside worker get the same first step, so m_bAtWork alone decides who is
    // stopped.
    giveTask(walking, ai::action::WORK_LOOP);
    giveTask(inside, ai::action::WORK_LOOP);
    inside->m_bAtWork = true;
    giveTask(laborer, ai::action::WORK_LOOP);
    giveTask(boss, ai::action::WORK_LOOP);

    // With false the manager stays, with his task. Laborers lose their workplace but not their
    // task, even though this one is not marked as at work, so the rule for walking workers does
    // not extend to them.
    m_pWork->dismissAll(false);
    EXPECT_TRUE(m_pWork->m_aWorkers.isEmpty());
    EXPECT_TRUE(m_pWork->m_aLaborers.isEmpty());
    EXPECT_EQ(walking->m_pWorkplace, nullptr);
    EXPECT_EQ(walking->m_pTask, nullptr);
    EXPECT_EQ(walking->m_eMode, ent::agent::MODE_IDLE);
    EXPECT_TRUE(walking->m_aPath.isEmpty());
    EXPECT_NE(inside->m_pTask, nullptr);
    EXPECT_EQ(laborer->m_pWorkplace, nullptr);
    EXPECT_NE(laborer->m_pTask, nullptr) << "laborers keep their tasks";
    EXPECT_EQ(m_pWork->m_pManager, boss);
    EXPECT_NE(boss->m_pTask, nullptr);

    // With true the manager goes as well. He was never marked as at work, so his task is cancelled
    // like that of a walking worker.
    m_pWork->dismissAll(true);
    EXPECT_EQ(m_pWork->m_pManager, nullptr);
    EXPECT_EQ(boss->m_pWorkplace, nullptr);
    EXPECT_EQ(boss->m_pTask, nullptr);
    EXPECT_FALSE(m_pWork->m_bManagerVacant) << "dismissal does not open the manager place";
}

TEST_F(BuildingJobs, RemovingALaborerClearsOnlyHim)
{
    ent::citizen* a = person();
    ent::citizen* b = person();
    for (ent::citizen* c : {a, b}) {
        c->m_pWorkplace = m_pWork;
        m_pWork->m_aLaborers.push(c);
    }
    m_pWork->removeLaborer(a);
    // A second removal finds him gone from the list and must do nothing.
    m_pWork->removeLaborer(a);
    EXPECT_EQ(a->m_pWorkplace, nullptr);
    EXPECT_FALSE(m_pWork->isLaborer(a));
    EXPECT_TRUE(m_pWork->isLaborer(b));
    EXPECT_EQ(b->m_pWorkplace, m_pWork);
}

TEST_F(BuildingJobs, WorkerVacanciesOnlyWhileBuiltOrBeingBuiltAndNeverNegative)
{
    hire(m_pWork);
    hire(m_pWork);
    const struct {
        int32_t state;
        int wanted;
        int expected;
    } rows[] = {
        {ent::building::ACTIVE, 5, 3},         {ent::building::CONSTRUCTION, 5, 3},
        {ent::building::ACTIVE, 1, 0},         {ent::building::PLACING, 5, 0},
        {ent::building::FADE_IN, 5, 0},        {ent::building::FADE_OUT, 5, 0},
        {ent::building::FADE_OUT_SITE, 5, 0},  {ent::building::APPEAR, 5, 0},
        {ent::building::CLEARING_TREES, 5, 0},
    };
    for (const auto& r : rows) {
        m_pWork->m_eState = r.state;
        // Two are hired, so 5 wanted leaves 3 places. With 1 wanted the difference is -1, which is
        // reported as 0.
        m_pWork->m_iWantedWorkers = r.wanted;
        EXPECT_EQ(m_pWork->getWorkerVacancies(), r.expected) << "state " << r.state;
    }
}

// A workplace that always has an input to fetch.
struct hungryWorkshop : ent::building {
    ent::resource chooseResourceToFetch() override { return ent::resource{ent::resource::CLAY, 10.0f, false, false}; }
};

TEST_F(BuildingJobs, LaborerVacanciesGrowWithInputsToFetchAndEmptyingUpToTheLimit)
{
    auto* shop = hw.spawn(new hungryWorkshop());
    shop->m_eState = ent::building::ACTIVE;
    shop->m_iWantedLaborers = 2;
    EXPECT_EQ(shop->getLaborerVacancies(), 2) << "no carrying mode chosen";
    shop->m_bLaborerByHands = true;
    // The 2 wanted plus one extra for the clay to fetch, which counts only once a carrying mode is
    // chosen.
    EXPECT_EQ(shop->getLaborerVacancies(), 3);
    shop->m_bEmptying = true;
    EXPECT_EQ(shop->getLaborerVacancies(), 3) << "nothing to empty";
    // The qualified call runs ent::base's version without virtual dispatch. The wood gives the
    // emptying something to carry, which adds the second extra: 2 + 1 + 1 = 4.
    shop->ent::base::addResource(ent::resource::WOOD, 5.0f);
    EXPECT_EQ(shop->getLaborerVacancies(), 4);

    shop->m_eState = ent::building::CONSTRUCTION;
    // On a construction site neither extra applies, which leaves the 2 wanted.
    EXPECT_EQ(shop->getLaborerVacancies(), 2);

    shop->m_eState = ent::building::ACTIVE;
    shop->m_iMaxLaborers = 20;
    for (int i = 0; i < 20; ++i) shop->m_aLaborers.push(person());
    EXPECT_EQ(shop->getLaborerVacancies(), 0) << "a full crew offers nothing more";
    shop->m_iWantedLaborers = 23;
    // The limit holds back the extras but not the wanted number: 23 wanted less 20 employed is 3,
    // where both extras would have made it 5.
    EXPECT_EQ(shop->getLaborerVacancies(), 3);
}

TEST_F(BuildingJobs, SeasonalHiringFiresTheLastHiredWhenTheSeasonEnds)
{
    for (bool& month : m_pWork->m_abSeasonMonths) month = false;
    m_pWork->m_abSeasonMonths[5] = true; // June
    m_pWork->m_iInSeasonWorkers = 5;
    m_pWork->m_iOffSeasonWorkers = 2;
    ent::citizen* staff[5];
    for (ent::citizen*& c : staff) c = hire(m_pWork);

    const double month = 20000.0 / 12.0;
    // A year lasts 20000 units, so a month is about 1667 and 5.5 months is the middle of June,
    // index 5.
    hw.setGameTime(5.5 * month);
    m_pWork->updateSeasonalHiring();
    EXPECT_EQ(m_pWork->m_iWantedWorkers, 5);
    EXPECT_EQ(m_pWork->m_aWorkers.size(), 5);

    // The clock runs over into July.
    hw.setGameTime(6.0 * month - 0.5);
    // The clock starts half a unit before 10000, the end of June, and 60 frames of 0.1 s carry it
    // across. The assertion after this makes sure the month did change.
    hw.tick(60, 0.1);
    ASSERT_GE(hw.world().m_dYearTime, 6.0 * month);
    m_pWork->updateSeasonalHiring();
    EXPECT_EQ(m_pWork->m_iWantedWorkers, 2);
    ASSERT_EQ(m_pWork->m_aWorkers.size(), 2);
    EXPECT_EQ(m_pWork->m_aWorkers[0], staff[0]);
    EXPECT_EQ(m_pWork->m_aWorkers[1], staff[1]);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(staff[i]->m_pWorkplace, nullptr);

    // Switched off for this building: nothing changes in season.
    m_pWork->m_bSeasonalHiring = false;
    hw.setGameTime(5.5 * month);
    m_pWork->updateSeasonalHiring();
    EXPECT_EQ(m_pWork->m_iWantedWorkers, 2);
}

TEST_F(BuildingJobs, WagesGoFromTheTreasuryToTheFamiliesAndDropWorkersWhoLeft)
{
    uiMapView& world = hw.world();
    world.m_flTreasury = 100.0f;
    ent::citizen* stays = hire(m_pWork);
    ent::citizen* left = hire(m_pWork);
    // He stays on the worker list while his workplace points elsewhere, so payday must skip him
    // and strike him off.
    left->m_pWorkplace = m_pOther;
    ent::citizen* laborer = person();
    // No workplace is set for the laborer and he is still paid, so the workplace check applies to
    // workers only.
    m_pWork->m_aLaborers.push(laborer);
    ent::citizen* boss = person();
    m_pWork->setManager(boss);
    m_pWork->m_flWorkerWageFactor = 2.0f;

    const double day = 20000.0 / 360.0;
    m_pWork->payWages(day);
    // A day is about 55.56 units, which gives the worker 0.167, the laborer 0.083 and the manager
    // 0.125. The building's factor of 2 raises the worker's pay alone, and the treasury loses the
    // sum, 0.375.
    const float worker = 2.5f * 2.0f * 0.0006f * static_cast<float>(day);
    const float laborerPay = 2.5f * 0.0006f * static_cast<float>(day);
    const float manager = 2.5f * 1.5f * 0.0006f * static_cast<float>(day);
    EXPECT_FLOAT_EQ(stays->m_pFamily->m_flMoney, worker);
    EXPECT_FLOAT_EQ(left->m_pFamily->m_flMoney, 0.0f);
    EXPECT_FLOAT_EQ(laborer->m_pFamily->m_flMoney, laborerPay);
    EXPECT_FLOAT_EQ(boss->m_pFamily->m_flMoney, manager);
    EXPECT_NEAR(world.m_flTreasury, 100.0f - worker - laborerPay - manager, 1e-4);
    ASSERT_EQ(m_pWork->m_aWorkers.size(), 1);
    EXPECT_EQ(m_pWork->m_aWorkers[0], stays);
}

} // namespace

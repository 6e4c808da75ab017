#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ent/citizen_records.h"
#include "ent/nav_node.h"
#include "tests/ent/task_finish_world.h"
#include "world/world_state.h"

namespace {

using ai::action;
using ai::task;

// A workplace plan as planners make them: work at the node, then ask for
// the next task.
std::shared_ptr<task> workPlan(finishWorld& w)
{
    auto plan = std::make_shared<task>();
    plan->addWalkAndWait(w.a, 1.0f, -1);
    plan->addEntAction(w.work, action::NEXT_WORK_TASK);
    return plan;
}

// Completes the citizen's current front step, as arriving at it does.
void finishCurrent(finishWorld& w)
{
    ASSERT_NE(w.citizen->m_pTask, nullptr);
    w.citizen->m_pTask->finishAction(w.citizen);
}

} // namespace

// Each task ends by asking the workplace for the next, until the worker is
// tired; the shift then ends with fatigue as tired as he was.
TEST(TaskWorkCycle, AWorkerTakesTasksUntilTired)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    int handedOut = 0;
    w.work->m_fnNextTask = [&] {
        ++handedOut;
        w.citizen->m_flTiredness += 0.4f;
        return workPlan(w);
    };
    w.citizen->setTask(workPlan(w), false);
    for (int i = 0; i < 10 && w.citizen->m_pTask && w.citizen->m_pTask->hasActions(); ++i) {
        finishCurrent(w);
        if (handedOut < 3) {
            EXPECT_TRUE(w.citizen->m_bAtWork);
        }
    }
    EXPECT_EQ(handedOut, 3);
    EXPECT_FALSE(w.citizen->m_bAtWork);
    EXPECT_EQ(w.citizen->m_flTiredness, 0.0f);
    EXPECT_FLOAT_EQ(w.citizen->m_flFatigue, 1.0f);
    EXPECT_EQ(w.a->_iRefCount.load(), 0);
}

TEST(TaskWorkCycle, NoTaskEndsTheShift)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    w.citizen->m_flTiredness = 0.3f;
    auto plan = std::make_shared<task>();
    plan->addEntAction(w.work, action::NEXT_WORK_TASK);
    w.citizen->setTask(plan, false);
    finishCurrent(w);
    EXPECT_EQ(w.calls, std::vector<std::string>{"getNextTask"});
    EXPECT_FALSE(w.citizen->m_bAtWork);
    EXPECT_FLOAT_EQ(w.citizen->m_flFatigue, 0.3f);
    EXPECT_TRUE(plan->m_aActions.isEmpty());
}

// The loop step hands out the next task and brings the worker back to it;
// a manager gets the manager's tasks; with nothing to do he waits a moment
// at the entrance.
TEST(TaskWorkCycle, TheWorkLoop)
{
    struct row {
        const char* what;
        bool manager;
        bool hasTask;
        bool workLoop;
        std::vector<std::string> calls;
        std::vector<int> kinds;
    };
    const std::vector<row> rows = {
        {"a worker's task comes back to the loop", false, true, true, {"getNextTask"}, {0, 46, 60}},
        {"a manager's task", true, true, true, {"getManagerTask"}, {0, 46, 60}},
        {"a task that leaves the loop", false, true, false, {"getNextTask"}, {0, 46}},
        {"nothing to do: a moment's wait", false, false, true, {"getNextTask"}, {60}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        w.citizen->m_pWorkplace = w.work;
        if (r.manager) w.work->m_pManager = w.citizen;
        if (r.hasTask)
            w.work->m_fnNextTask = [&] {
                auto next = workPlan(w);
                next->m_bWorkLoop = r.workLoop;
                return next;
            };
        auto plan = std::make_shared<task>();
        plan->addAction(w.b, 0.0f, nullptr, action::WORK_LOOP, false, -1, w.work, 0.0f);
        w.citizen->setTask(plan, false);
        finishCurrent(w);
        EXPECT_EQ(w.calls, r.calls);
        EXPECT_TRUE(w.citizen->m_bAtWork);
        EXPECT_FLOAT_EQ(w.citizen->m_flFatigue, 1.0f);
        ASSERT_NE(w.citizen->m_pTask, plan);
        std::vector<int> kinds;
        for (const action* s : w.citizen->m_pTask->m_aActions) kinds.push_back(s->m_iKind);
        EXPECT_EQ(kinds, r.kinds);
        const action& loop = *w.citizen->m_pTask->m_aActions.last();
        if (loop.m_iKind == action::WORK_LOOP) {
            EXPECT_EQ(loop.m_pNode, w.b);
            EXPECT_EQ(loop.m_pSecondEnt, w.work);
            EXPECT_GE(loop.m_flWait, 1.5f);
            EXPECT_LT(loop.m_flWait, 3.0f);
        }
        // The old plan went with its node count.
        plan.reset();
        EXPECT_EQ(w.b->_iRefCount.load(), r.workLoop ? 1 : 0);
    }
}

// The step that starts a shift names the post in its second entity; steps
// saved with the post only as their target still start it, and a step that
// names no post ends at once so that the daily plan builds a new one.
TEST(TaskWorkCycle, TheGoToWorkStepStartsTheShiftWhicheverSlotNamesThePost)
{
    struct row {
        const char* what;
        bool target;
        bool second;
        bool atWork;
    };
    // clang-format off
    const std::vector<row> rows = {
        {"both slots, as the daily plan builds it", true,  true,  true},
        {"the second entity only",                  false, true,  true},
        {"the target only, as older saves hold it", true,  false, true},
        {"neither",                                 false, false, false},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        w.citizen->m_pWorkplace = w.work;
        w.work->m_fnNextTask = [&] { return workPlan(w); };
        auto plan = std::make_shared<task>();
        plan->addAction(w.b, 0.0f, r.target ? w.work : nullptr, action::WORK_LOOP, false, -1,
                        r.second ? w.work : nullptr, 0.0f);
        w.citizen->setTask(plan, false);
        finishCurrent(w);
        EXPECT_EQ(w.citizen->m_bAtWork, r.atWork);
        EXPECT_EQ(w.calls, r.atWork ? std::vector<std::string>{"getNextTask"} : std::vector<std::string>{});
        if (!r.atWork) {
            EXPECT_TRUE(plan->m_aActions.isEmpty());
        }
    }
}

TEST(TaskWorkCycle, TheHeadOfSecurityKeepsWatch)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    while (w.h.world().m_aDepartments.size() < 4) w.h.world().m_aDepartments.push(department());
    w.h.world().m_aDepartments[3].m_pHead = w.citizen;
    auto plan = std::make_shared<task>();
    plan->addAction(w.b, 0.0f, nullptr, action::WORK_LOOP, false, -1, w.work, 0.0f);
    w.citizen->setTask(plan, false);
    for (int i = 0; i < 3; ++i) finishCurrent(w);
    EXPECT_EQ(w.citizen->m_pTask, plan);
    EXPECT_EQ(plan->m_aActions.size(), 1);
    EXPECT_TRUE(w.citizen->m_bAtWork);
    EXPECT_TRUE(w.calls.empty());
}

TEST(TaskWorkCycle, ATiredWorkerLeavesTheLoop)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    w.citizen->m_bAtWork = true;
    w.citizen->m_flTiredness = 1.0f;
    auto plan = std::make_shared<task>();
    plan->addAction(w.b, 0.0f, nullptr, action::WORK_LOOP, false, -1, w.work, 0.0f);
    w.citizen->setTask(plan, false);
    finishCurrent(w);
    EXPECT_TRUE(plan->m_aActions.isEmpty());
    EXPECT_FALSE(w.citizen->m_bAtWork);
    EXPECT_EQ(w.citizen->m_flTiredness, 0.0f);
}

// A laborer takes the first open job he may have from the world's list,
// drawn up afresh from the buildings' vacancies; the job's plan leads him
// back to look for the next.
TEST(TaskWorkCycle, ALaborerTakesAnOpenJob)
{
    finishWorld w;
    std::vector<std::string> otherCalls;
    auto* site = w.h.spawn(new hookBuilding(&otherCalls));
    site->m_eState = ent::building::ACTIVE;
    site->m_fnNextTask = [&] {
        auto job = std::make_shared<task>();
        job->addWalkAndWait(w.a, 0.0f, -1);
        job->addWalkAndWait(w.b, 0.0f, -1);
        return job;
    };
    auto* old = w.h.spawn(new hookBuilding(&otherCalls));
    w.citizen->m_pWorkplace = old;
    old->m_aLaborers.push(w.citizen);
    w.citizen->m_iSex = ent::citizen::MALE;
    // The list: a laborer's post for women, two for anyone and a manager's.
    w.work->m_iWantedLaborers = 1;
    w.work->m_iLaborerVacancySex = ent::citizen::FEMALE;
    site->m_iWantedLaborers = 2;
    site->m_bManagerVacant = true;
    chunk_array<entStatRecord>& jobs = w.h.world().m_aEntStats;

    auto plan = std::make_shared<task>();
    plan->addEntAction(nullptr, action::SEEK_LABOR);
    w.citizen->setTask(plan, false);
    finishCurrent(w);

    EXPECT_TRUE(old->m_aLaborers.isEmpty());
    EXPECT_TRUE(w.calls.empty()); // not for men
    EXPECT_EQ(otherCalls, std::vector<std::string>{"getTransportTask"});
    EXPECT_EQ(w.citizen->m_pWorkplace, site);
    ASSERT_EQ(site->m_aLaborers.size(), 1);
    EXPECT_EQ(site->m_aLaborers[0], w.citizen);
    // Both copies of the taken job went; the women's post and the manager's stay.
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].m_pBuilding, w.work);
    EXPECT_EQ(jobs[1].m_pBuilding, site);
    EXPECT_EQ(jobs[1].m_bManager, true);
    ASSERT_NE(w.citizen->m_pTask, plan);
    const action& again = *w.citizen->m_pTask->m_aActions.last();
    EXPECT_EQ(again.m_iKind, action::SEEK_LABOR);
    EXPECT_EQ(again.m_pNode, w.b);
    EXPECT_EQ(w.b->_iRefCount.load(), 2);
}

TEST(TaskWorkCycle, NoOpenJobEndsTheLaborersShift)
{
    finishWorld w;
    // A post filled since the list was drawn up is not offered.
    w.h.world().m_aEntStats.push(entStatRecord{2, w.work, true, false, 0, 0});
    w.citizen->m_flTiredness = 0.2f;
    w.citizen->m_bAtWork = true;
    auto plan = std::make_shared<task>();
    plan->addEntAction(nullptr, action::SEEK_LABOR);
    w.citizen->setTask(plan, false);
    finishCurrent(w);
    EXPECT_FALSE(w.citizen->m_bAtWork);
    EXPECT_FLOAT_EQ(w.citizen->m_flFatigue, 0.2f);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(w.h.world().m_aEntStats.isEmpty());
}

// A step may take the running plan from its agent; the plan lives on until
// the call is over, and nothing of it is touched after the hand-over.
TEST(TaskWorkCycle, APlanGivenAwayLivesUntilTheCallIsOver)
{
    struct row {
        const char* what;
        int kind;
    };
    for (const row& r : std::vector<row>{{"next work", action::NEXT_WORK_TASK},
                                         {"the work loop", action::WORK_LOOP},
                                         {"joining a queue", action::JOIN_QUEUE},
                                         {"seeking labor", action::SEEK_LABOR}}) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        w.citizen->m_pWorkplace = w.work;
        w.work->m_fnNextTask = [&] { return workPlan(w); };
        w.work->m_iWantedLaborers = 1; // one open laborer's post
        auto plan = std::make_shared<task>();
        plan->addAction(w.b, 0.0f, w.work, r.kind, false, -1, w.work, 0.0f);
        plan->addWalkAndWait(w.b, 0.0f, -1);
        w.citizen->setTask(plan, false);
        task* running = plan.get();
        plan.reset(); // the agent holds the only reference
        running->finishAction(w.citizen);
        EXPECT_NE(w.citizen->m_pTask.get(), running);
        // Whatever the agent holds now, the dropped plan gave its nodes back.
        int held = 0;
        if (w.citizen->m_pTask)
            for (const action* s : w.citizen->m_pTask->m_aActions) held += s->m_pNode == w.b ? 1 : 0;
        EXPECT_EQ(w.b->_iRefCount.load(), held);
    }
}

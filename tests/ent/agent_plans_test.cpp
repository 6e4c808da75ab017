/*
 * Checks how an agent moves from one plan to the next. setTask acts on the current plan at once;
 * given an empty plan, its second argument tells whether the queue is left alone or its first plan
 * is taken. queueTask weighs the agent's mode and the priority of both plans to start the new plan
 * or store it in m_aTaskQueue. The tests hand plans over and read the agent's fields, stepping the
 * clock where a plan has to start, arrive or be picked up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/log.h"
#include "tests/ent/agent_world_test.h"

namespace {

std::shared_ptr<ai::task> planAt(NavNode* node, bool lowPriority, float wait = 0.0f)
{
    auto t = walkTo(node, wait);
    t->m_bLowPriority = lowPriority;
    return t;
}

} // namespace

TEST(AgentPlans, GivingAndQueueing)
{
    struct queueCase {
        const char* what;
        bool running, runningLow, newLow;
        int32_t mode;
        bool startsNow;
    };
    const std::vector<queueCase> cases = {
        {"a normal plan replaces a low-priority one", true, true, false, ent::agent::MODE_WORKING, true},
        {"a low-priority plan waits behind another", true, true, true, ent::agent::MODE_WORKING, false},
        {"any plan waits behind a normal one", true, false, false, ent::agent::MODE_WORKING, false},
        {"an idle agent starts at once", false, false, true, ent::agent::MODE_IDLE, true},
        {"a seated agent queues", false, false, false, ent::agent::MODE_SEATED, false},
    };
    for (const queueCase& c : cases) {
        SCOPED_TRACE(c.what);
        agentWorld w;
        NavNode* node = w.h.addNode(vec3(100, 0, 0));
        testAgent* a = w.spawnAgent(vec3(0, 0, 0));
        // A weak pointer does not keep the first plan alive, and the shared one ends with the
        // block below. Once the agent lets the plan go, expired() turns true; a plan still held in
        // the queue would keep it false.
        std::weak_ptr<ai::task> running;
        if (c.running) {
            auto first = planAt(node, c.runningLow);
            running = first;
            a->setTask(first, false);
        }
        // Written by hand after setTask, which sets a mode of its own. The seated row has no
        // running plan, so the mode alone makes the new plan wait.
        a->m_eMode = c.mode;
        auto given = planAt(node, c.newLow);
        a->queueTask(given);
        if (c.startsNow) {
            EXPECT_EQ(a->m_pTask, given);
            EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
            EXPECT_TRUE(running.expired()); // dropped, not queued
        } else {
            EXPECT_NE(a->m_pTask, given);
            ASSERT_EQ(a->m_aTaskQueue.size(), 1);
            EXPECT_EQ(a->m_aTaskQueue[0], given);
        }
    }
}

// Dropping the current plan takes the first queued one, which sets off only
// when its start time comes.
TEST(AgentPlans, AnEmptyPlanTakesTheFirstQueuedOne)
{
    agentWorld w;
    NavNode* near = w.h.addNode(vec3(50, 0, 0));
    NavNode* later = w.h.addNode(vec3(0, 0, 50));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(planAt(near, false), false);
    // The wait of 20 puts the start time ahead of the clock, so this plan can be current for a
    // while without walking.
    auto queued = planAt(later, false, 20.0f);
    auto last = planAt(near, false);
    a->queueTask(queued);
    a->queueTask(last);

    a->setTask(nullptr, true); // keeping the queue
    EXPECT_EQ(a->m_pTask, nullptr);
    EXPECT_EQ(a->m_aTaskQueue.size(), 2);

    // No plan is current by now, yet the call still takes the queue's first one. The mode is
    // working although the path is empty, because the start time has not come.
    a->setTask(nullptr, false);
    EXPECT_EQ(a->m_pTask, queued);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_WORKING);
    ASSERT_EQ(a->m_aTaskQueue.size(), 1);
    EXPECT_EQ(a->m_aTaskQueue[0], last);
    EXPECT_TRUE(a->m_aPath.isEmpty());

    // The walk has to begin at or after this time and less than 0.5 later, which leaves room for a
    // clock that moves in steps.
    const double start = queued->m_flStartTime;
    w.stepUntil(
        a, [&] { return !a->m_aPath.isEmpty(); }, 200);
    EXPECT_GE(w.time, start);
    EXPECT_LT(w.time, start + 0.5);
    EXPECT_EQ(a->m_pPendingNode, later);

    // Arriving at the end of a plan takes the next queued one; the mode stays.
    w.stepUntil(a, [&] { return a->m_pTask == last; });
    EXPECT_EQ(a->m_pTask, last);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_WORKING);
    EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
}

TEST(AgentPlans, WaitingInAQueueAndCancellingQueuedPlans)
{
    agentWorld w;
    NavNode* node = w.h.addNode(vec3(100, 0, 0));
    testEntity* store = w.h.spawn(new testEntity(testEntity::BUILDING));
    store->addResource(ent::resource::WOOD, 40.0f);
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(planAt(node, false), false);
    auto queued = std::make_shared<ai::task>();
    // The negative amount leaves the store while the plan is still waiting, long before the agent
    // gets there: 40 - 25 = 15. Cancelling gives the 25 back.
    queued->addResourceTransfer(node, 0.0f, -1, store, ent::resource{ent::resource::WOOD, 0, false, false}, -25.0f,
                                0.0f, 0);
    a->queueTask(queued);
    EXPECT_FLOAT_EQ(store->getResourceAmount(ent::resource::WOOD, false, false), 15.0f);

    a->cancelQueuedTasks();
    EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
    EXPECT_FLOAT_EQ(store->getResourceAmount(ent::resource::WOOD, false, false), 40.0f);
    // This ends the test's own hold on the plan. Its end must not return the wood again, which
    // would leave 40 + 25 = 65.
    queued.reset(); // and never twice
    EXPECT_FLOAT_EQ(store->getResourceAmount(ent::resource::WOOD, false, false), 40.0f);

    // Waiting drops the running plan and its path too. The mode becomes queued, not idle, and an
    // update starts no plan in that mode.
    a->startWaiting();
    EXPECT_EQ(a->m_pTask, nullptr);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_QUEUED);
    EXPECT_TRUE(a->m_aPath.isEmpty());
}

// A step that is walked straight needs no path request, and its held model
// shows at once.
TEST(AgentPlans, StraightWalksNeedNoRequest)
{
    agentWorld w;
    NavNode* node = w.h.addNode(vec3(100, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(node, 0.0f, 9);
    plan->setWalkStraight();
    // No update is stepped: setTask itself lays the path from the agent's position straight to the
    // node, so it has two points and a length of 100.
    a->setTask(plan, false);
    EXPECT_FALSE(a->m_bPathRequested);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
    EXPECT_EQ(a->m_iHeldModel, 9);
    ASSERT_EQ(a->m_aPath.size(), 2);
    EXPECT_EQ(a->m_aPath[1].m_vPos, node->vPos);
    EXPECT_FLOAT_EQ(a->m_flPathLength, 100.0f);
}

// An empty plan is never queued: it drops an idle agent's plan and leaves a
// busy or seated one alone.
TEST(AgentPlans, EmptyPlansAreNeverQueued)
{
    agentWorld w;
    NavNode* node = w.h.addNode(vec3(100, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(planAt(node, false), false);
    a->queueTask(nullptr);
    EXPECT_NE(a->m_pTask, nullptr);
    EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
    a->setTask(nullptr, false);
    a->m_eMode = ent::agent::MODE_SEATED;
    a->queueTask(nullptr);
    EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_SEATED);
}

// A plan dropped with its queue kept leaves plans waiting: the agent takes
// the next one in its next update instead of standing idle for good.
TEST(AgentPlans, AnIdleAgentTakesThePlanWaitingInItsQueue)
{
    agentWorld w;
    NavNode* near = w.h.addNode(vec3(50, 0, 0));
    NavNode* later = w.h.addNode(vec3(0, 0, 50));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(planAt(near, false), false);
    auto queued = planAt(later, false);
    a->queueTask(queued);
    a->setTask(nullptr, true);
    ASSERT_EQ(a->m_pTask, nullptr);

    w.step(a);
    EXPECT_EQ(a->m_pTask, queued);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_WORKING);
    EXPECT_TRUE(a->m_aTaskQueue.isEmpty());
    w.stepUntil(a, [&] { return !a->m_pTask; });
    EXPECT_EQ(a->m_vPos.z, later->vPos.z) << "and carries it out";

    // One waiting in a building's queue stays there.
    testAgent* waiting = w.spawnAgent(vec3(0, 0, 0));
    waiting->startWaiting();
    // Pushed straight into the array, so the outcome rests on the update alone and not on what
    // queueTask would decide.
    waiting->m_aTaskQueue.push(planAt(near, false));
    w.step(waiting);
    EXPECT_EQ(waiting->m_pTask, nullptr);
    EXPECT_EQ(waiting->m_eMode, ent::agent::MODE_QUEUED);
}

// A step that lost its node (a dwelling without an inside door) ends with a
// warning and the plan goes on; planning steps end without one.
TEST(AgentPlans, AStepWithoutANodeEndsWithAWarning)
{
    for (int kind : {int(ai::action::WALK_AND_WAIT), int(ai::action::PLAN_HARVEST_TRANSPORT)}) {
        SCOPED_TRACE(kind);
        agentWorld w;
        NavNode* next = w.h.addNode(vec3(0, 0, 0));
        testAgent* a = w.spawnAgent(vec3(0, 0, 0));
        auto plan = std::make_shared<ai::task>();
        plan->addAction(nullptr, 0.0f, nullptr, kind, false, -1, nullptr, 0.0f);
        plan->addWalkAndWait(next, 0.0f, -1);
        // Plan and mode are set directly instead of through setTask, so the step without a node is
        // first met inside the update whose log is captured.
        a->m_pTask = plan;
        a->m_eMode = ent::agent::MODE_WORKING;
        const bool verbose = gbVerbose;
        gbVerbose = true;
        testing::internal::CaptureStdout();
        w.step(a);
        const std::string log = testing::internal::GetCapturedStdout();
        gbVerbose = verbose;
        EXPECT_EQ(plan->m_aActions.size(), 1) << "the node-less step is over";
        // Both outcomes in one check: the warning has to be there for the walking step and absent
        // for the planning step.
        EXPECT_EQ(log.find("WARNING: ") != std::string::npos, kind == ai::action::WALK_AND_WAIT) << log;
        w.stepUntil(
            a, [&] { return !a->m_pTask; }, 20);
        EXPECT_EQ(a->m_pTask, nullptr) << "the rest of the plan is carried out";
    }
}

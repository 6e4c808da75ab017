#include <gtest/gtest.h>

#include "tests/ent/agent_world_test.h"
#include "world/nav/path_cache.h"

namespace {

chunk_array<pathPoint> straightPath(const vec3& from, const vec3& to)
{
    chunk_array<pathPoint> path;
    path.push(pathPoint{from, nullptr, nullptr, 0.0f, -1});
    path.push(pathPoint{to, nullptr, nullptr, 0.0f, -1});
    return path;
}

// Answers the oldest request as a path worker does: fill the agent's list,
// then lower its count.
void answer(worldState& world, const chunk_array<pathPoint>& path)
{
    ASSERT_FALSE(world.m_qNavRequests.empty());
    PathRequest* request = world.m_qNavRequests.front().m_pPath;
    world.m_qNavRequests.pop_front();
    ASSERT_NE(request, nullptr);
    *request->m_pResult = path;
    request->m_pAgent->m_iPendingPaths.fetch_sub(1, std::memory_order_acq_rel);
    world.m_iPathRequests.fetch_sub(1);
    delete request;
}

} // namespace

TEST(AgentPathRequests, ToTheOwnNodeNeedsNoThread)
{
    agentWorld w;
    NavNode* here = w.h.addNode(vec3(10, 0, 10));
    testAgent* a = w.spawnAgent(here->vPos + vec3(0, 0, 1));
    a->m_pPendingNode = here;
    a->onPathEnd();
    auto plan = walkTo(here, 0.0f, false);
    plan->addWalkAndWait(here, 50.0f, -1);
    a->setTask(plan, false);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
    EXPECT_EQ(a->m_iPendingPaths.load(), 0);
    EXPECT_TRUE(a->m_bPathRequested);
    w.step(a);
    EXPECT_EQ(plan->m_aActions.size(), 1); // arrived and finished the step
    EXPECT_EQ(a->m_pCurrentNode, here);
    EXPECT_FALSE(a->m_bPathRequested);
}

TEST(AgentPathRequests, AWaitingAgentDoesNothingUntilTheAnswerIsComplete)
{
    agentWorld w;
    NavNode* from = w.h.addNode(vec3(0, 0, 0));
    NavNode* to = w.h.addNode(vec3(300, 0, 0));
    testAgent* a = w.spawnAgent(from->vPos);
    a->m_pPendingNode = from;
    a->onPathEnd();
    w.step(a); // the first update records the weekly clock
    const float lastWeekly = a->m_flLastWeeklyTick;

    a->setTask(walkTo(to, 0.0f, false), false);
    ASSERT_EQ(w.h.world().m_qNavRequests.size(), 1u);
    const PathRequest* request = w.h.world().m_qNavRequests.front().m_pPath;
    EXPECT_EQ(request->m_pStart, from);
    EXPECT_EQ(request->m_pTarget, to);
    EXPECT_EQ(request->m_pResult, &a->m_aPathResult);
    EXPECT_EQ(request->m_pAgent, a);
    EXPECT_FALSE(request->m_bExact);
    EXPECT_EQ(a->m_iPendingPaths.load(), 1);
    EXPECT_EQ(w.h.world().m_iPathRequests.load(), 1);
    EXPECT_EQ(from->_iRefCount.load(), 0);

    // A week passes without an answer: no walking, no weekly update.
    w.step(a, 1000.0);
    EXPECT_EQ(a->m_flLastWeeklyTick, lastWeekly);
    EXPECT_TRUE(a->m_aPath.isEmpty());

    // The list is filled but the count not yet lowered: still not taken.
    PathRequest* pending = w.h.world().m_qNavRequests.front().m_pPath;
    *pending->m_pResult = straightPath(from->vPos, to->vPos);
    w.step(a);
    EXPECT_TRUE(a->m_aPath.isEmpty());
    EXPECT_TRUE(a->m_bPathRequested);

    answer(w.h.world(), straightPath(from->vPos, to->vPos));
    w.step(a);
    EXPECT_FALSE(a->m_bPathRequested);
    EXPECT_EQ(a->m_aPath.size(), 2);
    EXPECT_GT(a->m_flLastWeeklyTick, lastWeekly);
}

TEST(AgentPathRequests, AnAgentOffTheGraphAsksFromItsPosition)
{
    agentWorld w;
    NavNode* to = w.h.addNode(vec3(300, 0, 0));
    testAgent* a = w.spawnAgent(vec3(7, 0, 9));
    a->setTask(walkTo(to, 0.0f, false), false);
    ASSERT_EQ(w.h.world().m_qNavRequests.size(), 1u);
    const PathRequest* request = w.h.world().m_qNavRequests.front().m_pPath;
    EXPECT_EQ(request->m_pStart, nullptr);
    EXPECT_EQ(request->m_vStart, vec3(7, 0, 9));
    EXPECT_EQ(a->m_iPendingPaths.load(), 1);
    answer(w.h.world(), straightPath(a->m_vPos, to->vPos));
}

TEST(AgentPathRequests, ADroppedPlanThrowsItsAnswerAway)
{
    agentWorld w;
    NavNode* to = w.h.addNode(vec3(300, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(walkTo(to, 0.0f, false), false);
    a->setTask(nullptr, false);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_IDLE);
    EXPECT_TRUE(a->m_bDropPathResult);
    answer(w.h.world(), straightPath(a->m_vPos, to->vPos));
    for (int i = 0; i < 5; ++i) w.step(a);
    EXPECT_TRUE(a->m_aPath.isEmpty());
    EXPECT_EQ(a->m_vPos, vec3(0, 0, 0));
    EXPECT_FALSE(a->m_bPathRequested);
    EXPECT_FALSE(a->m_bDropPathResult);
    // It stands where it stood, not on the node it never reached.
    EXPECT_EQ(a->m_pCurrentNode, nullptr);
    EXPECT_EQ(to->_iRefCount.load(), 0);
}

// A new plan given once the dropped plan's answer has come walks by its own
// answer: the old answer's fate is not passed on to it.
TEST(AgentPathRequests, AnAnswerDroppedBeforeANewPlanLeavesTheNewAnswerWhole)
{
    agentWorld w;
    NavNode* first = w.h.addNode(vec3(300, 0, 0));
    NavNode* second = w.h.addNode(vec3(0, 0, 300));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(walkTo(first, 0.0f, false), false);
    a->setTask(nullptr, false);
    answer(w.h.world(), straightPath(a->m_vPos, first->vPos));
    a->setTask(walkTo(second, 0.0f, false), false);
    answer(w.h.world(), straightPath(a->m_vPos, second->vPos));
    w.step(a);
    ASSERT_EQ(a->m_aPath.size(), 2) << "it walks";
    EXPECT_EQ(a->m_aPath.last().m_vPos, second->vPos);
    EXPECT_NE(a->m_pCurrentNode, second) << "it has not arrived without walking";
}

// A new plan while an answer is on its way asks again only once that answer
// has come, so two answers are never written into one list.
TEST(AgentPathRequests, AReplacedPlanAsksAgainAfterTheOldAnswer)
{
    agentWorld w;
    NavNode* first = w.h.addNode(vec3(300, 0, 0));
    NavNode* second = w.h.addNode(vec3(0, 0, 300));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(walkTo(first, 0.0f, false), false);
    a->setTask(walkTo(second, 0.0f, false), false);
    EXPECT_EQ(w.h.world().m_qNavRequests.size(), 1u);
    EXPECT_EQ(a->m_iPendingPaths.load(), 1);
    EXPECT_EQ(a->m_pPendingNode, second);

    answer(w.h.world(), straightPath(a->m_vPos, first->vPos));
    w.step(a);
    ASSERT_EQ(w.h.world().m_qNavRequests.size(), 1u);
    EXPECT_EQ(w.h.world().m_qNavRequests.front().m_pPath->m_pTarget, second);
    EXPECT_TRUE(a->m_aPath.isEmpty());

    answer(w.h.world(), straightPath(a->m_vPos, second->vPos));
    w.step(a);
    ASSERT_EQ(a->m_aPath.size(), 2);
    EXPECT_EQ(a->m_aPath.last().m_vPos, second->vPos);
}

TEST(AgentPathRequests, TheTrashSweepKeepsAWaitingAgent)
{
    agentWorld w;
    NavNode* to = w.h.addNode(vec3(300, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->setTask(walkTo(to, 0.0f, false), false);
    a->m_bTrash = true;
    w.h.world().removeTrash();
    ASSERT_TRUE(w.h.world().m_aEnts.contains(a));
    answer(w.h.world(), straightPath(a->m_vPos, to->vPos));
    w.h.world().removeTrash();
    EXPECT_FALSE(w.h.world().m_aEnts.contains(a));
    EXPECT_EQ(to->_iRefCount.load(), 0); // the plan went with its agent
}

// A led animal walks its leader's path from behind: its own position, then
// the leader's, then the leader's path; at the end it lets go of the leader.
TEST(AgentPathRequests, AFollowerWalksItsLeadersPath)
{
    agentWorld w;
    NavNode* to = w.h.addNode(vec3(0, 0, 300));
    testAgent* leader = w.spawnAgent(vec3(0, 0, 0));
    testAgent* follower = w.spawnAgent(vec3(0, 0, -30));
    leader->setFollower(follower);
    follower->m_pLeader = leader;
    leader->m_iHeldModel = 4;

    // A follower asks for no path of its own.
    follower->startPathTo(to);
    EXPECT_FALSE(follower->m_bPathRequested);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());

    leader->setTask(walkTo(to, 0.0f, false), false);
    answer(w.h.world(), straightPath(leader->m_vPos, to->vPos));
    w.step(leader);
    ASSERT_EQ(follower->m_aPath.size(), 4);
    EXPECT_EQ(follower->m_aPath[0].m_vPos, vec3(0, 0, -30));
    EXPECT_EQ(follower->m_aPath[1].m_vPos, vec3(0, 0, 0));
    EXPECT_EQ(follower->m_aPath[3].m_vPos, to->vPos);
    EXPECT_FLOAT_EQ(follower->m_flPathLength, 330.0f);
    EXPECT_EQ(follower->m_aPath[3].t, 1.0f);

    follower->onPathEnd();
    EXPECT_EQ(follower->m_pLeader, nullptr);
    EXPECT_EQ(leader->getFollower(), nullptr);
    EXPECT_EQ(leader->m_iHeldModel, -1);
}

// A route found before is answered from the cache at once: no request goes
// out and the count, raised before the look-up, is back at 0.
TEST(AgentPathRequests, ACachedRouteIsAnsweredAtOnce)
{
    agentWorld w;
    NavNode* from = w.h.addNode(vec3(0, 0, 0));
    NavNode* to = w.h.addNode(vec3(300, 0, 0));
    from->iChunk = to->iChunk = 0;
    chunk_array<pathPoint> route = straightPath(from->vPos, to->vPos);
    route.insert(1, pathPoint{vec3(150, 0, 40), nullptr, nullptr, 0.0f, -1});
    cachePath(w.h.world(), from, to, route, vec2(0, 0), vec2(300, 40), 320.0f);

    testAgent* a = w.spawnAgent(from->vPos);
    a->m_pPendingNode = from;
    a->onPathEnd();
    a->setTask(walkTo(to, 0.0f, false), false);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
    EXPECT_EQ(a->m_iPendingPaths.load(), 0);
    w.step(a);
    EXPECT_FALSE(a->m_bPathRequested);
    ASSERT_EQ(a->m_aPath.size(), 6); // the corner rounded in two passes
    EXPECT_EQ(a->m_aPath.last().m_vPos, to->vPos);

    // The way back is the same route reversed.
    a->m_aPath.clear();
    a->m_pPendingNode = to;
    a->onPathEnd();
    a->startPathTo(from);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
    EXPECT_EQ(a->m_aPathResult[1].m_vPos, vec3(150, 0, 40));
    EXPECT_EQ(a->m_aPathResult.last().m_vPos, from->vPos);
    clearPathCache(w.h.world());
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/ent/agent_world_test.h"

namespace {

// Two threads that serve the world's queue as path workers do: take a
// request, fill the agent's list with a straight path, then lower its count.
// They note any request that finds another one of its agent still open,
// which would let two answers into one list.
class pathWorkers {
public:
    explicit pathWorkers(worldState& world) : m_world(world)
    {
        for (int i = 0; i < 2; ++i) m_threads.emplace_back([this] { serve(); });
    }
    ~pathWorkers()
    {
        m_bRunning = false;
        for (std::thread& t : m_threads) t.join();
    }

    std::atomic<int> m_iAnswered{0};
    std::atomic<int> m_iOverlaps{0};

private:
    void serve()
    {
        while (m_bRunning.load()) {
            PathRequest* request = nullptr;
            {
                const std::lock_guard<std::mutex> lock(m_world.m_mtxNavQueue);
                if (!m_world.m_qNavRequests.empty()) {
                    request = m_world.m_qNavRequests.front().m_pPath;
                    m_world.m_qNavRequests.pop_front();
                }
            }
            if (!request) {
                std::this_thread::yield();
                continue;
            }
            if (request->m_pAgent->m_iPendingPaths.load() != 1) ++m_iOverlaps;
            chunk_array<pathPoint>& result = *request->m_pResult;
            result.clear();
            const vec3 from = request->m_pStart ? request->m_pStart->vPos : request->m_vStart;
            const vec3 to = request->m_pTarget->vPos;
            for (int i = 0; i <= 4; ++i) {
                pathPoint p;
                p.m_vPos = from + (to - from) * (static_cast<float>(i) / 4.0f) + vec3(0, 0, (i % 2) * 5.0f);
                result.push(p);
            }
            request->m_pAgent->m_iPendingPaths.fetch_sub(1, std::memory_order_acq_rel);
            m_world.m_iPathRequests.fetch_sub(1);
            delete request;
            ++m_iAnswered;
        }
    }

    worldState& m_world;
    std::atomic<bool> m_bRunning{true};
    std::vector<std::thread> m_threads;
};

} // namespace

// Agents walk plans of several steps while two workers answer their path
// requests; some plans are replaced and some dropped while an answer is on
// its way. Every agent ends where its last plan ends, no two answers ever
// meet in one list, and the trash sweep waits for the workers.
TEST(AgentPathRequestsThreads, AgentsWalkOnAnswersFromWorkerThreads)
{
    agentWorld w;
    std::vector<NavNode*> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(w.h.addNode(vec3(static_cast<float>(i % 3) * 120.0f, 0, static_cast<float>(i / 3) * 150.0f)));
    std::vector<testAgent*> agents;
    for (int i = 0; i < 24; ++i) {
        testAgent* a = w.spawnAgent(vec3(static_cast<float>(i) * 7.0f, 0, -40.0f));
        auto plan = std::make_shared<ai::task>();
        for (int s = 0; s < 4; ++s) plan->addWalkAndWait(nodes[static_cast<size_t>((i + s) % 6)], 0.0f, -1);
        a->setTask(plan, false);
        // Every sixth agent changes its mind while its first answer is due,
        // and the next one drops its plan.
        if (i % 6 == 0) a->setTask(walkTo(nodes[5], 0.0f, false), false);
        if (i % 6 == 1) a->setTask(nullptr, false);
        agents.push_back(a);
    }
    {
        pathWorkers workers(w.h.world());
        for (int frame = 0; frame < 4000; ++frame) {
            w.time += 0.25;
            w.h.setGameTime(w.time);
            w.h.world().m_dFrameTime = 0.25;
            for (testAgent* a : agents) a->update();
            bool allDone = true;
            for (testAgent* a : agents) allDone = allDone && !a->m_pTask && !a->m_bPathRequested;
            if (allDone) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // An agent put in the trash with a request open stays until its answer is in.
        testAgent* last = agents.back();
        last->setTask(walkTo(nodes[0], 0.0f, false), false);
        last->m_bTrash = true;
        for (int i = 0; i < 10000 && w.h.world().m_aEnts.contains(last); ++i) {
            w.h.world().removeTrash();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        EXPECT_FALSE(w.h.world().m_aEnts.contains(last));
        agents.pop_back();
        EXPECT_EQ(workers.m_iOverlaps.load(), 0);
        EXPECT_GT(workers.m_iAnswered.load(), 24);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        testAgent* a = agents[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a->m_pTask, nullptr);
        EXPECT_EQ(a->m_iPendingPaths.load(), 0);
        if (i % 6 == 0) {
            EXPECT_EQ(a->m_pCurrentNode, nodes[5]);
        } else if (i % 6 != 1) {
            EXPECT_EQ(a->m_pCurrentNode, nodes[(i + 3) % 6]);
            EXPECT_EQ(a->m_vPos.x, nodes[(i + 3) % 6]->vPos.x);
            EXPECT_EQ(a->m_vPos.z, nodes[(i + 3) % 6]->vPos.z);
        }
    }
    // Each agent standing on a node holds one count on it, and nothing else does.
    int standing = 0;
    int counted = 0;
    for (testAgent* a : agents) standing += a->m_pCurrentNode ? 1 : 0;
    for (NavNode* node : nodes) counted += node->_iRefCount.load();
    EXPECT_EQ(counted, standing);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
    EXPECT_EQ(w.h.world().m_iPathRequests.load(), 0);
}

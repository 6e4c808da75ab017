#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ent/agent.h"
#include "tests/support/headless_world.h"

// The world starts its navigation thread and path workers in init and stops
// them, before anything they use is freed, when it goes.
TEST(WorldInitThreads, ThreadsStartAndStopWithTheWorld) {
    std::atomic<int> workersSeen{0};
    std::atomic<bool> navSawTheWorld{false};
    {
        headlessWorld h;
        uiMapView& w = h.world();
        w.m_fnProcessorCount = [] { return 4; };
        w.m_fnPathWorkerBody = [&](int slot) {
            workersSeen += slot;
            while (gbThreadsRunning.load()) std::this_thread::yield();
        };
        w.m_fnNavThreadBody = [&] {
            do {
                std::lock_guard<std::mutex> lock(w.m_mtxEnts);
                navSawTheWorld = true;
            } while (gbThreadsRunning.load());
        };
        w.init();
        h.spawn(new testEntity());
        h.tick(5);
        // A loaded machine may not have run the thread yet; give it time.
        for (int i = 0; i < 5000 && !navSawTheWorld.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(workersSeen.load(), 1 + 2);
    EXPECT_TRUE(navSawTheWorld.load());
    EXPECT_FALSE(gbThreadsRunning.load());
}

TEST(WorldInitThreads, IdleThreadsEndWithoutHanging) {
    headlessWorld h;
    h.world().m_fnProcessorCount = [] { return 16; };
    h.world().init();
    EXPECT_TRUE(gbThreadsRunning.load());
}

// Without chosen bodies init runs the game's own navigation: a path request
// posted to the queue comes back answered by a worker.
TEST(WorldInitThreads, InitRunsTheRealNavigation) {
    headlessWorld h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 3; };
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(100, 0, 0));
    NavNode* c = h.addNode(vec3(200, 0, 0));
    linkNavNodes(a, b);
    linkNavNodes(b, c);
    w.init();
    chunk_array<pathPoint> path;
    auto* request = new PathRequest;
    request->m_pStart = a;
    request->m_pTarget = c;
    request->m_pResult = &path;
    w.m_iPathRequests.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
        NavRequest r;
        r.m_pPath = request;
        w.m_qNavRequests.push_back(std::move(r));
    }
    for (int i = 0; i < 20000 && w.m_iPathRequests.load(std::memory_order_acquire) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(w.m_iPathRequests.load(std::memory_order_acquire), 0);
    ASSERT_EQ(path.size(), 3);
    EXPECT_EQ(path[0].m_vPos, a->vPos);
    EXPECT_EQ(path[2].m_vPos, c->vPos);
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "ent/agent.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_thread.h"

// The world starts its navigation thread and path workers in init and stops
// them, before anything they use is freed, when it goes.
TEST(WorldInitThreads, ThreadsStartAndStopWithTheWorld)
{
    std::atomic<int> workersSeen{0};
    std::atomic<bool> navSawTheWorld{false};
    {
        headlessMapView h;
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

// Init starts a path worker for every slot but the first (the navigation
// thread's) from the processor count it is told.
TEST(WorldInitThreads, InitStartsAWorkerForEverySlotButTheFirst)
{
    const std::pair<int, int> cases[] = {{1, 2}, {4, 3}, {9, 8}, {32, 16}};
    for (const auto& [processors, slots] : cases) {
        std::mutex seenLock;
        std::set<int> seen;
        {
            headlessMapView h;
            uiMapView& w = h.world();
            w.m_fnProcessorCount = [processors = processors] { return processors; };
            w.m_fnNavThreadBody = [] {
                while (gbThreadsRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            w.m_fnPathWorkerBody = [&](int slot) {
                {
                    std::lock_guard<std::mutex> lock(seenLock);
                    seen.insert(slot);
                }
                while (gbThreadsRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            w.init();
            EXPECT_EQ(w.m_iThreadCount, slots) << processors;
            for (int i = 0; i < uiMapView::GRAPH_MUTEXES; ++i)
                EXPECT_EQ(w.aPathWorkerThreads[i] != nullptr, i >= 1 && i < slots) << processors << " slot " << i;
        }
        std::set<int> expected;
        for (int i = 1; i < slots; ++i) expected.insert(i);
        EXPECT_EQ(seen, expected) << processors;
    }
}

namespace {

// Notes whether the world's threads were still running when it was freed.
class threadWitness : public testEntity {
public:
    explicit threadWitness(int* runningAtFree) : m_pRunningAtFree(runningAtFree) {}
    ~threadWitness() override { *m_pRunningAtFree = gbThreadsRunning.load() ? 1 : 0; }

private:
    int* m_pRunningAtFree;
};

} // namespace

// The threads read the entities, so they have ended before any is freed.
TEST(WorldInitThreads, TeardownEndsTheThreadsBeforeFreeingEntities)
{
    int runningAtFree = -1;
    {
        headlessMapView h;
        h.world().m_fnProcessorCount = [] { return 3; };
        h.world().init();
        h.spawn(new threadWitness(&runningAtFree));
        ASSERT_TRUE(gbThreadsRunning.load());
    }
    EXPECT_EQ(runningAtFree, 0);
}

TEST(WorldInitThreads, IdleThreadsEndWithoutHanging)
{
    headlessMapView h;
    h.world().m_fnProcessorCount = [] { return 16; };
    h.world().init();
    EXPECT_TRUE(gbThreadsRunning.load());
}

// Without chosen bodies init runs the game's own navigation: a path request
// posted to the queue comes back answered by a worker.
TEST(WorldInitThreads, InitRunsTheRealNavigation)
{
    headlessMapView h;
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
    // What a tick does first: the threads finish, the answers are handed over.
    w.takePathAnswers();
    releaseNavThreads(w);
    ASSERT_EQ(w.m_iPathRequests.load(std::memory_order_acquire), 0);
    ASSERT_EQ(path.size(), 3);
    EXPECT_EQ(path[0].m_vPos, a->vPos);
    EXPECT_EQ(path[2].m_vPos, c->vPos);
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

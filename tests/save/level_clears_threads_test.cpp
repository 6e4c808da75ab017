#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "buildings/building.h"
#include "core/sanitizers.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_walker.h"

namespace {

#if VADREL_THREAD_SANITIZER
constexpr int kClears = 100;
#else
constexpr int kClears = 1000;
#endif
// No single clear ever takes this long, however slow the machine: each
// takes milliseconds.
constexpr auto kStepLimit = std::chrono::minutes(4);

using walker = testWalker;

class wallBuilder : public ent::building {
public:
    const char* className() const override { return "test_wall_builder"; }
};

// Ends the process when a guarded step does not end: a hang cannot be
// failed any other way. It watches each step, not the whole run, so that a
// busy machine, which slows every step alike, never trips it.
class watchdog {
public:
    explicit watchdog(const char* what) : m_thread([this, what] { watch(what); }) {}
    ~watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    void stepEnded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_iSteps;
    }

private:
    void watch(const char* what)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const long long seen = m_iSteps;
            if (m_cv.wait_for(lock, kStepLimit, [this] { return m_bDone; })) return;
            if (m_iSteps == seen) {
                std::fprintf(stderr, "watchdog: %s hangs after %lld steps\n", what, seen);
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;
    long long m_iSteps = 0;
    std::thread m_thread;
};

// A level small enough to rebuild a thousand times: a row of linked nodes,
// walkers asking for paths along it and a wall going up across it.
void fillSmallLevel(headlessMapView& h)
{
    uiMapView& w = h.world();
    NavNode* previous = nullptr;
    NavNode* first = nullptr;
    for (int x = 0; x < 8; ++x) {
        NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, 0.0f), 0);
        n->iChunk = w.getTerrainChunkIndex(n->vPos);
        if (previous) linkNavNodes(previous, n);
        if (!first) first = n;
        previous = n;
    }
    for (int i = 0; i < 3; ++i) {
        auto* a = h.spawn(new walker());
        a->placeOnNode(first);
        auto t = std::make_shared<ai::task>();
        t->addWalkAndWait(previous, 0.0f, -1);
        a->setTask(t, false);
    }
    h.tick(1, 0.01);
    auto* b = h.spawn(new wallBuilder());
    b->addWall(vec3(350.0f, 0.0f, -50.0f), vec3(350.0f, 0.0f, 50.0f), true, true);
}

TEST(LevelClearsThreads, RepeatedClearsWithRequestsInFlightNeverHang)
{
    headlessMapView h;
    h.buildChunks();
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 4; };
    w.init();
    watchdog guard("clearing levels with requests in flight");
    for (int i = 0; i < kClears; ++i) {
        fillSmallLevel(h);
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        w.clearLevel();
        ASSERT_TRUE(w.m_aNodes.isEmpty() && w.m_aEnts.isEmpty() && w.m_qNavRequests.empty()) << "clear " << i;
        ASSERT_NE(w.m_pNavThread, nullptr) << "clear " << i;
        guard.stepEnded();
    }
}

} // namespace

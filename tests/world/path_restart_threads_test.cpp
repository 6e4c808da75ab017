/*
 * Sends three walkers over a ten by ten grid of navigation nodes while paths are found on separate
 * threads, then cuts their way with a wall and checks the detour. Nodes, links and buildings are
 * set up before the world's init; tasks are given after it. Both waiting loops tick the world and
 * sleep briefly so the threads can work, and both have a frame limit, so a path that never comes
 * fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_world.h"

namespace {

class walker : public ent::agent {
public:
    const char* className() const override { return "test_walker"; }
    bool isCitizen() const override { return true; }
};

class house : public ent::building {
public:
    const char* className() const override { return "test_house"; }
};

} // namespace

// The world as the game sets it up, with its own navigation threads: walkers
// on their way along the near row meet a new wall across it, are sent a new
// route by the tick and go round the wall's far end to their door.
TEST(PathRestartThreads, AWallAcrossTheWayRestartsThePathsItCuts) {
    headlessWorld h;
    h.buildChunks();
    uiMapView& w = h.world();
    // A fixed count keeps the set-up independent of the machine the test runs on; it has to be in
    // place before init.
    w.m_fnProcessorCount = [] { return 4; };
    constexpr int SIDE = 10;
    std::vector<NavNode*> grid;
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            // Stored row by row: the node at (x, z) has index z * 10 + x, so grid[9] lies at x =
            // 900, z = 0.
            NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, z * 100.0f));
            n->iChunk = w.getTerrainChunkIndex(n->vPos);
            grid.push_back(n);
        }
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            // Linking only to the next column and the next row covers each neighbouring pair once;
            // the bounds stop at the grid's edge.
            if (x + 1 < SIDE) linkNavNodes(grid[z * SIDE + x], grid[z * SIDE + x + 1]);
            if (z + 1 < SIDE) linkNavNodes(grid[z * SIDE + x], grid[(z + 1) * SIDE + x]);
        }
    house* from = h.spawn(new house());
    house* to = h.spawn(new house());
    from->m_pEntrance = grid[0];
    to->m_pEntrance = grid[9];
    for (house* b : {from, to}) {
        b->setPosition(b->m_pEntrance->vPos);
        b->m_eState = ent::building::ACTIVE;
    }
    w.init();

    std::vector<walker*> walkers;
    for (int i = 0; i < 3; ++i) {
        auto* a = h.spawn(new walker());
        a->placeOnNode(from->m_pEntrance);
        auto t = std::make_shared<ai::task>();
        t->addWalkAndWait(to->m_pEntrance, 0.0f, -1);
        a->setTask(t, false);
        walkers.push_back(a);
    }
    // Paths arrive some ticks after the tasks are set, so a non-empty path shows that a walker has
    // its route.
    const auto allWalking = [&] {
        return std::all_of(walkers.begin(), walkers.end(), [](walker* a) { return !a->m_aPath.isEmpty(); });
    };
    // Small time steps keep early walkers short of x = 400, where the wall will stand, while the
    // others still wait for their paths.
    for (int frame = 0; frame < 20000 && !allWalking(); ++frame) {
        h.tick(1, 0.01);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(allWalking());
    for (walker* a : walkers) ASSERT_LT(a->m_vPos.x, 400.0f) << "the walkers set out along the near row";

    // Across every row but the last, between x = 400 and x = 500.
    from->addWall(vec3(450.0f, 0.0f, -50.0f), vec3(450.0f, 0.0f, 850.0f), true, true);

    std::vector<float> farthest(walkers.size(), 0.0f);
    const auto arrived = [&] {
        // Arrival needs both a finished task and a place within 1 of the door, so a task dropped
        // on the way does not count.
        for (walker* a : walkers)
            if (a->getTask() || (a->m_vPos - to->m_pEntrance->vPos).length() > 1.0f) return false;
        return true;
    };
    for (int frame = 0; frame < 40000 && !arrived(); ++frame) {
        h.tick(1, 0.05);
        for (size_t i = 0; i < walkers.size(); ++i) farthest[i] = std::max(farthest[i], walkers[i]->m_vPos.z);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(arrived());
    // The wall ends at z = 850 and cuts the row at 800, leaving only the row at 900 open. A walker
    // that never reached 850 would have gone through it.
    for (float z : farthest) EXPECT_GE(z, 850.0f) << "a walker went round the wall's end";
}

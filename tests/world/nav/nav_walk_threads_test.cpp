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

// The world brought up as the game does it: agents walk between two
// buildings on routes the world's own navigation thread and path workers
// find over a graph whose only way across is at the far end, each arriving
// at the far door.
TEST(NavWalkThreads, AgentsWalkBetweenBuildingsOnFoundRoutes) {
    headlessWorld h;
    h.buildChunks();
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 4; };
    constexpr int SIDE = 10;
    std::vector<NavNode*> grid;
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, z * 100.0f));
            n->iChunk = w.getTerrainChunkIndex(n->vPos);
            grid.push_back(n);
        }
    // Links everywhere but across x = 450 below z = 850: the way round is long.
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            if (x + 1 < SIDE && !(x == 4 && z < 9)) linkNavNodes(grid[z * SIDE + x], grid[z * SIDE + x + 1]);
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
    for (int i = 0; i < 6; ++i) {
        auto* a = h.spawn(new walker());
        a->placeOnNode(from->m_pEntrance);
        auto t = std::make_shared<ai::task>();
        t->addWalkAndWait(to->m_pEntrance, 0.0f, -1);
        a->setTask(t, false);
        walkers.push_back(a);
    }
    const auto arrived = [&] {
        for (walker* a : walkers)
            if (a->getTask() || (a->m_vPos - to->m_pEntrance->vPos).length() > 1.0f) return false;
        return true;
    };
    for (int frame = 0; frame < 20000 && !arrived(); ++frame) {
        h.tick(1, 0.25);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(arrived());
    for (walker* a : walkers) EXPECT_EQ(a->m_iPendingPaths.load(), 0);
    int cached = 0;
    for (const auto& list : w.m_aPathCache) cached += list.size();
    EXPECT_GE(cached, 1);
}

// Walls go up across the town while agents walk to and fro: the navigation
// thread cuts the links and the tick sends walkers whose way is now blocked
// round again, while their paths are rewritten on the main thread. Everyone
// keeps arriving, and nothing of a path is read off the main thread.
TEST(NavWalkThreads, WallsGoingUpWhileAgentsWalkSendThemRoundAgain) {
    headlessWorld h;
    h.buildChunks();
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 4; };
    constexpr int SIDE = 10;
    std::vector<NavNode*> grid;
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, z * 100.0f));
            n->iChunk = w.getTerrainChunkIndex(n->vPos);
            grid.push_back(n);
        }
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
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
    std::vector<int> trips;
    for (int i = 0; i < 6; ++i) {
        auto* a = h.spawn(new walker());
        a->placeOnNode(i % 2 ? to->m_pEntrance : from->m_pEntrance);
        walkers.push_back(a);
        trips.push_back(0);
    }
    const auto sendOff = [&](walker* a) {
        const bool atFrom = (a->m_vPos - from->m_pEntrance->vPos).length() < 1.0f;
        auto t = std::make_shared<ai::task>();
        t->addWalkAndWait(atFrom ? to->m_pEntrance : from->m_pEntrance, 0.0f, -1);
        a->setTask(t, false);
    };
    // Walls across the rows between the two doors, each leaving the top row
    // open, so a way round is always left.
    int walls = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame % 40 == 20 && walls < 8) {
            const float x = 50.0f + 100.0f * float(walls + 1);
            from->addWall(vec3(x, 0.0f, -50.0f), vec3(x, 0.0f, 650.0f + 25.0f * float(walls % 3)), true, false);
            ++walls;
        }
        for (size_t i = 0; i < walkers.size(); ++i) {
            walker* a = walkers[i];
            if (a->getTask() || a->m_bPathRequested) continue;
            ++trips[i];
            sendOff(a);
        }
        h.tick(1, 0.25);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto idle = [&] {
        for (walker* a : walkers)
            if (a->getTask() || a->m_bPathRequested) return false;
        return true;
    };
    for (int frame = 0; frame < 20000 && !idle(); ++frame) {
        h.tick(1, 0.25);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(idle()) << "every walk ends";
    EXPECT_EQ(walls, 8);
    for (size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_GE(trips[i], 3) << "walker " << i;
        EXPECT_EQ(walkers[i]->m_iPendingPaths.load(), 0);
        const float atDoor = std::min((walkers[i]->m_vPos - from->m_pEntrance->vPos).length(),
                                      (walkers[i]->m_vPos - to->m_pEntrance->vPos).length());
        EXPECT_LT(atDoor, 1.0f) << "walker " << i << " ends at a door";
    }
}

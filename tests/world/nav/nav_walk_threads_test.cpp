#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_requests.h"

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

// A 10 x 10 grid of nodes 100 apart with two houses at the near row's ends,
// brought up as the game does it with its own navigation thread and path
// workers. `cut` leaves out the link between two neighbours of a row.
class walkingTown {
public:
    static constexpr int SIDE = 10;

    explicit walkingTown(const std::function<bool(int x, int z)>& cut = {})
    {
        h.buildChunks();
        uiMapView& w = h.world();
        w.m_fnProcessorCount = [] { return 4; };
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x < SIDE; ++x) {
                NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, z * 100.0f));
                n->iChunk = w.getTerrainChunkIndex(n->vPos);
                grid.push_back(n);
            }
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x < SIDE; ++x) {
                if (x + 1 < SIDE && !(cut && cut(x, z))) linkNavNodes(node(x, z), node(x + 1, z));
                if (z + 1 < SIDE) linkNavNodes(node(x, z), node(x, z + 1));
            }
        from = h.spawn(new house());
        to = h.spawn(new house());
        from->m_pEntrance = node(0, 0);
        to->m_pEntrance = node(SIDE - 1, 0);
        for (house* b : {from, to}) {
            b->setPosition(b->m_pEntrance->vPos);
            b->m_eState = ent::building::ACTIVE;
        }
        w.init();
    }

    NavNode* node(int x, int z) { return grid[z * SIDE + x]; }
    walker* walkerAt(house* b)
    {
        auto* a = h.spawn(new walker());
        a->placeOnNode(b->m_pEntrance);
        return a;
    }
    static void sendTo(walker* a, house* b)
    {
        auto t = std::make_shared<ai::task>();
        t->addWalkAndWait(b->m_pEntrance, 0.0f, -1);
        a->setTask(t, false);
    }
    // As a builder is sent: walk until near the site.
    static void sendToSite(walker* a, house* site)
    {
        auto t = std::make_shared<ai::task>();
        t->addAction(site->m_pEntrance, 0.0f, site, ai::action::GO_TO_SITE, false, -1, nullptr, 0.0f);
        a->setTask(t, false);
    }
    bool allArrivedAt(const std::vector<walker*>& walkers, house* b)
    {
        for (walker* a : walkers)
            if (a->getTask() || (a->m_vPos - b->m_pEntrance->vPos).length() > 1.0f) return false;
        return true;
    }
    void tick(double seconds)
    {
        h.tick(1, seconds);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    headlessMapView h;
    std::vector<NavNode*> grid;
    house* from = nullptr;
    house* to = nullptr;
};

} // namespace

// Agents walk between two buildings on routes the world's own threads find
// over a graph whose only way across is at the far end, each arriving at the
// far door.
TEST(NavWalkThreads, AgentsWalkBetweenBuildingsOnFoundRoutes)
{
    // Links everywhere but across x = 450 below z = 850: the way round is long.
    walkingTown t([](int x, int z) { return x == 4 && z < 9; });
    std::vector<walker*> walkers;
    for (int i = 0; i < 6; ++i) {
        walkers.push_back(t.walkerAt(t.from));
        walkingTown::sendTo(walkers.back(), t.to);
    }
    for (int frame = 0; frame < 20000 && !t.allArrivedAt(walkers, t.to); ++frame) t.tick(0.25);
    EXPECT_TRUE(t.allArrivedAt(walkers, t.to));
    for (walker* a : walkers) EXPECT_EQ(a->m_iPendingPaths.load(), 0);
    int cached = 0;
    for (const auto& list : t.h.world().m_aPathCache) cached += list.size();
    EXPECT_GE(cached, 1);
}

// Walkers on their way along the near row meet a new wall across it: the
// tick sends them a new route and they go round the wall's far end.
TEST(NavWalkThreads, AWallAcrossTheWayRestartsThePathsItCuts)
{
    walkingTown t;
    std::vector<walker*> walkers;
    for (int i = 0; i < 3; ++i) {
        walkers.push_back(t.walkerAt(t.from));
        walkingTown::sendTo(walkers.back(), t.to);
    }
    const auto allWalking = [&] {
        return std::all_of(walkers.begin(), walkers.end(), [](walker* a) { return !a->m_aPath.isEmpty(); });
    };
    for (int frame = 0; frame < 20000 && !allWalking(); ++frame) t.tick(0.01);
    ASSERT_TRUE(allWalking());
    for (walker* a : walkers) ASSERT_LT(a->m_vPos.x, 400.0f) << "the walkers set out along the near row";

    // Across every row but the last, between x = 400 and x = 500.
    t.from->addWall(vec3(450.0f, 0.0f, -50.0f), vec3(450.0f, 0.0f, 850.0f), true, true);
    std::vector<float> farthest(walkers.size(), 0.0f);
    for (int frame = 0; frame < 40000 && !t.allArrivedAt(walkers, t.to); ++frame) {
        t.tick(0.05);
        for (size_t i = 0; i < walkers.size(); ++i) farthest[i] = std::max(farthest[i], walkers[i]->m_vPos.z);
    }
    EXPECT_TRUE(t.allArrivedAt(walkers, t.to));
    for (float z : farthest) EXPECT_GE(z, 850.0f) << "a walker went round the wall's end";
}

// Walls go up across the town while agents walk to and fro: the navigation
// thread cuts the links and the tick sends walkers whose way is now blocked
// round again, while their paths are rewritten on the main thread. Everyone
// keeps arriving, and nothing of a path is read off the main thread.
TEST(NavWalkThreads, WallsGoingUpWhileAgentsWalkSendThemRoundAgain)
{
    walkingTown t;
    house* from = t.from;
    house* to = t.to;
    std::vector<walker*> walkers;
    std::vector<int> trips;
    for (int i = 0; i < 6; ++i) {
        walkers.push_back(t.walkerAt(i % 2 ? to : from));
        trips.push_back(0);
    }
    const auto sendOff = [&](walker* a) {
        const bool atFrom = (a->m_vPos - from->m_pEntrance->vPos).length() < 1.0f;
        walkingTown::sendTo(a, atFrom ? to : from);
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
        t.tick(0.25);
    }
    const auto idle = [&] {
        for (walker* a : walkers)
            if (a->getTask() || a->m_bPathRequested) return false;
        return true;
    };
    for (int frame = 0; frame < 20000 && !idle(); ++frame) t.tick(0.25);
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

// A builder sent to a site that no way reaches stays where he stands and lets
// the walk go: taking the site's node for where he stood would make every
// later walk there end at once, far from the site. Sent again once a way is
// open, he walks there.
TEST(NavWalkThreads, AWalkToASiteNoWayReachesIsDroppedUntilAWayOpens)
{
    // No link across x = 450 in any row: the far door is cut off.
    walkingTown t([](int x, int) { return x == 4; });
    walker* a = t.walkerAt(t.from);
    const auto walking = [a] { return a->getTask() || a->m_bPathRequested; };
    walkingTown::sendToSite(a, t.to);
    for (int frame = 0; frame < 2000 && walking(); ++frame) t.tick(0.25);
    ASSERT_FALSE(walking()) << "the walk is given up";
    EXPECT_EQ(a->m_pCurrentNode, nullptr) << "he stands on no node";
    EXPECT_LT((a->m_vPos - t.from->m_pEntrance->vPos).length(), 1.0f);

    {
        navGraphLock lock(t.h.world());
        linkNavNodes(t.node(4, 0), t.node(5, 0));
    }
    walkingTown::sendToSite(a, t.to);
    for (int frame = 0; frame < 20000 && walking(); ++frame) t.tick(0.25);
    ASSERT_FALSE(walking());
    EXPECT_LE((a->m_vPos - t.to->m_pEntrance->vPos).length(), 100.0f) << "he walked to the site";
    EXPECT_EQ(a->m_iPendingPaths.load(), 0);
}

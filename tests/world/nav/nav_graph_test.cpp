#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_paths.h"
#include "world/nav/nav_graph.h"
#include "world/nav/traffic.h"
#include "world/terrain/terrain_grid.h"

namespace {

NavWall* addCopiedWall(headlessMapView& h, const vec3& a, const vec3& b) { return h.addWall(a, b); }

} // namespace

// Island look-ups: the first reachable node with an island in the point's
// chunk, then in the chunks around it; walls (as copied for the main thread)
// hide nodes; deleted nodes, nodes without island and points outside the
// playable square give nothing.
TEST(NavIslands, LookUpsFollowChunksAndWalls)
{
    headlessMapView h;
    h.buildChunks();
    uiMapView& w = h.world();
    // Chunk cells are 625 wide from -10000: (0..625) lies in one chunk.
    NavNode* sameChunk = h.addNode(vec3(300, 5, 300), 4);
    NavNode* nextChunk = h.addNode(vec3(700, 5, 300), 7);
    NavNode* water = h.addNode(vec3(310, -2, 310), 9);
    water->bWater = true;
    for (NavNode* n : {sameChunk, nextChunk, water}) n->iChunk = w.getTerrainChunkIndex(n->vPos);

    EXPECT_EQ(w.getLandIslandAt(vec3(320, 0, 320), true), 4);
    EXPECT_EQ(w.getWaterIslandAt(vec3(320, 0, 320), true), 9);
    EXPECT_EQ(w.getLandIslandAt(vec3(6000, 0, 0), false), -1) << "outside the playable square";
    EXPECT_EQ(w.getWaterIslandAt(vec3(0, 0, -5001), false), -1);

    // A wall between the point and the near node: the next chunk's node answers.
    addCopiedWall(h, vec3(310, 0, 0), vec3(310, 0, 600));
    EXPECT_EQ(w.getLandIslandAt(vec3(320, 0, 320), true), 7);
    EXPECT_EQ(w.getWaterIslandAt(vec3(320, 0, 320), true), -1);

    nextChunk->bDeleted = true;
    EXPECT_EQ(w.getLandIslandAt(vec3(320, 0, 320), true), -1);
    nextChunk->bDeleted = false;
    nextChunk->iIsland = -1;
    EXPECT_EQ(w.getLandIslandAt(vec3(320, 0, 320), true), -1);
}

// The index of a started level answers as the plain walk everywhere: on
// land, in water, on chunk borders and outside the square. Then with every
// other chunk's land nodes deleted, so points there ask the chunks around,
// and islands numbered by list place, so only the walk's order gives the
// walk's answer.
TEST(NavIslands, IndexAnswersAsThePlainWalkOnALevel)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_sMapFolder = testMapFolder();
    w.m_fnProcessorCount = [] { return 2; };
    w.m_fnLevelSeed = [] { return 7u; };
    ASSERT_TRUE(w.startLevel("level06", true, 1));

    std::vector<vec3> points;
    for (float x = -5100.0f; x <= 5100.0f; x += 151.0f)
        for (float z = -5100.0f; z <= 5100.0f; z += 163.0f) points.emplace_back(x, 20.0f, z);
    for (int cell = 8; cell <= 24; cell += 4)
        for (float off : {-0.5f, 0.0f, 0.5f}) {
            const float border = static_cast<float>(cell) * terrain::CHUNK_SIZE - 10000.0f + off;
            points.emplace_back(border, 20.0f, 317.0f);
            points.emplace_back(-1203.0f, 20.0f, border);
        }
    for (int i = 0; i < w.m_aTrees.size(); i += 40) points.push_back(w.m_aTrees[i]->m_vPos);

    const islandReadLock held(w);
    const auto compare = [&](const char* graph) {
        const landIslandIndex index(w);
        int wrong = 0, answered = 0;
        for (const vec3& p : points) {
            const int expected = w.getLandIslandAt(p, false);
            answered += expected != -1;
            if (index.at(p) != expected && ++wrong <= 5)
                ADD_FAILURE() << graph << ": (" << p.x << ", " << p.z << ") expected " << expected;
        }
        EXPECT_EQ(wrong, 0) << graph;
        EXPECT_GT(answered, static_cast<int>(points.size()) / 4) << graph;
    };
    compare("as started");

    struct kept {
        NavNode* node;
        bool deleted;
        int island;
    };
    std::vector<kept> before;
    for (int i = 0; i < w.m_aNodes.size(); ++i) {
        NavNode* n = w.m_aNodes[i];
        before.push_back({n, n->bDeleted, n->iIsland});
        if (n->bWater || n->iIsland == -1) continue;
        if (n->iChunk % 2 == 0)
            n->bDeleted = true;
        else
            n->iIsland = i % 7;
    }
    compare("every other chunk emptied");
    for (const kept& k : before) {
        k.node->bDeleted = k.deleted;
        k.node->iIsland = k.island;
    }
}

TEST(NavGraph, RemovedNodeIsQueuedAndItsPathRequestsStartFromItsPosition)
{
    headlessMapView h;
    uiMapView& w = h.world();
    NavNode* node = h.addNode(vec3(10, 0, 20));
    NavNode* other = h.addNode(vec3(50, 0, 20));
    auto* fromNode = new PathRequest;
    fromNode->m_pStart = node;
    fromNode->m_pTarget = other;
    auto* fromOther = new PathRequest;
    fromOther->m_pStart = other;
    fromOther->m_pTarget = node;
    for (PathRequest* p : {fromNode, fromOther}) {
        NavRequest r;
        r.m_pPath = p;
        w.m_qNavRequests.push_back(std::move(r));
    }
    removeNavNode(nullptr);
    removeNavNode(node);
    EXPECT_TRUE(node->bDeleted);
    ASSERT_EQ(w.m_qNavRequests.size(), 3u);
    EXPECT_EQ(fromNode->m_pStart, nullptr);
    EXPECT_EQ(fromNode->m_vStart, node->vPos);
    EXPECT_EQ(fromOther->m_pStart, other);
    EXPECT_EQ(w.m_qNavRequests.back().m_pNodeDelete, node);
    delete fromNode;
    delete fromOther;
    w.m_qNavRequests.clear();
}

TEST(NavGraph, CreatedNodesKnowWaterAndChunkAndRefuseNonNumbers)
{
    headlessMapView h;
    h.buildGround();
    uiMapView& w = h.world();
    NavNode* river = w.createNavNode(vec3(100, 0, 0), false);
    NavNode* bank = w.createNavNode(vec3(100, 0, 2000), true);
    EXPECT_TRUE(river->bWater);
    EXPECT_FALSE(bank->bWater);
    EXPECT_EQ(bank->iChunk, w.getTerrainChunkIndex(bank->vPos));
    EXPECT_FALSE(w.m_aNodes.contains(river));
    EXPECT_TRUE(w.m_aNodes.contains(bank));
    EXPECT_EQ(w.createNavNode(vec3(NAN, 0, 0), true), nullptr);
    delete river;
}

namespace {

// A square dock footprint over the shore line z = 0, from x = 0 to 100,
// running in the orientation whose inside is negative.
chunk_array<vec3> dockFootprint()
{
    chunk_array<vec3> f;
    for (const vec3& p : {vec3(0, 0, 50), vec3(0, 0, -50), vec3(100, 0, -50), vec3(100, 0, 50)}) f.push(p);
    return f;
}

NavWall* shoreWall(headlessMapView& h, const vec3& a, const vec3& b)
{
    NavWall* wall = h.addWall(a, b);
    wall->bShore = true;
    return wall;
}

class testDock : public ent::building {
public:
    const char* className() const override { return "test_dock"; }
};

} // namespace

// The opening a-b of a water building joins the shore walls it meets: walls
// wholly inside leave the list, walls with one end inside end at the nearer
// side of the opening, and a wall through the footprint's first edge is split
// there, its second half posted as a new shore wall.
TEST(NavGraph, WaterBuildingOpeningsJoinTheShoreWalls)
{
    const vec3 a(0, 0, 0), b(100, 0, 0);
    struct {
        const char* name;
        vec3 p1, p2;
        bool removed;
        vec3 newP1, newP2;
        int posted;
    } cases[] = {
        {"inside", vec3(20, 0, 0), vec3(80, 0, 0), true, {}, {}, 0},
        {"first end inside", vec3(90, 0, 10), vec3(300, 0, 10), false, b, vec3(300, 0, 10), 0},
        {"second end inside", vec3(-300, 0, 10), vec3(10, 0, 10), false, vec3(-300, 0, 10), a, 0},
        {"across the first edge", vec3(-100, 0, 0), vec3(200, 0, 0), false, vec3(-100, 0, 0), a, 1},
        {"elsewhere", vec3(-900, 0, 0), vec3(-500, 0, 0), false, vec3(-900, 0, 0), vec3(-500, 0, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headlessMapView h;
        uiMapView& w = h.world();
        NavWall* wall = shoreWall(h, c.p1, c.p2);
        NavWall* inland = h.addWall(c.p1, c.p2); // not a shore wall: never touched
        testDock dock;
        addNavWall(dockFootprint(), a, b, &dock);
        EXPECT_EQ(w.m_aWalls.contains(wall), !c.removed);
        EXPECT_TRUE(w.m_aWalls.contains(inland));
        EXPECT_EQ(inland->p1, c.p1);
        if (c.removed) {
            delete wall; // taken out of the list, not freed
        } else {
            EXPECT_EQ(wall->p1, c.newP1);
            EXPECT_EQ(wall->p2, c.newP2);
        }
        ASSERT_EQ(static_cast<int>(w.m_qNavRequests.size()), c.posted);
        if (c.posted) {
            const wallAddRequest& added = *w.m_qNavRequests.front().m_pWallAdd;
            EXPECT_TRUE(added.m_pWall->bShore);
            EXPECT_FLOAT_EQ(added.m_pWall->p1.x, b.x);
            EXPECT_FLOAT_EQ(added.m_pWall->p2.x, c.p2.x);
            EXPECT_FALSE(added.m_bRestartPaths) << "the near side is a";
            EXPECT_FALSE(dock.m_aWalls.contains(added.m_pWall));
            delete added.m_pWall;
            w.m_qNavRequests.clear();
        }
    }
}

TEST(NavGraph, MirroredBuildingsSwapTheOpeningAndKeepTheSplitWall)
{
    headlessMapView h;
    uiMapView& w = h.world();
    NavWall* wall = shoreWall(h, vec3(-100, 0, 0), vec3(200, 0, 0));
    testDock dock;
    dock.m_bMirrored = true;
    // Swapped, the opening's b is (0, 0, 0): the wall's first end is nearer to it.
    addNavWall(dockFootprint(), vec3(0, 0, 0), vec3(100, 0, 0), &dock);
    EXPECT_EQ(wall->p2, vec3(0, 0, 0));
    ASSERT_EQ(w.m_qNavRequests.size(), 1u);
    const wallAddRequest& added = *w.m_qNavRequests.front().m_pWallAdd;
    EXPECT_TRUE(added.m_bRestartPaths);
    EXPECT_TRUE(dock.m_aWalls.contains(added.m_pWall));
    // Mirrored ends are given the other way round.
    EXPECT_FLOAT_EQ(added.m_pWall->p1.x, 200.0f);
    EXPECT_FLOAT_EQ(added.m_pWall->p2.x, 100.0f);
    delete added.m_pWall;
    w.m_qNavRequests.clear();
}

namespace {

class testMover : public ent::agent {
public:
    testMover(bool transport, bool boat) : m_bTransport(transport), m_bBoat(boat) {}
    const char* className() const override { return "test_mover"; }
    bool isTransport() const override { return m_bTransport; }
    bool isFishingBoat() const override { return m_bBoat; }
    void setSpeed(float s) { m_flCurSpeed = s; }
    bool m_bTransport, m_bBoat;
};

class testCart : public ent::base {
public:
    const char* className() const override { return "test_cart"; }
    bool isCart() const override { return true; }
    base* getDriver() const override { return m_pDriver; }
    base* m_pDriver = nullptr;
};

} // namespace

// Walking from (0, 0) toward (10, 0): who blocks the way.
TEST(NavTraffic, OncomingVehicles)
{
    const vec3 pos(0, 0, 0), next(10, 0, 0);
    struct {
        const char* name;
        bool cart; // else a transport agent
        vec3 at;
        float speed;
        bool boat;
        bool blocks;
    } cases[] = {
        {"cart between", true, vec3(5, 0, 0.1f), 1.0f, false, true},
        {"cart standing still", true, vec3(5, 0, 0.1f), 0.0f, false, false},
        {"cart beside the way", true, vec3(5, 0, 8), 1.0f, false, false},
        {"cart beyond next", true, vec3(15, 0, 0), 1.0f, false, false},
        {"cart too far", true, vec3(25, 0, 0), 1.0f, false, false},
        {"wagon ahead", false, vec3(8, 0, 8), 1.0f, false, true},
        {"wagon behind", false, vec3(-8, 0, 2), 1.0f, false, false},
        {"wagon standing", false, vec3(8, 0, 0), 0.0f, false, false},
        {"fishing boat ahead", false, vec3(8, 0, 0), 1.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headlessMapView h;
        auto* mover = new testMover(!c.cart, c.boat);
        mover->m_vPos = c.cart ? vec3(500, 0, 500) : c.at;
        mover->setSpeed(c.speed);
        h.spawn(mover);
        if (c.cart) {
            auto* cart = new testCart;
            cart->m_vPos = c.at;
            cart->m_pDriver = mover;
            h.spawn(cart);
        }
        EXPECT_EQ(isOncomingCartNear(pos, next), c.blocks);
    }
}

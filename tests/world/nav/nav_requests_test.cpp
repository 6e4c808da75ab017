/*
 * Calls the handlers for navigation requests directly on a headless world and checks the graph
 * they leave behind: links in both directions, the node and wall lists, island numbers and the
 * request queue. Each world is built by hand with coordinates chosen so that distance or a single
 * wall decides the outcome. Links and lists are checked right after the handler returns, whereas
 * agents' paths are first collected under a mutex and checked for their restart only after a tick.
 */
#include <gtest/gtest.h>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_requests.h"

TEST(NavRequests, InterconnectLinksOneOrBothWays)
{
    struct {
        bool oneWay;
        bool backLink;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        headlessMapView h;
        NavNode* a = h.addNode(vec3(0, 0, 0));
        // Far beyond the 1000 at which the node-add test expects no link, so this link comes from
        // the request and not from nearness.
        NavNode* b = h.addNode(vec3(5000, 0, 0));
        handleInterconnectRequest(h.world(), {a, b, c.oneWay});
        EXPECT_TRUE(a->aNeighbours.contains(b));
        EXPECT_EQ(b->aNeighbours.contains(a), c.backLink);
    }
}

TEST(NavRequests, NodeAddRegistersAndLinksToNearNodesOnly)
{
    headlessMapView h;
    h.world().m_iMainIsland = 3;
    NavNode* nearNode = h.addNode(vec3(100, 0, 0), 3);
    NavNode* farNode = h.addNode(vec3(1000, 0, 0), 3);
    // Created bare instead of through addNode, so finding it in the world's list shows that the
    // handler registered it.
    auto* node = new NavNode(vec3(0, 0, 0));
    handleNodeAddRequest(h.world(), {node, true, true});
    EXPECT_TRUE(h.world().m_aNodes.contains(node));
    EXPECT_TRUE(node->aNeighbours.contains(nearNode));
    EXPECT_TRUE(nearNode->aNeighbours.contains(node));
    EXPECT_FALSE(node->aNeighbours.contains(farNode));
    // The main island and both other nodes carry 3, so this holds whichever of them the number is
    // taken from.
    EXPECT_EQ(node->iIsland, 3);
}

TEST(NavRequests, NodeDeleteWaitsWhileHeld)
{
    headlessMapView h;
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(100, 0, 0));
    linkNavNodes(a, b);
    // The extra reference stands for someone still using the node. Deletion must then report
    // false, queue itself again and leave the links alone.
    b->addRef();
    EXPECT_FALSE(handleNodeDeleteRequest(h.world(), b));
    ASSERT_EQ(h.world().m_qNavRequests.size(), 1u);
    EXPECT_EQ(h.world().m_qNavRequests.front().m_pNodeDelete, b);
    EXPECT_TRUE(a->aNeighbours.contains(b));

    b->release();
    // Drops the request queued by the refused attempt, so the empty queue at the end shows that a
    // completed deletion posts nothing.
    h.world().m_qNavRequests.clear();
    EXPECT_TRUE(handleNodeDeleteRequest(h.world(), b));
    // From here on b serves only as a pointer value to look up; it is not dereferenced after its
    // deletion.
    EXPECT_FALSE(h.world().m_aNodes.contains(b));
    EXPECT_FALSE(a->aNeighbours.contains(b));
    EXPECT_TRUE(h.world().m_qNavRequests.empty());
}

TEST(NavRequests, WallsDeleteRejoinsNodesTheWallsSeparated)
{
    headlessMapView h;
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(100, 0, 0));
    NavNode* c = h.addNode(vec3(0, 0, 100));
    // Crosses the line from a to b at (50, 0). The other wall crosses the line from a to c at (0,
    // 50). Both pairs are 100 apart, so only the remaining wall can explain the missing link.
    NavWall* gone = h.addWall(vec3(50, 0, -50), vec3(50, 0, 50));
    NavWall* kept = h.addWall(vec3(-50, 0, 50), vec3(40, 0, 50));
    chunk_array<NavWall*> walls{gone};
    handleWallsDeleteRequest(h.world(), walls);
    EXPECT_TRUE(a->aNeighbours.contains(b));
    EXPECT_TRUE(b->aNeighbours.contains(a));
    EXPECT_FALSE(a->aNeighbours.contains(c)); // still behind the other wall
    EXPECT_FALSE(h.world().m_aWalls.contains(gone));
    EXPECT_TRUE(h.world().m_aWalls.contains(kept));
}

TEST(NavRequests, IslandsSpreadAndWaterIslandsAreRenumbered)
{
    headlessMapView h;
    NavNode* land = h.addNode(vec3(0, 0, 0), 4);
    NavNode* l2 = h.addNode(vec3(50, 0, 0), 9);
    NavNode* l3 = h.addNode(vec3(90, 0, 0), 9);
    linkNavNodes(land, l2);
    linkNavNodes(l2, l3);
    // The number 4 has to travel two links, over l2 to l3, and replace the 9 that both held.
    handleSetIslandRecursiveRequest(h.world(), land);
    EXPECT_EQ(l2->iIsland, 4);
    EXPECT_EQ(l3->iIsland, 4);

    // All three water nodes start with the same number, so any difference afterwards comes from
    // the recomputation. Only w1 and w2 are linked, so w3 must end up on an island of its own.
    NavNode* w1 = h.addNode(vec3(0, 0, 900), 1);
    NavNode* w2 = h.addNode(vec3(50, 0, 900), 1);
    NavNode* w3 = h.addNode(vec3(3000, 0, 900), 1);
    for (NavNode* w : {w1, w2, w3}) w->bWater = true;
    linkNavNodes(w1, w2);
    recomputeWaterIslands(h.world());
    // The world's river entry node is a water node too, with no neighbours.
    EXPECT_EQ(w1->iIsland, w2->iIsland);
    EXPECT_NE(w1->iIsland, w3->iIsland);
    // Land already uses 4, and the new water numbers must lie above it so that the two kinds never
    // share one.
    EXPECT_GT(w1->iIsland, 4);
    EXPECT_GT(w3->iIsland, 4);
    EXPECT_EQ(land->iIsland, 4);
}

// A wall cuts the links it crosses (manual links and, unless a chunk rule
// spares them, links inside another chunk stay), spoils cached paths across
// it and sends agents whose path it crosses back to path finding.
TEST(NavRequests, WallAddCutsCrossedLinksAndRestartsPaths)
{
    struct {
        int wallChunk; // -1: the wall spans chunks
        int nodeChunk;
        bool manual;
        bool cut;
    } cases[] = {{-1, 3, false, true}, {3, 3, false, true}, {5, 3, false, false}, {-1, 3, true, false}};
    for (const auto& c : cases) {
        headlessMapView h;
        NavNode* a = h.addNode(vec3(0, 0, 0));
        NavNode* b = h.addNode(vec3(100, 0, 0));
        a->iChunk = b->iChunk = c.nodeChunk;
        // Only one end is marked as manual, yet the link has to survive in both directions.
        b->bManualLinks = c.manual;
        linkNavNodes(a, b);
        // Not added to the world here, since registering the wall is part of what the handler must
        // do.
        auto* wall = new NavWall(vec3(50, 0, -50), vec3(50, 0, 50));
        wall->iChunk = c.wallChunk;
        auto* walker = h.spawn(new ent::agent());
        pathPoint p;
        p.m_vPos = vec3(100, 0, 10);
        // The walk runs along z = 10 from x = 0 to 100 and meets the wall at (50, 10). The
        // bystander's path stays at z = 200 and beyond, well past the wall's end at z = 50.
        walker->m_vPos = vec3(0, 0, 10);
        walker->m_aPath.push(p);
        walker->m_aPath.push(p);
        auto* bystander = h.spawn(new ent::agent());
        bystander->m_vPos = vec3(0, 0, 200);
        bystander->m_aPath.push(pathPoint{vec3(100, 0, 200), nullptr, nullptr, 0.0f, -1});
        bystander->m_aPath.push(pathPoint{vec3(100, 0, 300), nullptr, nullptr, 0.0f, -1});
        bystander->measurePath();
        handleWallAddRequest(h.world(), {wall, true});
        EXPECT_TRUE(h.world().m_aWalls.contains(wall));
        EXPECT_EQ(a->aNeighbours.contains(b), !c.cut);
        EXPECT_EQ(b->aNeighbours.contains(a), !c.cut);
        // The paths are the main thread's: the tick finds the walkers the
        // wall stands in the way of.
        EXPECT_TRUE(h.world().m_aPathStarts.isEmpty());
        {
            // The block ends the lock before h.tick(), so the tick does not run with this mutex
            // held by the test.
            const std::lock_guard<std::mutex> lock(h.world().m_mtxPathStarts);
            collectCrossedPaths(h.world());
        }
        EXPECT_TRUE(h.world().m_aPathStarts.contains(walker));
        EXPECT_FALSE(h.world().m_aPathStarts.contains(bystander));
        h.tick();
        EXPECT_TRUE(walker->m_aPath.isEmpty()) << "the walk starts again";
        EXPECT_FALSE(bystander->m_aPath.isEmpty());
    }
}

// Half a turn about the pivot: the moving nodes and the walls swing round,
// the fixed base stays, and the entry node is linked afresh to its partner
// and the base nodes within reach.
TEST(NavRequests, WindmillTurnMovesTheBodyAndRelinksItsEntry)
{
    headlessMapView h;
    windmillUpdateRequest r;
    r.m_vPivot = vec3(100, 0, 100);
    // The matrix only turns; the pivot travels separately in the request. Half a turn about (100,
    // 100) takes (x, z) to (200 - x, 200 - z), so the body goes from (110, 100) to (90, 100) and
    // the entry from (100, 130) to (100, 70).
    r.m_mRotation.setTransform(vec3(0, 0, 0), vec3(0, 180, 0));
    NavNode* body = h.addNode(vec3(110, 0, 100));
    NavNode* entry = h.addNode(vec3(100, 0, 130));
    NavNode* partner = h.addNode(vec3(0, 0, 0));
    NavNode* old = h.addNode(vec3(500, 0, 500));
    // A link from before the turn, which must be gone afterwards.
    linkNavNodes(entry, old);
    r.m_aNodes.push(body);
    r.m_aNodes.push(entry);
    std::vector<NavNode*> base;
    // Twelve base nodes from x = 100 to 210 share the request's list with the moving nodes but
    // must keep their places. If turned, the first would land at z = 150.
    for (int i = 0; i < 12; ++i) {
        base.push_back(h.addNode(vec3(100.0f + i * 10.0f, 0, 50)));
        r.m_aNodes.push(base.back());
    }
    NavWall* wall = h.addWall(vec3(100, 0, 110), vec3(120, 0, 110));
    r.m_aWalls.push(wall);
    r.m_pNodeA = entry;
    r.m_pNodeB = partner;
    handleWindmillUpdateRequest(h.world(), r);
    EXPECT_NEAR(body->vPos.x, 90.0f, 0.01f);
    EXPECT_NEAR(entry->vPos.z, 70.0f, 0.01f);
    EXPECT_NEAR(wall->p2.x, 80.0f, 0.01f);
    EXPECT_NEAR(wall->p2.z, 90.0f, 0.01f);
    EXPECT_EQ(base[0]->vPos, vec3(100, 0, 50));
    EXPECT_FALSE(old->aNeighbours.contains(entry));
    // After the turn the partner is about 122 away, farther than the base nodes that stay unlinked
    // at x = 190 and 200, so this link is owed to the request naming both ends.
    EXPECT_TRUE(entry->aNeighbours.contains(partner));
    EXPECT_TRUE(partner->aNeighbours.contains(entry));
    // From the entry at (100, 70) the base nodes up to x = 180 are in reach.
    for (NavNode* b : base) {
        // The limit falls between two nodes: x = 180 is about 82.5 away and gets linked, x = 190
        // is about 92.2 away and does not.
        const bool near = std::hypot(b->vPos.x - 100.0f, b->vPos.z - 70.0f) < 83.0f;
        EXPECT_EQ(entry->aNeighbours.contains(b), near);
        EXPECT_EQ(b->aNeighbours.contains(entry), near);
    }
}

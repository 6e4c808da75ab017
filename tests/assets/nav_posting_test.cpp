/*
 * Checks how navigation changes are queued as requests, and which are dropped again when a node is
 * removed. The tests post through a handle made of a deque and its mutex, then read the deque
 * directly; no other thread runs here, so they read without locking.
 */
#include "assets/nav_posting.h"

#include "ent/nav_node.h"
#include "ent/nav_wall.h"

#include <gtest/gtest.h>

namespace {

int payloads(const NavRequest& r)
{
    // Each comparison adds 0 or 1, so a well-formed request gives exactly 1. A new kind of payload
    // must be added to this sum, or its requests would count as 0.
    return (r.m_pWallAdd != nullptr) + (r.m_pNodeAdd != nullptr) + (r.m_pInterconnect != nullptr) +
           (r.m_pWindmillUpdate != nullptr) + (r.m_pSetIsland != nullptr) + (r.m_pPath != nullptr) +
           (r.m_pNodeDelete != nullptr) + (r.m_pWallsDelete != nullptr) + r.m_bRecomputeIslands;
}

TEST(NavPosting, EachCallAppendsOneRequestWithOnlyItsPayloadInCallOrder)
{
    std::deque<NavRequest> queue;
    std::mutex mutex;
    // The handle refers to the local deque, which is why posts show up in it below.
    const navRequestQueue q{queue, mutex};
    NavNode a, b;
    NavWall w1, w2;
    chunk_array<NavWall*> walls;
    walls.push(&w1);
    walls.push(&w2);

    postNodeAddRequest(q, &a, true, false);
    postInterconnectRequest(q, &a, &b, true);
    postWallsDeleteRequest(q, walls);
    postNodeAddRequest(q, nullptr, true, true); // posts nothing
    // Unlike a null node, an empty wall list still makes a request, so five calls leave four
    // entries.
    postWallsDeleteRequest(q, chunk_array<NavWall*>());

    ASSERT_EQ(queue.size(), 4u);
    for (const auto& r : queue) EXPECT_EQ(payloads(r), 1);
    ASSERT_TRUE(queue[0].m_pNodeAdd);
    EXPECT_EQ(queue[0].m_pNodeAdd->m_pNode, &a);
    EXPECT_TRUE(queue[0].m_pNodeAdd->m_bLink);
    EXPECT_FALSE(queue[0].m_pNodeAdd->m_bRegister);
    ASSERT_TRUE(queue[1].m_pInterconnect);
    EXPECT_EQ(queue[1].m_pInterconnect->m_pNodeA, &a);
    EXPECT_EQ(queue[1].m_pInterconnect->m_pNodeB, &b);
    EXPECT_TRUE(queue[1].m_pInterconnect->m_bOneWay);
    ASSERT_TRUE(queue[2].m_pWallsDelete);
    // The list was copied: the caller's changes do not reach the request.
    walls.clear();
    ASSERT_EQ(queue[2].m_pWallsDelete->size(), 2);
    EXPECT_EQ((*queue[2].m_pWallsDelete)[1], &w2);
    ASSERT_TRUE(queue[3].m_pWallsDelete);
    EXPECT_TRUE(queue[3].m_pWallsDelete->isEmpty());
}

TEST(NavPosting, WorldBoundsAreStrict)
{
    // Only x and z are limited, each strictly between -5000 and 5000. Height is ignored, as the
    // first case with y = 100000 shows.
    const std::pair<vec3, bool> cases[] = {
        {{0, 100000, 0}, true},  {{4999.9f, 0, 0}, true}, {{5000, 0, 0}, false},           {{-5000, 0, 0}, false},
        {{0, 0, 4999.9f}, true}, {{0, 0, -5000}, false},  {{-4999.9f, 0, -4999.9f}, true}, {{0, 0, 5000.1f}, false},
    };
    for (const auto& [point, inside] : cases)
        EXPECT_EQ(isInsideWorldBounds(point), inside) << point.x << " " << point.z;
}

} // namespace

namespace {

TEST(NavPosting, RemovingANodeDropsTheQueuedChangesThroughItAndQueuesItsDelete)
{
    std::deque<NavRequest> queue;
    std::mutex mutex;
    const navRequestQueue q{queue, mutex};
    NavNode gone, other, third;
    postNodeAddRequest(q, &gone, true, true);
    postInterconnectRequest(q, &other, &gone, false);
    postInterconnectRequest(q, &other, &third, false);
    postNodeAddRequest(q, &other, true, true);
    // Of the four queued requests, the add of this node and the link ending at it go. The other
    // two keep their order and the delete is appended behind them, giving three.
    removeNavNode(q, &gone);
    // The flag is set by the call itself, before anything takes the delete request from the queue.
    EXPECT_TRUE(gone.bDeleted);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].m_pInterconnect->m_pNodeB, &third);
    EXPECT_EQ(queue[1].m_pNodeAdd->m_pNode, &other);
    EXPECT_EQ(queue[2].m_pNodeDelete, &gone);
    EXPECT_EQ(payloads(queue[2]), 1);
}

} // namespace

#include <gtest/gtest.h>

#include <memory>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/headless_world.h"
#include "world/nav/nav_thread.h"

// What is still queued when the threads end is released, not leaked: path
// requests are freed without touching their askers, and walls and nodes that never reached
// the graph are freed, each once, while those already in it stay.
TEST(NavTeardown, QueuedRequestsAreReleased)
{
    headlessMapView h;
    uiMapView& w = h.world();
    NavNode* registered = h.addNode(vec3(10, 0, 10));
    NavWall* inList = h.addWall(vec3(0, 0, 0), vec3(5, 0, 5));
    auto* lonelyWall = new NavWall(vec3(1, 0, 1), vec3(2, 0, 2));
    auto* lonelyNode = new NavNode(vec3(3, 0, 3));

    // Askers may be gone already by then, so they are never touched.
    ent::agent asker;
    asker.m_iPendingPaths.store(3);
    auto post = [&](NavRequest r) { w.m_qNavRequests.push_back(std::move(r)); };
    for (int i = 0; i < 3; ++i) {
        auto* p = new PathRequest;
        p->m_pStart = registered;
        p->m_pTarget = registered;
        p->m_pAgent = &asker;
        w.m_iPathRequests.fetch_add(1);
        NavRequest r;
        r.m_pPath = p;
        post(std::move(r));
    }
    for (NavWall* wall : {lonelyWall, lonelyWall, inList}) {
        NavRequest r;
        r.m_pWallAdd = std::make_unique<wallAddRequest>();
        r.m_pWallAdd->m_pWall = wall;
        post(std::move(r));
    }
    for (auto [node, reg] : {std::pair{lonelyNode, true}, std::pair{registered, true}, std::pair{registered, false}}) {
        NavRequest r;
        r.m_pNodeAdd = std::make_unique<nodeAddRequest>();
        r.m_pNodeAdd->m_pNode = node;
        r.m_pNodeAdd->m_bRegister = reg;
        post(std::move(r));
    }

    discardQueuedNavRequests(w);

    EXPECT_TRUE(w.m_qNavRequests.empty());
    EXPECT_EQ(w.m_iPathRequests.load(), 0);
    EXPECT_EQ(asker.m_iPendingPaths.load(), 3);
    asker.m_iPendingPaths.store(0);
    // The world still owns (and frees) what was already in its lists.
    EXPECT_EQ(w.m_aNodes.indexOf(registered) >= 0, true);
    EXPECT_FALSE(registered->isReferenced()) << "the freed questions let go of their nodes";
    EXPECT_EQ(w.m_aWalls.indexOf(inList) >= 0, true);
}

// A node can be named by a plan before it reaches the graph (a demolition
// site's build nodes, say). When the level goes at that moment the node is
// freed with its request, before the plan's holder: the plan lets go of it
// without touching it (the sanitizer catches a touch).
TEST(NavTeardown, APlanNamingANodeStillQueuedGoesWithTheWorld)
{
    auto h = std::make_unique<headlessWorld>();
    auto* queued = new NavNode(vec3(3, 0, 3));
    NavRequest r;
    r.m_pNodeAdd = std::make_unique<nodeAddRequest>();
    r.m_pNodeAdd->m_pNode = queued;
    r.m_pNodeAdd->m_bRegister = true;
    h->world().m_qNavRequests.push_back(std::move(r));
    ent::agent* walker = h->spawn(new ent::agent());
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(queued, 0.0f, -1);
    walker->setTask(plan, false);
    plan.reset();
    ASSERT_TRUE(queued->isReferenced());
    h.reset();
}

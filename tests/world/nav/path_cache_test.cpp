/*
 * Checks how cached paths are found, kept and dropped, using a small world that already holds one
 * path. Lookups either fill the caller's list at once or leave a request in the queue, which the
 * tests inspect and empty by hand. The invalidation tests count what remains in the one chunk list
 * all four nodes share.
 */
#include <gtest/gtest.h>

#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"

namespace {

// Four nodes on a bent line in one chunk, with the path A-B-C-D cached.
struct cachedChain {
    headlessMapView h;
    NavNode* a;
    NavNode* b;
    NavNode* c;
    NavNode* d;
    chunk_array<pathPoint> points;

    cachedChain()
    {
        a = h.addNode(vec3(0, 0, 0));
        b = h.addNode(vec3(100, 0, 0));
        c = h.addNode(vec3(100, 0, 100));
        d = h.addNode(vec3(0, 0, 100));
        for (NavNode* n : {a, b, c, d}) {
            n->iChunk = 7;
            pathPoint p;
            p.m_vPos = n->vPos;
            points.push(p);
        }
        // The length is the three links of 100 each; there is no link from D back to A.
        cachePath(h.world(), a, d, points, vec2(0, 0), vec2(100, 100), 300.0f);
    }
    size_t queued() { return h.world().m_qNavRequests.size(); }
    int cached() { return h.world().m_aPathCache[7].size(); }
};

} // namespace

TEST(PathCache, AnswersForwardAndReversedUnlessForwardOnly)
{
    cachedChain f;
    struct {
        NavNode* from;
        NavNode* to;
        bool forwardOnly;
        bool hit;
        float firstX, firstZ;
    } cases[] = {
        {f.a, f.d, false, true, 0, 0},
        {f.d, f.a, false, true, 0, 100},
        {f.d, f.a, true, false, 0, 0},
        {f.a, f.c, false, false, 0, 0},
    };
    // A hit settles the walker's pending count from 1 to 0 within the call; a miss leaves it at 1
    // for the queued request. C lies on the cached path, yet A to C misses because only the path's
    // two ends are matched.
    for (const auto& c : cases) {
        ent::agent walker;
        walker.m_iPendingPaths = 1;
        walker.m_flRoadWear = 2.5f;
        chunk_array<pathPoint> out;
        const size_t before = f.queued();
        findCachedPath(f.h.world(), c.from, c.to, &out, &walker, c.forwardOnly);
        if (c.hit) {
            ASSERT_EQ(out.size(), 4);
            EXPECT_EQ(out[0].m_vPos, vec3(c.firstX, 0, c.firstZ));
            EXPECT_EQ(walker.m_iPendingPaths.load(), 0);
            EXPECT_EQ(f.queued(), before);
        } else {
            EXPECT_TRUE(out.isEmpty());
            EXPECT_EQ(walker.m_iPendingPaths.load(), 1);
            ASSERT_EQ(f.queued(), before + 1);
            EXPECT_EQ(f.h.world().m_qNavRequests.back().m_pPath->m_pStart, c.from);
            // The worker wears the route with the value as posted, never reading the walker.
            EXPECT_EQ(f.h.world().m_qNavRequests.back().m_pPath->m_flRoadWear, 2.5f);
        }
    }
    // Each walker died with its loop pass, so the requests' pointers to them dangle and are
    // cleared before the delete.
    for (NavRequest& r : f.h.world().m_qNavRequests) {
        r.m_pPath->m_pAgent = nullptr;
        delete r.m_pPath;
    }
    f.h.world().m_qNavRequests.clear();
}

// A null result list makes a distance query. B to C and C to B count as the same question, so
// three calls queue one request; B to D is a new pair.
TEST(PathCache, DistanceQueriesAreNotQueuedTwice)
{
    cachedChain f;
    findCachedPath(f.h.world(), f.b, f.c, nullptr, nullptr, false);
    findCachedPath(f.h.world(), f.c, f.b, nullptr, nullptr, false);
    findCachedPath(f.h.world(), f.b, f.c, nullptr, nullptr, false);
    EXPECT_EQ(f.queued(), 1u);
    findCachedPath(f.h.world(), f.b, f.d, nullptr, nullptr, false);
    EXPECT_EQ(f.queued(), 2u);
    EXPECT_EQ(f.h.world().m_iPathRequests.load(), 2);
    for (NavRequest& r : f.h.world().m_qNavRequests) delete r.m_pPath;
    f.h.world().m_qNavRequests.clear();
}

TEST(PathCache, ShortPathsAreNotKept)
{
    cachedChain f;
    chunk_array<pathPoint> two;
    two.push(f.points[0]);
    two.push(f.points[1]);
    cachePath(f.h.world(), f.a, f.b, two, vec2(0, 0), vec2(100, 0), 100.0f);
    EXPECT_EQ(f.cached(), 1);
}

TEST(PathCache, InvalidationRules)
{
    struct {
        vec2 a, b;
        bool checkPoints;
        bool kept;
    } cases[] = {
        {{20, 40}, {30, 60}, true, true},    // inside the box, off every link
        {{20, 40}, {30, 60}, false, false},  // without the point check the box decides
        {{90, 40}, {110, 60}, true, false},  // across the link B-C
        {{100, 50}, {120, 60}, true, false}, // touching the link counts
        {{300, 300}, {400, 400}, false, true},
    };
    // Each case needs a fresh chain, since a dropped path would be missing for the next one.
    for (const auto& c : cases) {
        cachedChain f;
        invalidatePathsInRect(f.h.world(), c.a, c.b, c.checkPoints);
        EXPECT_EQ(f.cached(), c.kept ? 1 : 0) << c.a.x << "," << c.a.y;
    }
}

// Going from A over the first segment to D is about 50 + 5 + 50 = 105, well under the cached 300.
// The second comes to about 50 + 500 + 502, so the path stays.
TEST(PathCache, ShortcutsDropOnlyPathsTheyShorten)
{
    struct {
        vec2 a, b;
        bool kept;
    } cases[] = {
        {{0, 50}, {5, 50}, false},      // a bridge straight between the ends
        {{0, 50}, {500, 50}, true},     // one end too far for a gain
        {{-900, 0}, {-900, 100}, true}, // nowhere near
    };
    for (const auto& c : cases) {
        cachedChain f;
        invalidatePathsNearSegment(f.h.world(), c.a, c.b);
        EXPECT_EQ(f.cached(), c.kept ? 1 : 0);
    }
}

TEST(PathCache, DeletedNodeTakesItsPathsAlong)
{
    cachedChain f;
    // This second path reuses points that pass through D's position but runs from B to C, so it
    // must survive: the end nodes decide, not the points.
    cachePath(f.h.world(), f.b, f.c, f.points, vec2(0, 0), vec2(100, 100), 300.0f);
    ASSERT_EQ(f.cached(), 2);
    handleNodeDeleteRequest(f.h.world(), f.d);
    ASSERT_EQ(f.cached(), 1);
    EXPECT_EQ(f.h.world().m_aPathCache[7][0]->pFrom, f.b);
}

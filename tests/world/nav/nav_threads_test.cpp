#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/random.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_thread.h"
#include "world/nav/path_cache.h"
#include "world/nav/path_search.h"
#include "world/nav/unreachable_pairs.h"

namespace {

// A grid of linked nodes 100 units apart.
std::vector<NavNode*> grid(headlessMapView& h, int side)
{
    std::vector<NavNode*> nodes;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            nodes.push_back(h.addNode(vec3(x * 100.0f, 0, z * 100.0f)));
            nodes.back()->iChunk = x / 4; // found paths go to the cache
        }
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            if (x + 1 < side) linkNavNodes(nodes[z * side + x], nodes[z * side + x + 1]);
            if (z + 1 < side) linkNavNodes(nodes[z * side + x], nodes[(z + 1) * side + x]);
        }
    return nodes;
}

void post(uiMapView& w, NavRequest r)
{
    std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    w.m_qNavRequests.push_back(std::move(r));
}

void postPath(uiMapView& w, NavNode* from, NavNode* to, chunk_array<pathPoint>* out, const vec3& start = vec3())
{
    auto* p = new PathRequest;
    p->m_pStart = from;
    p->m_vStart = start;
    p->m_pTarget = to;
    p->m_pResult = out;
    w.m_iPathRequests.fetch_add(1);
    NavRequest r;
    r.m_pPath = p;
    post(w, std::move(r));
}

// What a tick does first: the threads finish what they were asked and the
// answers are handed over; then the threads go on.
bool navQueueDrained(uiMapView& w)
{
    w.takePathAnswers();
    releaseNavThreads(w);
    std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    return w.m_qNavRequests.empty() && w.m_iPathRequests.load() == 0;
}

bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace

// Many path requests amid graph changes, with the largest worker count, over
// repeated starts and stops of the threads.
TEST(NavThreads, RequestsAmidGraphChangesAllComplete)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_fnProcessorCount = [] { return 64; };
        installNavThreads(w);
        std::vector<NavNode*> nodes = grid(h, 8);
        w.init();
        ASSERT_EQ(w.m_iThreadCount, 16);
        seedGameRandom(99 + cycle);
        std::vector<std::unique_ptr<chunk_array<pathPoint>>> results;
        std::vector<std::pair<NavNode*, NavNode*>> asked;
        for (int i = 0; i < 1500; ++i) {
            NavNode* a = nodes[randomInt(0, 63)];
            NavNode* b = nodes[randomInt(0, 63)];
            // Null destinations are distance queries: the worker uses its own list.
            chunk_array<pathPoint>* out = nullptr;
            if (i % 3 != 0) {
                results.push_back(std::make_unique<chunk_array<pathPoint>>());
                out = results.back().get();
                asked.push_back({a, b});
            }
            // Some go through the cache, read while workers fill it.
            if (i % 3 == 1)
                findCachedPath(w, a, b, out, nullptr, false);
            else
                postPath(w, a, b, out);
            if (i % 50 == 0) {
                NavRequest r;
                r.m_pInterconnect = std::make_unique<interconnectRequest>(interconnectRequest{a, b, true});
                post(w, std::move(r));
                NavRequest add;
                add.m_pNodeAdd = std::make_unique<nodeAddRequest>(
                    nodeAddRequest{new NavNode(vec3(randomFloat(0, 700), 0, randomFloat(0, 700))), true, true});
                NavNode* added = add.m_pNodeAdd->m_pNode;
                post(w, std::move(add));
                NavRequest del;
                del.m_pNodeDelete = added;
                post(w, std::move(del));
                // A short wall across one grid link, then gone again.
                auto* wall = new NavWall(vec3(50, 0, -10), vec3(50, 0, 10));
                NavRequest wallAdd;
                wallAdd.m_pWallAdd = std::make_unique<wallAddRequest>(wallAddRequest{wall, true});
                post(w, std::move(wallAdd));
                NavRequest wallsDelete;
                wallsDelete.m_pWallsDelete = std::make_unique<chunk_array<NavWall*>>(chunk_array<NavWall*>{wall});
                post(w, std::move(wallsDelete));
            }
        }
        EXPECT_TRUE(waitFor([&] { return navQueueDrained(w); }));
        bool cached = false;
        for (const auto& list : w.m_aPathCache) cached |= !list.isEmpty();
        EXPECT_TRUE(cached) << "workers keep the routes they find";
        // The grid stays connected, so every distinct pair got a route.
        for (size_t i = 0; i < results.size(); ++i) {
            const chunk_array<pathPoint>& path = *results[i];
            if (asked[i].first == asked[i].second) {
                EXPECT_TRUE(path.isEmpty());
                continue;
            }
            ASSERT_GE(path.size(), 2);
            EXPECT_EQ(path[0].m_vPos.x, asked[i].first->vPos.x);
            EXPECT_EQ(path.last().m_vPos.z, asked[i].second->vPos.z);
        }
    }
    EXPECT_FALSE(gbThreadsRunning.load());
}

TEST(NavThreads, StartBetweenNodesUsesTheTemporaryNodeAndUnlinksIt)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 2; };
    installNavThreads(w);
    std::vector<NavNode*> nodes = grid(h, 4);
    w.init();
    chunk_array<pathPoint> out, none;
    postPath(w, nullptr, nodes[15], &out, vec3(10, 0, 10));
    postPath(w, nodes[0], nullptr, &none); // no target: released at once
    ASSERT_TRUE(waitFor([&] { return navQueueDrained(w); }));
    ASSERT_GE(out.size(), 2);
    EXPECT_EQ(out[0].m_vPos, vec3(10, 0, 10));
    EXPECT_EQ(out.last().m_vPos, nodes[15]->vPos);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(temporaryStartNodeUses(), 1);
    // No node keeps a link to the temporary node once the path is made.
    for (NavNode* n : nodes)
        for (NavNode* m : n->aNeighbours) EXPECT_TRUE(std::find(nodes.begin(), nodes.end(), m) != nodes.end());
}

// A walker standing on a node when it is removed asks for a path from it and
// steps off before the threads get to the queue: the delete queued ahead of
// the question must wait for it, and the question is answered from where the
// node stood.
TEST(NavThreads, ARemovedNodeOutlivesAQuestionPostedAfterItsDelete)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 4; };
    installNavThreads(w);
    std::vector<NavNode*> nodes = grid(h, 4);
    NavNode* door = nodes[5];
    const vec3 doorPos = door->vPos;
    door->addRef(); // the walker on it
    removeNavNode(door);
    chunk_array<pathPoint> out;
    findCachedPath(w, door, nodes[15], &out, nullptr, false);
    door->release(); // he steps off
    w.init();
    ASSERT_TRUE(waitFor([&] { return navQueueDrained(w); }));
    ASSERT_GE(out.size(), 2);
    EXPECT_EQ(out[0].m_vPos, doorPos);
    EXPECT_EQ(out.last().m_vPos, nodes[15]->vPos);
    EXPECT_FALSE(w.m_aNodes.contains(door)) << "the delete went through once the question was answered";
}

// Nodes come and go while workers search to and from them; each delete
// waits for every question naming its node, on whichever thread it is.
TEST(NavThreads, NodesRemovedWhileSearchedAreFreedOnlyAfterTheirSearches)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 8; };
    installNavThreads(w);
    std::vector<NavNode*> nodes = grid(h, 6);
    w.init();
    seedGameRandom(7);
    std::vector<std::unique_ptr<chunk_array<pathPoint>>> results;
    for (int i = 0; i < 300; ++i) {
        auto* node = new NavNode(vec3(randomFloat(0, 500), 0, randomFloat(0, 500)));
        NavRequest add;
        add.m_pNodeAdd = std::make_unique<nodeAddRequest>(nodeAddRequest{node, true, true});
        post(w, std::move(add));
        for (int k = 0; k < 4; ++k) {
            results.push_back(std::make_unique<chunk_array<pathPoint>>());
            NavNode* other = nodes[static_cast<size_t>(randomInt(0, 35))];
            if (k % 2 == 0)
                findCachedPath(w, other, node, results.back().get(), nullptr, false);
            else
                findCachedPath(w, node, other, results.back().get(), nullptr, false);
        }
        removeNavNode(node);
        // Now and then the threads catch up, so questions meet deletes both
        // in the queue and in the workers' hands.
        if (i % 20 == 0) waitFor([&] { return navQueueDrained(w); });
    }
    ASSERT_TRUE(waitFor([&] { return navQueueDrained(w); }));
    for (NavNode* node : w.m_aNodes) EXPECT_FALSE(node->isDeleted()) << "every removed node was freed in the end";
    for (NavNode* node : nodes) EXPECT_FALSE(node->isReferenced());
}

namespace {

// What a path answer carried when it was handed over.
struct handedAnswer {
    bool searched;
    float length;
    vec2 boxMin, boxMax;
    int points;
    bool operator==(const handedAnswer&) const = default;
};

struct unreachableCase {
    const char* change;
    bool wallBetween; // the clusters start cut apart by a wall
    std::function<void(uiMapView&, NavNode* a1, NavNode* b0, NavWall* wall)> post;
};

} // namespace

// Two clusters with no way between them: the questions across are searched
// once and then answered from memory, the same answer, until a change to
// the graph makes a way, which the next questions find.
TEST(NavThreads, QuestionsWithNoWayAreAnsweredFromMemoryUntilTheGraphChanges)
{
    const unreachableCase cases[] = {
        {"a link across", false,
         [](uiMapView& w, NavNode* a1, NavNode* b0, NavWall*) {
             NavRequest r;
             r.m_pInterconnect = std::make_unique<interconnectRequest>(interconnectRequest{a1, b0, false});
             post(w, std::move(r));
         }},
        {"a node between", false,
         [](uiMapView& w, NavNode*, NavNode*, NavWall*) {
             NavRequest r;
             r.m_pNodeAdd = std::make_unique<nodeAddRequest>(nodeAddRequest{new NavNode(vec3(250, 0, 0)), true, true});
             post(w, std::move(r));
         }},
        {"the wall gone", true,
         [](uiMapView& w, NavNode*, NavNode*, NavWall* wall) {
             NavRequest r;
             r.m_pWallsDelete = std::make_unique<chunk_array<NavWall*>>(chunk_array<NavWall*>{wall});
             post(w, std::move(r));
         }},
    };
    for (const unreachableCase& c : cases) {
        SCOPED_TRACE(c.change);
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_fnProcessorCount = [] { return 4; };
        installNavThreads(w);
        NavNode* a0 = h.addNode(vec3(0, 0, 0));
        NavNode* a1 = h.addNode(vec3(100, 0, 0));
        NavNode* b0 = h.addNode(vec3(400, 0, 0));
        NavNode* b1 = h.addNode(vec3(500, 0, 0));
        linkNavNodes(a0, a1);
        linkNavNodes(b0, b1);
        NavWall* wall = c.wallBetween ? h.addWall(vec3(250, 0, -50), vec3(250, 0, 50)) : nullptr;
        std::vector<handedAnswer> handed;
        w.m_fnPathAnswerHook = [&](const PathRequest& r, const chunk_array<pathPoint>& answer) {
            handed.push_back({r.m_bSearched, r.m_flLength, r.m_vBoxMin, r.m_vBoxMax, answer.size()});
        };
        w.init();
        const std::pair<NavNode*, NavNode*> pairs[] = {{a0, b1}, {b0, a1}};
        chunk_array<pathPoint> out[2];
        const auto ask = [&] {
            handed.clear();
            for (int i = 0; i < 2; ++i) postPath(w, pairs[i].first, pairs[i].second, &out[i]);
            ASSERT_TRUE(waitFor([&] { return navQueueDrained(w); }));
            ASSERT_EQ(handed.size(), 2u);
        };

        const int64_t expansions = pathSearchExpansions();
        ask();
        const std::vector<handedAnswer> searched = handed;
        EXPECT_GT(pathSearchExpansions(), expansions);
        for (const handedAnswer& a : searched) {
            EXPECT_EQ(a.points, 0);
            EXPECT_EQ(a.length, NAV_UNREACHED);
        }

        const int64_t recalls = unreachableRecalls();
        const int64_t walked = pathSearchExpansions();
        for (int round = 0; round < 2; ++round) {
            ask();
            EXPECT_EQ(handed, searched) << "an answer from memory is the one the search gave";
        }
        EXPECT_EQ(unreachableRecalls(), recalls + 4);
        EXPECT_EQ(pathSearchExpansions(), walked) << "no search walked the graph again";

        c.post(w, a1, b0, wall);
        ask();
        for (int i = 0; i < 2; ++i) {
            ASSERT_GE(out[i].size(), 2) << "pair " << i;
            EXPECT_EQ(out[i][0].m_vPos, pairs[i].first->vPos);
            EXPECT_EQ(out[i].last().m_vPos, pairs[i].second->vPos);
        }
        w.m_fnPathAnswerHook = nullptr;
    }
}

// The navigation thread, slow as on a busy machine, has not yet applied the
// node asked for just before the main thread turns to the graph itself. The
// main thread's own node still takes its place after the asked one, and its
// island read still finds it: where a node stands in the list, and what a
// read answers, follow from the order things were asked in, never from how
// far the thread had got.
TEST(NavThreads, TheMainThreadsTurnAtTheGraphComesAfterWhatWasAskedBefore)
{
    struct turnCase {
        const char* name;
        std::function<void(uiMapView&, NavNode* asked)> check;
    };
    const turnCase cases[] = {
        {"a node of its own",
         [](uiMapView& w, NavNode* asked) {
             NavNode* own = w.createNavNode(vec3(300, 0, 0), true);
             ASSERT_TRUE(w.m_aNodes.contains(asked));
             EXPECT_LT(w.m_aNodes.indexOf(asked), w.m_aNodes.indexOf(own));
         }},
        {"an island read",
         [](uiMapView& w, NavNode* asked) { EXPECT_EQ(w.getLandIslandAt(asked->vPos, true), asked->iIsland); }},
    };
    for (const turnCase& c : cases) {
        SCOPED_TRACE(c.name);
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_fnProcessorCount = [] { return 2; };
        installNavThreads(w);
        w.m_fnBeforeGraphChange = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
        w.init();
        auto* asked = new NavNode(vec3(200, 0, 0));
        asked->iIsland = 7;
        NavRequest add;
        add.m_pNodeAdd = std::make_unique<nodeAddRequest>(nodeAddRequest{asked, false, true});
        post(w, std::move(add));
        c.check(w, asked);
        w.m_fnBeforeGraphChange = nullptr;
    }
}

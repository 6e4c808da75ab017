#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <vector>

#include "core/random.h"
#include "core/tables.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/path_search.h"

namespace {

float flatDistance(const NavNode* a, const NavNode* b)
{
    return std::hypot(a->vPos.x - b->vPos.x, a->vPos.z - b->vPos.z);
}

// Plain Dijkstra over the same links, written independently of the game's
// search: from `target`, a node reaches each node it lists as neighbour.
std::map<NavNode*, double> referenceDistances(const std::vector<NavNode*>& nodes, NavNode* target)
{
    std::map<NavNode*, double> dist;
    for (NavNode* n : nodes) dist[n] = INFINITY;
    dist[target] = 0.0;
    using item = std::pair<double, NavNode*>;
    std::priority_queue<item, std::vector<item>, std::greater<item>> open;
    open.push({0.0, target});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        if (d > dist[n]) continue;
        for (NavNode* m : n->aNeighbours) {
            const double nd = d + flatDistance(n, m);
            if (nd < dist[m]) {
                dist[m] = nd;
                open.push({nd, m});
            }
        }
    }
    return dist;
}

// A seeded graph of scattered nodes: mostly two-way links between near
// nodes, some one-way ones, and a cluster nobody links to.
std::vector<NavNode*> randomGraph(headlessMapView& h, uint32_t seed, int count)
{
    seedGameRandom(seed);
    std::vector<NavNode*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(h.addNode(vec3(randomFloat(0, 1000), randomFloat(-5, 5), randomFloat(0, 1000))));
    for (int i = 0; i < 6; ++i) nodes.push_back(h.addNode(vec3(randomFloat(3000, 3100), 0, randomFloat(3000, 3100))));
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (flatDistance(nodes[i], nodes[j]) > 180.0f) continue;
            if (randomChance(4))
                nodes[i]->aNeighbours.push(nodes[j]); // one way
            else
                linkNavNodes(nodes[i], nodes[j]);
        }
    }
    for (int i = count; i + 1 < static_cast<int>(nodes.size()); ++i) linkNavNodes(nodes[i], nodes[i + 1]);
    return nodes;
}

} // namespace

TEST(PathSearch, RandomGraphsGiveShortestPathsAlongLinks)
{
    int found = 0, unreachable = 0;
    for (uint32_t seed : {1u, 7u, 42u, 1234u}) {
        headlessMapView h;
        std::vector<NavNode*> nodes = randomGraph(h, seed, 120);
        for (int q = 0; q < 40; ++q) {
            NavNode* start = nodes[randomInt(0, static_cast<int>(nodes.size()) - 1)];
            NavNode* target = nodes[randomInt(0, static_cast<int>(nodes.size()) - 1)];
            if (start == target || start->canLinkTo(target, true)) continue;
            const double expected = referenceDistances(nodes, target)[start];
            vec2 boxMin, boxMax;
            float length = -1.0f;
            giDebugLineCount = 0;
            chunk_array<pathPoint> path = findPathAStar(start, target, 0.0f, boxMin, boxMax, length, 3);
            if (std::isinf(expected)) {
                ++unreachable;
                EXPECT_TRUE(path.isEmpty());
                EXPECT_EQ(length, NAV_UNREACHED);
                ASSERT_EQ(giDebugLineCount, 1);
                EXPECT_EQ(gaDebugLines[0].a, start->vPos);
                continue;
            }
            ++found;
            ASSERT_GE(path.size(), 2);
            EXPECT_NEAR(length, expected, 1e-3 * expected);
            EXPECT_EQ(path[0].m_vPos, start->vPos);
            EXPECT_EQ(path.last().m_vPos, target->vPos);
            EXPECT_EQ(giDebugLineCount, 0);
            // Walk the points back to nodes and check each step is a link
            // and the steps add up to the length and stay in the box.
            double walked = 0.0;
            NavNode* prev = start;
            for (int i = 1; i < path.size(); ++i) {
                NavNode* next = nullptr;
                for (NavNode* n : nodes)
                    if (n->vPos == path[i].m_vPos && n->aNeighbours.contains(prev)) next = n;
                ASSERT_NE(next, nullptr) << "step " << i << " follows no link";
                walked += flatDistance(prev, next);
                prev = next;
            }
            EXPECT_NEAR(walked, length, 1e-3 * walked);
            for (const pathPoint& p : path) {
                EXPECT_GE(p.m_vPos.x, boxMin.x);
                EXPECT_GE(p.m_vPos.z, boxMin.y);
                EXPECT_LE(p.m_vPos.x, boxMax.x);
                EXPECT_LE(p.m_vPos.z, boxMax.y);
            }
            bool touchesMin = false, touchesMax = false;
            for (const pathPoint& p : path) {
                touchesMin |= p.m_vPos.x == boxMin.x;
                touchesMax |= p.m_vPos.z == boxMax.y;
            }
            EXPECT_TRUE(touchesMin && touchesMax);
        }
    }
    // The seeds must exercise both outcomes, or the test proves little.
    EXPECT_GT(found, 50);
    EXPECT_GT(unreachable, 5);
}

TEST(PathSearch, TrivialRequestsLeaveOutputsAlone)
{
    headlessMapView h;
    NavNode* a = h.addNode(vec3(10, 5, 20));
    NavNode* b = h.addNode(vec3(40, 7, 60));
    linkNavNodes(a, b);
    struct {
        NavNode* start;
        NavNode* target;
        int points;
    } cases[] = {{a, a, 0}, {nullptr, b, 0}, {a, nullptr, 0}, {a, b, 2}};
    for (const auto& c : cases) {
        vec2 boxMin(1, 2), boxMax(3, 4);
        float length = -1.0f;
        chunk_array<pathPoint> path = findPathAStar(c.start, c.target, 0.0f, boxMin, boxMax, length, 1);
        ASSERT_EQ(path.size(), c.points);
        EXPECT_EQ(length, -1.0f);
        EXPECT_EQ(boxMin, vec2(1, 2));
        EXPECT_EQ(boxMax, vec2(3, 4));
    }
    // A direct link gives the two ends on the ground plane.
    vec2 boxMin, boxMax;
    float length = 0;
    chunk_array<pathPoint> path = findPathAStar(a, b, 0.0f, boxMin, boxMax, length, 1);
    EXPECT_EQ(path[0].m_vPos, vec3(10, 0, 20));
    EXPECT_EQ(path[1].m_vPos, vec3(40, 0, 60));
}

// A search writes only its own slot's scratch and leaves it unreached again
// when it ends, so the next search of that slot starts clean.
TEST(PathSearch, SlotsKeepSeparateScratch)
{
    headlessMapView h;
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(100, 0, 0));
    NavNode* c = h.addNode(vec3(200, 0, 0));
    linkNavNodes(a, b);
    linkNavNodes(b, c);
    b->aCost[5] = 7.0f; // another slot's search half-way
    b->aParent[5] = c;
    vec2 boxMin, boxMax;
    float length = 0;
    EXPECT_EQ(findPathAStar(a, c, 0.0f, boxMin, boxMax, length, 2).size(), 3);
    EXPECT_FLOAT_EQ(length, 200.0f);
    EXPECT_EQ(findPathAStar(c, a, 0.0f, boxMin, boxMax, length, 2).size(), 3);
    EXPECT_EQ(b->aCost[5], 7.0f);
    EXPECT_EQ(b->aParent[5], c);
    b->aCost[5] = NAV_UNREACHED;
    b->aParent[5] = nullptr;
    for (NavNode* n : {a, b, c}) {
        EXPECT_EQ(n->aCost[2], NAV_UNREACHED);
        EXPECT_EQ(n->aParent[2], nullptr);
    }
}

// A wearing agent's route wears each link it walks, except links inside a
// building; searches from the temporary start node (slot 0) wear nothing.
TEST(PathSearch, RoutesOfWearingAgentsWearTheirLinks)
{
    struct {
        int slot;
        int worn;
    } cases[] = {{1, 2}, {0, 0}};
    for (const auto& c : cases) {
        headlessMapView h;
        testEntity building(testEntity::BUILDING);
        NavNode* a = h.addNode(vec3(0, 0, 0));
        NavNode* b = h.addNode(vec3(100, 0, 0));
        NavNode* d = h.addNode(vec3(200, 0, 0));
        NavNode* e = h.addNode(vec3(300, 0, 0));
        d->pBuilding = e->pBuilding = &building;
        linkNavNodes(a, b);
        linkNavNodes(b, d);
        linkNavNodes(d, e);
        vec2 boxMin, boxMax;
        float length = 0;
        ASSERT_EQ(findPathAStar(a, e, 3.0f, boxMin, boxMax, length, c.slot).size(), 4);
        EXPECT_EQ(h.world().m_iLinksCount, c.worn);
        if (c.worn) {
            EXPECT_DOUBLE_EQ(h.world().m_aLinks[0].wear, 0.03);
        }
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "core/random.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/terrain_nodes.h"

namespace {
enum { A, B, C, D };
constexpr float W = -1.0f, Y = 1.0f, Z = 0.0f; // wet, dry, exactly zero
} // namespace

// Corner heights a, b, c, d of one cell and the segment it adds.
TEST(TerrainNodes, ShoreRuleOfACell)
{
    struct {
        float h[4];
        int from, to;
    } cases[] = {
        {{Y, Y, Y, Y}, -1, -1}, {{W, W, W, W}, -1, -1}, // all dry, all wet
        {{W, W, Y, Y}, B, A},   {{Y, W, W, Y}, C, B},   // edges
        {{Y, Y, W, W}, D, C},   {{W, Y, Y, W}, A, D},   {{Y, W, W, W}, D, B},
        {{W, Y, W, W}, A, C},                                                   // three wet: the diagonal
        {{W, W, Y, W}, B, D},   {{W, W, W, Y}, C, A},   {{W, Y, Y, Y}, -1, -1}, // one wet corner
        {{W, Y, W, Y}, -1, -1}, {{Y, W, Y, W}, -1, -1},                         // wet corners facing diagonally
        {{Z, W, W, W}, D, B},                                                   // zero is neither: not rule 2
        {{Z, W, Y, Y}, -1, -1},
    };
    for (const auto& c : cases) {
        const shoreSegment s = shoreSegmentOfCell(c.h);
        EXPECT_EQ(s.from, c.from) << c.h[0] << " " << c.h[1] << " " << c.h[2] << " " << c.h[3];
        EXPECT_EQ(s.to, c.to);
    }
}

// Duplicates (either way round) count once; segments chain at ends closer
// than 1 on the ground; polylines meeting exactly merge, here into one ring.
TEST(TerrainNodes, SegmentsChainAndMergeIntoPolylines)
{
    const vec3 p0(0, -1, 0), p1(10, -1, 0), p2(10, -1, 10), p3(0, -1, 10);
    chunk_array<vec3> ends;
    for (const vec3& p : {p0, p1, p1, p0, p2, p3, p1, p2, p3, p0}) ends.push(p);
    chunk_array<chunk_array<vec3>> lines = chainShoreSegments(ends);
    ASSERT_EQ(lines.size(), 1);
    const chunk_array<vec3>& ring = lines[0];
    ASSERT_EQ(ring.size(), 5);
    EXPECT_EQ(ring[0], ring[4]) << "closed";
    std::set<std::tuple<float, float>> corners;
    for (const vec3& p : ring) corners.insert({p.x, p.z});
    EXPECT_EQ(corners.size(), 4u);

    // Near-equal ends chain; separate pieces stay apart.
    chunk_array<vec3> apart;
    for (const vec3& p :
         {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10.5f, 0, 0), vec3(20, 0, 0), vec3(100, 0, 0), vec3(110, 0, 0)})
        apart.push(p);
    lines = chainShoreSegments(apart);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 3);
    EXPECT_EQ(lines[1].size(), 2);
}

TEST(TerrainNodes, ScatterKeepsItsDistanceAndBoundsAndRepeatsWithItsSeed)
{
    poissonDiscSet set;
    seedGameRandom(7);
    poissonDiscSample(&set, 1000, 600, 50.0f, 30);
    ASSERT_GT(set.points.size(), 60);
    const float limitX = static_cast<float>(set.cols * set.cellSize);
    const float limitY = static_cast<float>(set.rows * set.cellSize);
    for (int i = 0; i < set.points.size(); ++i) {
        const vec2& p = set.points[i];
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= 1000 && p.y <= 600);
        if (i > 0) {
            EXPECT_TRUE(p.x <= limitX && p.y <= limitY);
        }
        for (int j = 0; j < i; ++j) ASSERT_GE((p - set.points[j]).length(), 50.0f) << i << " " << j;
    }
    poissonDiscSet again;
    seedGameRandom(7);
    poissonDiscSample(&again, 1000, 600, 50.0f, 30);
    ASSERT_EQ(again.points.size(), set.points.size());
    for (int i = 0; i < set.points.size(); ++i) EXPECT_EQ(again.points[i], set.points[i]);

    poissonDiscSet none;
    poissonDiscSample(&none, 1000, 600, 0.5f, 30);
    EXPECT_EQ(none.points.size(), 0);
    poissonDiscSample(&none, 2000000000, 2000000000, 2.0f, 30);
    EXPECT_EQ(none.points.size(), 0) << "a grid that would not fit is refused";
}

namespace {

// Dry land at height 30 with a round lake of radius 1500 around (1000, 0)
// and a round island of radius 500 in its middle.
constexpr float LAKE = 1500.0f, ISLAND = 500.0f;
float distanceFromMiddle(float x, float z) { return std::hypot(x - 1000.0f, z); }
float lakeLevel(float x, float z)
{
    const float r = distanceFromMiddle(x, z);
    return r < LAKE && r > ISLAND ? -20.0f : 30.0f;
}

struct graphShape {
    std::vector<std::tuple<float, float, float, bool, int, int>> nodes; // x, y, z, water, island, links
    bool operator==(const graphShape&) const = default;
};

graphShape shapeOf(uiMapView& w)
{
    graphShape s;
    for (NavNode* n : w.m_aNodes)
        s.nodes.emplace_back(n->vPos.x, n->vPos.y, n->vPos.z, n->bWater, n->iIsland, n->aNeighbours.size());
    return s;
}

// Each ring of walls closes on itself.
void expectClosedRing(const std::vector<NavWall*>& ring)
{
    ASSERT_GE(ring.size(), 6u);
    for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(ring[i]->p2, ring[(i + 1) % ring.size()]->p1);
}

} // namespace

// The lake gives two closed rings of shore walls. Water nodes stand out on the
// water from the bends of the island's shore (the lake's own shore bends
// toward the land, so it has none); land nodes stand on dry ground only; the
// mainland, the island and the water are three islands with no link between
// them; the four border walls close the square; the same seed gives the same
// graph.
TEST(TerrainNodes, LakeLevelGraph)
{
    graphShape first;
    for (int round = 0; round < 2; ++round) {
        headlessMapView h;
        h.buildGround(lakeLevel);
        uiMapView& w = h.world();
        for (NavNode* n : w.m_aNodes) delete n; // only the level's own nodes
        w.m_aNodes.clear();
        w.m_pLandEntryNode = w.m_pRiverEntryNode = nullptr;
        seedGameRandom(11);
        w.createTerrainNodes();

        std::vector<NavWall*> lakeShore, islandShore, border;
        for (NavWall* wall : w.m_aWalls) {
            if (!wall->bShore)
                border.push_back(wall);
            else
                (distanceFromMiddle(wall->p1.x, wall->p1.z) > 1000.0f ? lakeShore : islandShore).push_back(wall);
        }
        ASSERT_EQ(border.size(), 4u);
        for (NavWall* wall : border) {
            EXPECT_FLOAT_EQ(std::max(std::abs(wall->p1.x), std::abs(wall->p1.z)), 5000.0f);
            EXPECT_FLOAT_EQ(wall->p1.y, 35.0f);
        }
        expectClosedRing(lakeShore);
        expectClosedRing(islandShore);
        for (NavWall* wall : lakeShore) EXPECT_NEAR(distanceFromMiddle(wall->p1.x, wall->p1.z), LAKE, 40.0f);
        for (NavWall* wall : islandShore) EXPECT_NEAR(distanceFromMiddle(wall->p1.x, wall->p1.z), ISLAND, 40.0f);

        int waterNodes = 0, landNodes = 0;
        std::set<int> mainland, island, water;
        for (NavNode* n : w.m_aNodes) {
            EXPECT_TRUE(n->bTerrain);
            EXPECT_EQ(n->iChunk, w.getTerrainChunkIndex(n->vPos));
            const float r = distanceFromMiddle(n->vPos.x, n->vPos.z);
            if (n->bWater) {
                ++waterNodes;
                water.insert(n->iIsland);
                EXPECT_NEAR(r, ISLAND + 50.0f, 30.0f) << "off the island's bends";
                EXPECT_LE(n->vPos.y, 0.0f);
            } else {
                ++landNodes;
                (r > LAKE ? mainland : island).insert(n->iIsland);
                EXPECT_TRUE(r > LAKE - 20.0f || r < ISLAND + 20.0f);
                EXPECT_TRUE(n->vPos.y >= 5.0f && n->vPos.y <= 35.0f);
                EXPECT_TRUE(std::abs(n->vPos.x) <= 5000.0f && std::abs(n->vPos.z) <= 5000.0f);
            }
            for (NavNode* m : n->aNeighbours) EXPECT_EQ(m->bWater, n->bWater) << "no link crosses a shore";
        }
        EXPECT_EQ(waterNodes, static_cast<int>(islandShore.size()));
        EXPECT_GT(landNodes, 3000);
        ASSERT_EQ(mainland.size(), 1u);
        ASSERT_EQ(island.size(), 1u);
        ASSERT_EQ(water.size(), 1u);
        EXPECT_EQ((std::set<int>{*mainland.begin(), *island.begin(), *water.begin()}).size(), 3u);
        EXPECT_GE(*water.begin(), 0);
        if (round == 0) {
            first = shapeOf(w);
        } else {
            EXPECT_TRUE(shapeOf(w) == first);
        }
    }
}

TEST(TerrainNodes, DryLevelHasLandNodesAndBorderWallsOnly)
{
    headlessMapView h;
    h.buildGround([](float, float) { return 0.0f; });
    seedGameRandom(3);
    h.world().createTerrainNodes();
    ASSERT_EQ(h.world().m_aWalls.size(), 4);
    int land = 0;
    for (NavNode* n : h.world().m_aNodes) land += n->bTerrain && !n->bWater;
    EXPECT_GT(land, 3000);
    EXPECT_FLOAT_EQ(h.world().m_aNodes.last()->vPos.y, 5.0f) << "height 0 is land";
}

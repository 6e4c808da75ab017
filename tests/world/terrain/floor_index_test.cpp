/*
 * Checks the height query with buildings, getTerrainHeight(p, true), against a plain walk through
 * the building list: the index behind it may skip buildings but must not change an answer.
 * flatLevel gives each test a world with level ground at 5 and adds floors of known size and
 * height. One test compares answers over many points, the next changes the list and looks for
 * stale answers, and the last counts calls to see which buildings were asked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "buildings/building.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/terrain_grid.h"

namespace {

// Marks a point without a floor. It is compared with ==, so a floor has to return exactly this
// value, not just something very low.
constexpr float NO_FLOOR = -1e9f;

// A floor over a square, stated as the building's floor bounds or not.
class squareFloor : public ent::building {
public:
    squareFloor(vec2 lo, vec2 hi, float height, bool pit, bool statesBounds)
        : m_vLo(lo), m_vHi(hi), m_flHeight(height), m_bPit(pit), m_bStatesBounds(statesBounds)
    {
    }
    float getFloorHeight(const vec3& p) override
    {
        // Both ends count as inside, and the y of each corner holds z. A box with swapped corners,
        // such as 500 to 400, contains no point.
        const bool over = p.x >= m_vLo.x && p.x <= m_vHi.x && p.z >= m_vLo.y && p.z <= m_vHi.y;
        return over ? m_flHeight : NO_FLOOR;
    }
    bool getFloorBounds(vec2& lo, vec2& hi) override
    {
        lo = m_vLo;
        hi = m_vHi;
        return m_bStatesBounds;
    }
    bool isPit() const override { return m_bPit; }
    vec2 m_vLo, m_vHi;
    float m_flHeight;
    bool m_bPit, m_bStatesBounds;
};

// Every building asked in list order: the rule the index must keep.
float scanHeight(uiMapView& w, const vec3& p)
{
    float h = w.getTerrainHeight(p, false);
    for (ent::base* e : w.m_aBuildings) {
        if (e == w.m_pHover) continue;
        auto* b = static_cast<ent::building*>(e);
        const float f = b->getFloorHeight(p);
        // Must come before the pit check, or a pit with no floor at p would end the walk and add
        // -1e9 to the height.
        if (f == NO_FLOOR) continue;
        // At (50, 50) in the first test the ground of 5 rises to 20, then 40, and the pit of -8
        // makes it 32. Later floors no longer count.
        if (b->isPit()) return h + f;
        h = std::max(h, f);
    }
    return h;
}

struct flatLevel {
    headlessMapView hw;
    // Refers into hw, so it must stay declared after it: members are initialised in order of
    // declaration.
    uiMapView& w = hw.world();
    flatLevel()
    {
        w.m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
        for (int i = 0; i < terrain::VERTEX_COUNT; ++i) w.m_pTerrain[i].m_vPosition.y = 5.0f;
    }
    squareFloor* add(vec2 lo, vec2 hi, float height, bool pit = false, bool bounded = true)
    {
        return hw.spawn(new squareFloor(lo, hi, height, pit, bounded));
    }
};

TEST(FloorIndex, AnswersAsTheListOrderScan)
{
    flatLevel t;
    // Overlapping floors, pits above and below others in the list, a floor
    // without stated bounds, one across the map's edge and one empty box.
    t.add({-100, -100}, {100, 100}, 20.0f);
    t.add({50, 50}, {300, 300}, 40.0f);
    t.add({0, 0}, {60, 60}, -8.0f, true);
    t.add({-400, -50}, {-200, 50}, 30.0f, false, false);
    t.add({250, 250}, {260, 260}, 90.0f);
    t.add({-100, -100}, {-50, -50}, -3.0f, true);
    t.add({9900, -20}, {10400, 20}, 15.0f);
    t.add({-10500, -10500}, {-9950, -9950}, 12.0f);
    t.add({500, 500}, {400, 400}, 70.0f);
    t.add({-1000, -1000}, {1000, 1000}, 25.0f, false, false);
    ent::building* ghost = t.add({-20, -20}, {20, 20}, 500.0f);
    t.w.m_pHover = ghost;

    std::vector<vec3> points;
    // Steps of 12.5 are exact in a float, so the points run 73 each way and land right on bounds
    // such as 50, 100 and 300.
    for (float x = -450.0f; x <= 450.0f; x += 12.5f)
        for (float z = -450.0f; z <= 450.0f; z += 12.5f) points.emplace_back(x, 0.0f, z);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const vec3& p : {vec3(100, 0, 100), vec3(300, 0, 50), vec3(-200, 0, 0), vec3(10000, 0, 0), vec3(12000, 0, 0),
                          vec3(-10000, 0, -10000), vec3(-1e30f, 0, -1e30f), vec3(nan, 0, 0), vec3(450, 0, 450)})
        points.push_back(p);
    for (const vec3& p : points) {
        const float want = scanHeight(t.w, p);
        const float got = t.w.getTerrainHeight(p, true);
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            ASSERT_EQ(got, want) << p.x << ", " << p.z;
        }
    }
    // Nothing invalidates the index here, so the hovered building has to be left out at query
    // time, not when the index is built.
    t.w.m_pHover = nullptr;
    EXPECT_EQ(t.w.getTerrainHeight(vec3(-10, 0, -10), true), 500.0f) << "the ghost is asked once it is placed";
}

TEST(FloorIndex, FollowsTheBuildingList)
{
    flatLevel t;
    squareFloor* low = t.add({-50, -50}, {50, 50}, 20.0f);
    EXPECT_EQ(t.w.getTerrainHeight(vec3(0, 0, 0), true), 20.0f);

    t.add({-10, -10}, {10, 10}, 60.0f);
    EXPECT_EQ(t.w.getTerrainHeight(vec3(0, 0, 0), true), 60.0f) << "a new building counts after the merge";

    // The same count and block, another building: the world's own list
    // rebuilds tell the index; a hand-made change is told the same way.
    t.w.m_aBuildings[1] = low;
    t.w.m_floorIndex.invalidate();
    EXPECT_EQ(t.w.getTerrainHeight(vec3(0, 0, 0), true), 20.0f);

    low->m_bTrash = true;
    t.w.mergeNewEntities();
    t.w.removeTrash();
    // Slot 1 was overwritten with low above, so 60 can only come back if the list was built anew.
    EXPECT_EQ(t.w.getTerrainHeight(vec3(0, 0, 0), true), 60.0f) << "a freed building is never asked";
}

// A floor everywhere that counts the times it is asked.
class countingFloor : public ent::building {
public:
    // getFloorBounds is not overridden, so the base class decides where this building is asked.
    float getFloorHeight(const vec3&) override
    {
        ++m_iAsked;
        return 30.0f;
    }
    int m_iAsked = 0;
};

TEST(FloorIndex, BuildingsAreBoundedByTheirFootprintOnceItIsMade)
{
    flatLevel t;
    countingFloor* unmade = t.hw.spawn(new countingFloor);
    countingFloor* made = t.hw.spawn(new countingFloor);
    made->m_vFootprintMin = vec3(100, 0, 100);
    made->m_vFootprintMax = vec3(140, 0, 160);
    // The footprint was set by hand after spawning; the merge makes the index take it in.
    t.w.mergeNewEntities();
    EXPECT_EQ(t.w.getTerrainHeight(vec3(-500, 0, 0), true), 30.0f);
    EXPECT_EQ(unmade->m_iAsked, 1) << "no footprint yet: asked everywhere";
    EXPECT_EQ(made->m_iAsked, 0) << "not asked outside its footprint";
    EXPECT_EQ(t.w.getTerrainHeight(vec3(140, 0, 100), true), 30.0f);
    EXPECT_EQ(made->m_iAsked, 1) << "a point on the bound is inside";
}

} // namespace

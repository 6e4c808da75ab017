/*
 * Tests the terrain queries of the world: ground height within a grid cell, the effect of building
 * floors on it, and the lookup of terrain chunks by position. The ground tests fill the vertex
 * grid from a function of x and z and compare with an interpolation done here in double. The floor
 * tests hand the world buildings that count how often they are asked, so they can check the order
 * and the early stop as well as the height. The chunk tests fill the chunk list in a known order,
 * since the results are indexes into that list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "buildings/building.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/terrain_grid.h"

namespace {

using heightField = std::function<float(float x, float z)>;

// Serves for z as well, as the grid is square with the same origin on both axes.
float gridX(int i) { return terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i); }

void fillGrid(uiMapView& world, const heightField& field)
{
    world.m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    // x picks the row and z the place within it. Running past the end of a row therefore lands on
    // the first vertex of the next one without leaving the array.
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j)
            world.m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition =
                vec3(gridX(i), field(gridX(i), gridX(j)), gridX(j));
}

// The two triangles of a cell, split from its low corner to its high one,
// interpolated directly from the corner heights.
float expectedHeight(const heightField& field, float x, float z)
{
    const int i = static_cast<int>(std::floor((x + 10000.0) / terrain::CELL_SIZE));
    const int j = static_cast<int>(std::floor((z + 10000.0) / terrain::CELL_SIZE));
    // u and v are the position within the cell along x and z, from 0 at the low corner to 1 at the
    // high one.
    const double u = (x - gridX(i)) / terrain::CELL_SIZE;
    const double v = (z - gridX(j)) / terrain::CELL_SIZE;
    const double h00 = field(gridX(i), gridX(j)), h10 = field(gridX(i + 1), gridX(j));
    const double h01 = field(gridX(i), gridX(j + 1)), h11 = field(gridX(i + 1), gridX(j + 1));
    // This half holds the corner h10, the other one h01. With u = 0.75 and v = 0.25 the height is
    // h00 + 0.75 * (h10 - h00) + 0.25 * (h11 - h10). On the diagonal both formulas come to h00 + u
    // * (h11 - h00), so it does not matter which one takes u == v.
    if (v < u) return static_cast<float>(h00 + u * (h10 - h00) + v * (h11 - h10));
    return static_cast<float>(h00 + v * (h01 - h00) + u * (h11 - h01));
}

TEST(TerrainHeight, FollowsTheTwoTrianglesOfEachCell)
{
    headlessMapView hw;
    // Flat and sloping ground would look the same with the cells split along the other diagonal.
    // The saddle and the ridges are bent within a cell and tell the two splits apart.
    const struct {
        const char* name;
        heightField field;
    } grounds[] = {
        {"flat", [](float, float) { return 42.0f; }},
        {"slope", [](float x, float z) { return 0.01f * x - 0.02f * z + 30.0f; }},
        {"saddle", [](float x, float z) { return 1e-5f * x * z; }},
        {"ridges", [](float x, float z) { return 40.0f * std::sin(x * 0.013f) + 25.0f * std::cos(z * 0.021f); }},
    };
    const vec3 points[] = {{0.0f, 0, 0.0f},
                           {123.4f, 0, -567.8f},
                           {-9990.0f, 0, -9990.0f},
                           {4321.0f, 0, 1234.5f},
                           {-5000.3f, 0, 7000.9f},
                           // on a cell's diagonal, where both triangles meet
                           {gridX(600) + 7.0f, 0, gridX(300) + 7.0f},
                           {gridX(512) + 12.5f, 0, gridX(512) + 12.5f}};
    for (const auto& g : grounds) {
        fillGrid(hw.world(), g.field);
        for (const vec3& p : points) {
            // The height comes from a float plane crossing 1200 units tall.
            const float want = expectedHeight(g.field, p.x, p.z);
            EXPECT_NEAR(hw.world().getTerrainHeight(p, false), want, 2e-3f + 2e-5f * std::fabs(want))
                << g.name << " at " << p.x << ", " << p.z;
        }
    }
}

TEST(TerrainHeight, IsZeroOffTheGridAndInTheLastRows)
{
    headlessMapView hw;
    EXPECT_EQ(hw.world().getTerrainHeight(vec3(10.0f, 0, 10.0f), false), 0.0f) << "a level without ground";

    // Ground at 50 everywhere makes a 0 below mean that the point was turned away.
    fillGrid(hw.world(), [](float, float) { return 50.0f; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Huge, infinite and NaN coordinates have no valid int index, so they need to be caught before
    // any conversion.
    const struct {
        float x, z;
        // clang-format off
    } outside[] = {
        {-10000.5f, 0.0f}, {0.0f, -10001.0f}, {1e30f, 0.0f}, {0.0f, -1e30f},
        // clang-format on
        {0.0f, 10005.0f},             // past the last column: must not read the next row's first vertex
        {gridX(1022) + 1.0f, 500.0f}, // the cell's far corner reaches past the first 1024 rows
        {nan, 0.0f},
        {0.0f, nan},
        {inf, 0.0f},
        {0.0f, -inf},
    };
    for (const auto& p : outside)
        EXPECT_EQ(hw.world().getTerrainHeight(vec3(p.x, 0, p.z), false), 0.0f) << p.x << ", " << p.z;
    // The cell in row 1021 is the last one along x that still answers; one row further gives 0.
    EXPECT_FLOAT_EQ(hw.world().getTerrainHeight(vec3(gridX(1021) + 1.0f, 0, 9000.0f), false), 50.0f);
}

// A building whose floor covers every point at one height; it counts the
// times it is asked.
class floorBuilding : public ent::building {
public:
    floorBuilding(float floor, bool pit = false) : m_flFloor(floor), m_bPit(pit) {}
    float getFloorHeight(const vec3&) override
    {
        ++m_iAsked;
        return m_flFloor;
    }
    bool isPit() const override { return m_bPit; }
    float m_flFloor;
    bool m_bPit;
    int m_iAsked = 0;
};

// The buildings are plain members and not heap objects, and the world only borrows them through
// its list.
struct floorTown {
    headlessMapView hw;
    floorBuilding low{20.0f}, high{80.0f}, none{-1e9f}, pit{-15.0f, true}, emptyPit{-1e9f, true}, ghost{500.0f};

    floorTown()
    {
        fillGrid(hw.world(), [](float, float) { return 10.0f; });
    }
    // The buildings are destroyed before hw, which is declared first, so the list is emptied while
    // its pointers are still good.
    ~floorTown() { hw.world().m_aBuildings.clear(); }
    void place(std::initializer_list<floorBuilding*> list)
    {
        hw.world().m_aBuildings.clear();
        for (floorBuilding* b : list) hw.world().m_aBuildings.push(b);
        // The list was changed by hand, which the index does not notice by itself.
        hw.world().m_floorIndex.invalidate();
    }
    float height(bool withBuildings) { return hw.world().getTerrainHeight(vec3(100.0f, 0, 100.0f), withBuildings); }
};

TEST(TerrainHeight, FloorsOfBuildingsRaiseTheGroundAndAPitAnswersAtOnce)
{
    floorTown t;
    // The ground of 10 rises to 20 and then to 80. The other two return the no-floor value, and
    // the empty pit must not end the walk.
    t.place({&t.low, &t.high, &t.none, &t.emptyPit});
    EXPECT_FLOAT_EQ(t.height(false), 10.0f);
    EXPECT_EQ(t.low.m_iAsked + t.high.m_iAsked, 0) << "buildings asked without being wanted";
    EXPECT_FLOAT_EQ(t.height(true), 80.0f) << "the highest floor wins; no floor and an empty pit change nothing";

    // A pit's floor is relative to the height so far, even below an earlier higher floor.
    t.place({&t.high, &t.pit, &t.low});
    EXPECT_FLOAT_EQ(t.height(true), 80.0f - 15.0f);
    // The single call is left over from the query before; this one stopped at the pit.
    EXPECT_EQ(t.low.m_iAsked, 1) << "buildings after the pit are not asked";

    t.hw.world().m_pHover = &t.ghost;
    t.place({&t.ghost, &t.low});
    EXPECT_FLOAT_EQ(t.height(true), 20.0f);
    EXPECT_EQ(t.ghost.m_iAsked, 0) << "the placement ghost is never asked";
    // The ghost is a member of t, so the world must not keep pointing at it when t goes.
    t.hw.world().m_pHover = nullptr;
}

TEST(TerrainChunks, FoundByCellNotByPlaceInTheList)
{
    headlessMapView hw;
    uiMapView& w = hw.world();
    EXPECT_EQ(w.getTerrainChunkIndex(vec3()), -1) << "no chunks yet";

    // Every chunk of the map, listed from the last cell backwards, plus a duplicate.
    for (int cx = terrain::CHUNKS_PER_SIDE - 1; cx >= 0; --cx)
        for (int cz = terrain::CHUNKS_PER_SIDE - 1; cz >= 0; --cz) w.m_aChunks.push(terrainChunk{cx, cz});
    w.m_aChunks.push(terrainChunk{0, 0});
    const auto cellOf = [&](const vec3& p) {
        // A failed lookup is turned into cell (-1, -1), as -1 must not be used as an index.
        const int n = w.getTerrainChunkIndex(p);
        return n < 0 ? ivec2{-1, -1} : ivec2{w.m_aChunks[n].m_iCellX, w.m_aChunks[n].m_iCellZ};
    };
    EXPECT_EQ(cellOf(vec3(-10000.0f, 0, -10000.0f)), (ivec2{0, 0}));
    EXPECT_EQ(w.getTerrainChunkIndex(vec3(-10000.0f, 0, -10000.0f)), 1023) << "the first match in the list";
    EXPECT_EQ(cellOf(vec3(9999.0f, 0, 9999.0f)), (ivec2{31, 31}));
    // x = -9375 is exactly one chunk of 625 from the map's edge and already belongs to cell 1. For
    // z, 10624.9 / 625 is just under 17, which gives 16.
    EXPECT_EQ(cellOf(vec3(-9375.0f, 0, 624.9f)), (ivec2{1, 16}));
    for (const vec3& off : {vec3(-10000.5f, 0, 0), vec3(0, 0, 10000.0f), vec3(std::nanf(""), 0, 0), vec3(0, 0, 1e30f)})
        EXPECT_EQ(w.getTerrainChunkIndex(off), -1) << off.x << ", " << off.z;
}

TEST(TerrainChunks, NeighboursAtTheMapsCornersAndInside)
{
    headlessMapView hw;
    uiMapView& w = hw.world();
    for (int cx = 0; cx < terrain::CHUNKS_PER_SIDE; ++cx)
        for (int cz = 0; cz < terrain::CHUNKS_PER_SIDE; ++cz) w.m_aChunks.push(terrainChunk{cx, cz});

    // The search covers the 3 x 3 cells around the point and drops those off the map, which leaves
    // 4 in a corner and 6 on an edge. A point at x = -10300 is in column -1 and still reaches
    // column 0, three chunks in all; x = -12000 is in column -4 and reaches none.
    const struct {
        vec3 point;
        int count;
    } cases[] = {
        {{-9999.0f, 0, -9999.0f}, 4}, {{9999.0f, 0, -9999.0f}, 4},   {{9999.0f, 0, 9999.0f}, 4},
        {{0.0f, 0, -9999.0f}, 6},     {{1.0f, 0, 1.0f}, 9},          {{-10300.0f, 0, 0.0f}, 3},
        {{-12000.0f, 0, 0.0f}, 0},    {{std::nanf(""), 0, 0.0f}, 0},
    };
    for (const auto& c : cases) {
        int indexes[9];
        // Starts at a wrong value, so a count of 0 has to be written and cannot be there by
        // chance.
        int count = 99;
        w.getNeighbourChunks(c.point, indexes, &count);
        // Stops the test on a wrong count, before the loop could read indexes that were not filled
        // in.
        ASSERT_EQ(count, c.count) << c.point.x << ", " << c.point.z;
        // Rounds down where a cast would cut towards zero: -300 / 625 is -0.48 and must give
        // column -1, not 0.
        const int cx = static_cast<int>(std::floor((c.point.x + 10000.0f) / 625.0f));
        const int cz = static_cast<int>(std::floor((c.point.z + 10000.0f) / 625.0f));
        for (int k = 0; k < count; ++k) {
            EXPECT_LE(std::abs(w.m_aChunks[indexes[k]].m_iCellX - cx), 1);
            EXPECT_LE(std::abs(w.m_aChunks[indexes[k]].m_iCellZ - cz), 1);
            if (k > 0) {
                // Strictly rising indexes also rule out a chunk being returned twice.
                EXPECT_LT(indexes[k - 1], indexes[k]) << "list order";
            }
        }
    }
}

} // namespace

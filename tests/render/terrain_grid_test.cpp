#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "render/terrain/level_maps.h"
#include "render/terrain/terrain_maps.h"
#include "render/terrain/terrain_mesh.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"

namespace {

using namespace terrain;

// A vertex of the main grid where the maps would put it.
terrainVertex vertexAt(int xi, int zi, float height = 0.0f)
{
    return terrainVertex{vec3(gridCoordinate(xi), height, gridCoordinate(zi))};
}

TEST(TerrainGrid, VerticesLandOnTheTexelOfTheirRowAndColumn)
{
    struct {
        int xi, zi, row, column;
    } cases[] = {
        {0, 0, 0, 0},         {1, 0, 1, 0},       {0, 1, 0, 1},       {512, 300, 512, 300},
        {1023, 17, 1023, 17}, {1024, 5, 1023, 5}, {5, 1024, 5, 1023}, {1024, 1024, 1023, 1023},
    };
    for (const auto& c : cases) {
        const vec3 p = vertexAt(c.xi, c.zi).m_vPosition;
        EXPECT_EQ(elevationTexelIndex(p.x), c.row) << "vertex " << c.xi << "," << c.zi;
        EXPECT_EQ(elevationTexelIndex(p.z), c.column) << "vertex " << c.xi << "," << c.zi;
    }
}

TEST(TerrainGrid, RedValuesDecodeToHeightsAndTheElevationTextureStoresThemBack)
{
    struct {
        int red;
        float height;
    } cases[] = {{0, -50.0f}, {255, 300.0f}, {51, 20.0f}, {36, -50.0f + 36.0f / 255.0f * 350.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(heightFromRed(c.red), c.height, 1e-3f) << "red " << c.red;
        float rgba[4];
        elevationValues(vertexAt(3, 4, heightFromRed(c.red)), rgba);
        EXPECT_NEAR(rgba[0] * 255.0f, static_cast<float>(c.red), 1e-2f) << "red " << c.red;
    }
}

TEST(TerrainGrid, VertexRecordKeepsTheLayoutTheGpuReads)
{
    const terrainVertex v;
    EXPECT_EQ(sizeof(terrainVertex), 56u);
    EXPECT_EQ(v.m_vNormal.y, 1.0f);
    EXPECT_EQ(v.m_vPosition.y, 0.0f);
    EXPECT_EQ(v.m_flPitHole, 0.0f);
}

// One full grid shared by the tests that need the whole array.
class TerrainGridWhole : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_grid = std::make_unique<terrainVertex[]>(ALL_VERTEX_COUNT); }
    static void TearDownTestSuite() { s_grid.reset(); }

    static void layHeights(float (*height)(float x, float z))
    {
        layFlatGrid(s_grid.get());
        for (int k = 0; k < VERTEX_COUNT; ++k) {
            vec3& p = s_grid[k].m_vPosition;
            p.y = height(p.x, p.z);
        }
    }
    static inline std::unique_ptr<terrainVertex[]> s_grid;
};

// A tilted plane y = 0.1 x - 0.05 z has one normal everywhere, edges and
// corners included; the flat background points straight up.
TEST_F(TerrainGridWhole, NormalsOfATiltedPlaneAreThePlanesNormal)
{
    layHeights([](float x, float z) { return 0.1f * x - 0.05f * z; });
    computeGridNormals(s_grid.get());
    const vec3 expected = vec3(-0.1f, 1.0f, 0.05f).normalized();
    for (int k : {vertexIndex(0, 0), vertexIndex(0, 1024), vertexIndex(500, 600), vertexIndex(1024, 1024)}) {
        const vec3& n = s_grid[k].m_vNormal;
        EXPECT_NEAR(n.x, expected.x, 1e-4f) << k;
        EXPECT_NEAR(n.y, expected.y, 1e-4f) << k;
        EXPECT_NEAR(n.z, expected.z, 1e-4f) << k;
    }
    const vec3& up = s_grid[BACKGROUND_FIRST + 40 * BACKGROUND_SIDE + 70].m_vNormal;
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
}

// Reshaping a patch (a yard in the middle, one on the grid's corner, one on
// its last row) and recomputing only around it leaves every normal exactly as
// a whole recompute does: the patch, its border, and the ground beyond.
TEST_F(TerrainGridWhole, NormalsAroundAnEditEqualAWholeRecompute)
{
    layHeights([](float x, float z) { return 30.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); });
    computeGridNormals(s_grid.get());
    struct {
        int x0, z0, x1, z1;
    } patches[] = {{400, 300, 420, 330}, {0, 0, 6, 9}, {1018, 500, 1024, 512}};
    for (const auto& p : patches) {
        std::vector<int> moved;
        for (int xi = p.x0; xi <= p.x1; ++xi)
            for (int zi = p.z0; zi <= p.z1; ++zi) {
                s_grid[vertexIndex(xi, zi)].m_vPosition.y = 12.5f + 0.3f * static_cast<float>(xi - zi);
                moved.push_back(vertexIndex(xi, zi));
            }
        computeGridNormalsAround(s_grid.get(), moved);
    }
    std::vector<vec3> local(VERTEX_COUNT);
    for (int k = 0; k < VERTEX_COUNT; ++k) local[k] = s_grid[k].m_vNormal;
    computeGridNormals(s_grid.get());
    int differing = 0;
    for (int k = 0; k < VERTEX_COUNT; ++k) {
        const vec3& whole = s_grid[k].m_vNormal;
        if (whole.x != local[k].x || whole.y != local[k].y || whole.z != local[k].z) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// Heights: land (40) for x < 0, water (-30) for x >= 0, and one peak.
TEST_F(TerrainGridWhole, ChunkBoundsAlwaysHoldTheWaterLevel)
{
    layHeights([](float x, float) { return x < 0.0f ? 40.0f : -30.0f; });
    s_grid[vertexIndex(700, 100)].m_vPosition.y = 250.0f;   // chunk (21, 3)
    s_grid[vertexIndex(1024, 1024)].m_vPosition.y = -45.0f; // the last vertex counts toward chunk (31, 31)
    chunk_array<terrainChunk> chunks;
    layOutChunks(chunks);
    measureChunkHeights(s_grid.get(), chunks);
    struct {
        int cx, cz;
        float lowest, highest;
    } cases[] = {{0, 0, 0.0f, 40.0f}, {20, 5, -30.0f, 0.0f}, {21, 3, -30.0f, 250.0f}, {31, 31, -45.0f, 0.0f}};
    for (const auto& c : cases) {
        const terrainChunk& chunk = chunks[c.cx * CHUNKS_PER_SIDE + c.cz];
        EXPECT_EQ(chunk.m_flMinHeight, c.lowest) << c.cx << "," << c.cz;
        EXPECT_EQ(chunk.m_flMaxHeight, c.highest) << c.cx << "," << c.cz;
    }
    // The ground itself: a dry chunk lies wholly above the water, so far away
    // it may be drawn from the reduced patch, which the box's floor at 0 hides.
    EXPECT_EQ(chunks[0].m_flLowestGround, 40.0f);
    EXPECT_EQ(chunks[21 * CHUNKS_PER_SIDE + 3].m_flLowestGround, -30.0f);
    // The culling box is widened by the margin above and below.
    const terrainChunk& peak = chunks[21 * CHUNKS_PER_SIDE + 3];
    EXPECT_EQ(peak.m_aCorners[0].y, -30.0f - CHUNK_BOX_MARGIN);
    EXPECT_EQ(peak.m_aCorners[7].y, 250.0f + CHUNK_BOX_MARGIN);
    EXPECT_EQ(peak.m_aCorners[7].x, -10000.0f + 22 * 625.0f);
}

// A chunk's box holds every vertex its cells stand on, its far edges too, and
// an edit of the ground widens exactly the chunks that share the vertex.
TEST_F(TerrainGridWhole, ChunkBoxesHoldTheirEdgesAndGrowWithEdits)
{
    layHeights([](float, float) { return 10.0f; });
    s_grid[vertexIndex(64, 100)].m_vPosition.y = 200.0f; // the edge of chunks (1, 3) and (2, 3)
    chunk_array<terrainChunk> chunks;
    layOutChunks(chunks);
    measureChunkHeights(s_grid.get(), chunks);
    EXPECT_EQ(chunks[1 * CHUNKS_PER_SIDE + 3].m_flMaxHeight, 200.0f);
    EXPECT_EQ(chunks[2 * CHUNKS_PER_SIDE + 3].m_flMaxHeight, 200.0f);
    EXPECT_EQ(chunks[3 * CHUNKS_PER_SIDE + 3].m_flMaxHeight, 10.0f);

    struct {
        const char* where;
        int xi, zi;
        std::vector<int> widened; // chunk indexes, x-major
    } cases[] = {
        {"inside a chunk", 40, 40, {1 * CHUNKS_PER_SIDE + 1}},
        {"on an edge", 40, 64, {1 * CHUNKS_PER_SIDE + 1, 1 * CHUNKS_PER_SIDE + 2}},
        {"at a corner",
         96,
         32,
         {2 * CHUNKS_PER_SIDE + 0, 2 * CHUNKS_PER_SIDE + 1, 3 * CHUNKS_PER_SIDE + 0, 3 * CHUNKS_PER_SIDE + 1}},
        {"the grid's last vertex", GRID_CELLS, GRID_CELLS, {CHUNK_COUNT - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        measureChunkHeights(s_grid.get(), chunks);
        const float before = s_grid[vertexIndex(c.xi, c.zi)].m_vPosition.y;
        s_grid[vertexIndex(c.xi, c.zi)].m_vPosition.y = 280.0f;
        widenChunkHeights(s_grid.get(), chunks, {vertexIndex(c.xi, c.zi)});
        s_grid[vertexIndex(c.xi, c.zi)].m_vPosition.y = before;
        std::vector<int> widened;
        for (int k = 0; k < CHUNK_COUNT; ++k)
            if (chunks[k].m_flMaxHeight == 280.0f) widened.push_back(k);
        EXPECT_EQ(widened, c.widened);
        for (int k : c.widened) EXPECT_EQ(chunks[k].m_aCorners[7].y, 280.0f + CHUNK_BOX_MARGIN);
    }
}

TEST_F(TerrainGridWhole, TheLastRowAndColumnWinTheTexelsTheyShare)
{
    layHeights([](float, float) { return 100.0f; });
    s_grid[vertexIndex(1023, 1023)].m_vPosition.y = 20.0f;
    s_grid[vertexIndex(1024, 1024)].m_vPosition.y = 300.0f;
    s_grid[vertexIndex(1023, 40)].m_vPosition.y = -50.0f;
    s_grid[vertexIndex(1024, 40)].m_flPitHole = 1.0f;
    std::vector<float> rgba;
    fillElevationImage(s_grid.get(), rgba);
    const auto texel = [&](int row, int column) { return &rgba[(static_cast<size_t>(row) * MAP_SIDE + column) * 4]; };
    EXPECT_FLOAT_EQ(texel(1023, 1023)[0], 1.0f);
    EXPECT_FLOAT_EQ(texel(1023, 40)[0], 150.0f / 350.0f);
    EXPECT_EQ(texel(1023, 40)[2], 1.0f);
    EXPECT_FLOAT_EQ(texel(500, 500)[0], 150.0f / 350.0f);
}

TEST(TerrainChunks, ChunksCoverTheMapAndKnowThePlayArea)
{
    chunk_array<terrainChunk> chunks;
    layOutChunks(chunks);
    ASSERT_EQ(chunks.size(), CHUNK_COUNT);
    struct {
        int cx, cz;
        bool outside;
    } cases[] = {{0, 0, true}, {6, 15, true}, {7, 15, false}, {24, 24, false}, {15, 25, true}, {31, 31, true}};
    for (const auto& c : cases)
        EXPECT_EQ(chunks[c.cx * CHUNKS_PER_SIDE + c.cz].m_bOutsidePlayArea, c.outside) << c.cx << "," << c.cz;
    EXPECT_EQ(chunks[33].m_iCellX, 1);
    EXPECT_EQ(chunks[33].m_iCellZ, 1);
}

TEST(TerrainChunks, EveryChunkStripHasItsPlaceInTheIndexBuffer)
{
    chunk_array<terrainChunk> chunks;
    layOutChunks(chunks);
    const std::vector<uint32_t> indexes = layChunkStrips(chunks);
    ASSERT_EQ(indexes.size(), static_cast<size_t>(CHUNK_COUNT) * 2174);
    EXPECT_LE(indexes.size(), static_cast<size_t>(TERRAIN_INDEX_CAPACITY));
    for (int k : {0, 1, 33, 1023}) {
        EXPECT_EQ(chunks[k].m_iFirstIndex, k * 2174);
        EXPECT_EQ(chunks[k].m_iIndexCount, 2174);
    }
    EXPECT_EQ(indexes[0], 1025u); // vertex (1, 0)
    EXPECT_EQ(indexes[1], 0u);
    // The second row begins with the join: the row's first vertex twice.
    EXPECT_EQ(indexes[66], static_cast<uint32_t>(vertexIndex(0, 32)));
    EXPECT_EQ(indexes[67], static_cast<uint32_t>(vertexIndex(2, 0)));
    EXPECT_EQ(indexes[68], static_cast<uint32_t>(vertexIndex(2, 0)));
    // Chunk (31, 31) ends on the grid's last vertex.
    EXPECT_EQ(indexes.back(), static_cast<uint32_t>(vertexIndex(1023, 1024)));
    uint32_t highest = 0;
    for (uint32_t i : indexes) highest = std::max(highest, i);
    EXPECT_EQ(highest, static_cast<uint32_t>(VERTEX_COUNT - 1));
}

class TerrainMaps : public ::testing::Test {
protected:
    void reload()
    {
        world().m_sMapFolder = m_level.folder();
        world().m_sMapLevel = "testlevel";
        world().reloadMaps();
    }
    uiMapView& world() { return m_world.world(); }
    const terrainVertex& vertex(int xi, int zi) { return world().m_pTerrain[vertexIndex(xi, zi)]; }

    levelFixture m_level{"vadrel_terrain_maps_test"};
    headlessMapView m_world;
};

// One level read twice: the grid follows the images (rows bottom-up), the
// plant and tree points come out the same both times, and thin forest
// gives lowered points.
TEST_F(TerrainMaps, LevelImagesBuildTheGroundAndTheSamePointsEveryTime)
{
    m_level.writeDefaultLevel("testlevel");
    content::Image height(MAP_SIDE, MAP_SIDE, 3, {51, 255, 0, 255});
    levelFixture::setVertexPixel(height, 0, 0, {255, 0, 0, 255});
    levelFixture::setVertexPixel(height, 1023, 700, {0, 0, 0, 255});
    m_level.write("maps/testlevel_heightmap.png", height);
    reload();

    EXPECT_NEAR(vertex(0, 0).m_vPosition.y, 300.0f, 1e-3f);
    EXPECT_EQ(vertex(0, 0).m_vPosition.x, -10000.0f);
    EXPECT_NEAR(vertex(1023, 700).m_vPosition.y, -50.0f, 1e-3f);
    EXPECT_NEAR(vertex(1024, 700).m_vPosition.y, -50.0f, 1e-3f); // the last row reads pixel row 1023
    EXPECT_NEAR(vertex(400, 400).m_vPosition.y, 20.0f, 1e-3f);
    EXPECT_EQ(vertex(1024, 1024).m_vPosition.z, 10000.0f);
    EXPECT_NEAR(vertex(100, 5).m_flForest, 200.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(vertex(100, 5).m_flForestShade, 0.3f * 200.0f / 255.0f, 1e-6f);
    // Snow on roads replaces the first mask, but not on the last row and column.
    EXPECT_NEAR(vertex(10, 10).m_flSnowMask, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(vertex(1024, 10).m_flSnowMask, 1.0f);
    // The scenery keeps its own units.
    const vec3& scenery = world().m_pTerrain[BACKGROUND_FIRST + 5 * BACKGROUND_SIDE + 9].m_vPosition;
    EXPECT_EQ(scenery.x, 5.0f);
    EXPECT_EQ(scenery.z, 9.0f);
    EXPECT_NEAR(scenery.y, 100.0f / 255.0f, 1e-6f);

    const int plants = world().m_iPlantPointCount;
    const int trees = world().m_iTreeCount;
    EXPECT_EQ(plants, MAX_PLANT_POINTS);
    ASSERT_GT(trees, 0);
    EXPECT_LE(trees, MAX_LEVEL_TREE_POINTS);
    std::vector<vec3> firstPlants, firstTrees;
    for (int k = 0; k < plants; ++k) firstPlants.push_back(world().m_aPlantPoints[k].m_vPosition);
    for (int k = 0; k < trees; ++k) firstTrees.push_back(world().m_pLevelTreePoints[k]);
    int thin = 0, thick = 0;
    for (const vec3& p : firstTrees) {
        if (p.x < -10000.0f + 200.0f * CELL_SIZE) {
            EXPECT_NEAR(p.y, 10.0f, 1e-3f); // 20 units of ground, 10 below it
            ++thick;
        } else {
            EXPECT_LT(p.y, -900.0f);
            ++thin;
        }
    }
    EXPECT_GT(thick, 0);
    EXPECT_GT(thin, 0);

    reload();
    ASSERT_EQ(world().m_iPlantPointCount, plants);
    ASSERT_EQ(world().m_iTreeCount, trees);
    for (int k = 0; k < plants; ++k) ASSERT_EQ(world().m_aPlantPoints[k].m_vPosition, firstPlants[k]) << k;
    for (int k = 0; k < trees; ++k) ASSERT_EQ(world().m_pLevelTreePoints[k], firstTrees[k]) << k;
}

// An all-zero height map lies wholly under water: no plant and no tree points.
TEST_F(TerrainMaps, GroundUnderWaterGetsNoPoints)
{
    m_level.writeDefaultLevel("testlevel");
    m_level.write("maps/testlevel_heightmap.png", content::Image(MAP_SIDE, MAP_SIDE, 3, {0, 0, 0, 255}));
    reload();
    EXPECT_EQ(world().m_iPlantPointCount, 0);
    EXPECT_EQ(world().m_iTreeCount, 0);
    EXPECT_NEAR(vertex(512, 512).m_vPosition.y, -50.0f, 1e-3f);
    EXPECT_EQ(world().m_aChunks[5].m_flMaxHeight, 0.0f);
}

// Images of another size or channel count, or missing ones, are refused
// before anything reads them: the ground is left flat at water level, the
// grid and chunks stay whole and the world goes on answering heights.
TEST_F(TerrainMaps, UnusableImagesLeaveFlatGroundAndAWorkingWorld)
{
    struct {
        const char* what;
        const char* file;
        int side, channels;
    } cases[] = {
        {"small height map", "maps/testlevel_heightmap.png", 512, 3},
        {"height map with alpha", "maps/testlevel_heightmap.png", MAP_SIDE, 4},
        {"large scenery", "maps/testlevel_heightmap_bg.png", 256, 3},
        {"road snow without alpha", "models/terrain_snow_road.png", MAP_SIDE, 3},
        {"missing forest map", "maps/testlevel_forestmap.png", 0, 0},
    };
    for (const auto& c : cases) {
        m_level.writeDefaultLevel("testlevel");
        reload();
        ASSERT_NEAR(vertex(300, 300).m_vPosition.y, 20.0f, 1e-3f) << c.what;
        if (c.side == 0)
            std::filesystem::remove(std::filesystem::path(m_level.folder().c_str()) / c.file);
        else
            m_level.write(c.file, content::Image(c.side, c.side, c.channels, {255, 255, 255, 255}));
        reload();
        EXPECT_EQ(vertex(300, 300).m_vPosition.y, 0.0f) << c.what;
        EXPECT_EQ(vertex(1024, 1024).m_vPosition, vec3(10000.0f, 0.0f, 10000.0f)) << c.what;
        EXPECT_EQ(world().m_iPlantPointCount, 0) << c.what;
        EXPECT_EQ(world().m_iTreeCount, 0) << c.what;
        EXPECT_EQ(world().m_aChunks.size(), CHUNK_COUNT) << c.what;
        EXPECT_EQ(world().getTerrainHeight(vec3(123.0f, 0.0f, -456.0f), true), 0.0f) << c.what;
    }
}

// Above the shore (height over 5) a plant point may stand only on a vertex
// whose row and column are both odd; on the shore every vertex may take one.
// Plants painted on the even rows alone show the rule.
TEST_F(TerrainMaps, PlantsAboveTheShoreKeepToOddVertices)
{
    struct {
        int heightRed; // 51: 20 units up; 37: 0.8 units, on the shore
        int firstRow;  // plants on every second vertex row from this one
        bool points;
    } cases[] = {{51, 0, false}, {51, 1, true}, {37, 0, true}};
    for (const auto& c : cases) {
        m_level.writeDefaultLevel("testlevel");
        m_level.write("maps/testlevel_heightmap.png",
                      content::Image(MAP_SIDE, MAP_SIDE, 3, {static_cast<uint8_t>(c.heightRed), 255, 0, 255}));
        content::Image plants(MAP_SIDE, MAP_SIDE, 3, {0, 0, 0, 255});
        for (int xi = c.firstRow; xi < MAP_SIDE; xi += 2)
            plants.fillRect(0, MAP_SIDE - 1 - xi, MAP_SIDE, MAP_SIDE - xi, {255, 0, 0, 255});
        m_level.write("maps/testlevel_plantsmap.png", plants);
        reload();
        EXPECT_EQ(world().m_iPlantPointCount > 0, c.points) << c.heightRed << " from row " << c.firstRow;
    }
}

// Forest density must pass one twentieth before it grows a tree point, and
// stays thin (points sunk by 1000) below 0.4.
TEST_F(TerrainMaps, ForestGrowsTreePointsFromJustAboveOneTwentieth)
{
    struct {
        int forestRed;
        bool points;
        bool thin;
    } cases[] = {{12, false, false}, {13, true, true}, {101, true, true}, {103, true, false}};
    for (const auto& c : cases) {
        m_level.writeDefaultLevel("testlevel");
        m_level.write("maps/testlevel_forestmap.png",
                      content::Image(MAP_SIDE, MAP_SIDE, 3, {static_cast<uint8_t>(c.forestRed), 0, 0, 255}));
        reload();
        ASSERT_EQ(world().m_iTreeCount > 0, c.points) << c.forestRed;
        if (c.points) {
            EXPECT_EQ(world().m_pLevelTreePoints[0].y < -900.0f, c.thin) << c.forestRed;
        }
    }
}

TEST(TerrainMapsBackground, TheRingUnderTheMapsEdgeSinks)
{
    auto grid = std::make_unique<terrainVertex[]>(ALL_VERTEX_COUNT);
    levelImage background;
    background.m_iWidth = background.m_iHeight = BACKGROUND_SIDE;
    background.m_iChannels = 3;
    background.m_pPixels = std::make_unique<unsigned char[]>(BACKGROUND_SIDE * BACKGROUND_SIDE * 3);
    const auto setRed = [&](int i, int j, int red) { background.m_pPixels[(i * BACKGROUND_SIDE + j) * 3] = red; };
    struct {
        int i, j, red, stored;
    } cases[] = {
        {32, 50, 100, 70},  {96, 96, 100, 70},  {60, 32, 20, 0},    {50, 96, 30, 0},
        {31, 50, 100, 100}, {50, 50, 100, 100}, {97, 96, 100, 100}, {32, 97, 100, 100},
    };
    for (const auto& c : cases) setRed(c.i, c.j, c.red);
    layBackgroundGrid(grid.get(), background);
    computeGridNormals(grid.get());
    std::vector<uint8_t> rgba;
    fillBackgroundElevationImage(grid.get(), background, rgba);
    for (const auto& c : cases) {
        const uint8_t* texel = &rgba[(c.i * BACKGROUND_SIDE + c.j) * 4];
        EXPECT_EQ(texel[0], c.stored) << c.i << "," << c.j;
        EXPECT_EQ(texel[1], 26);
    }
    // Flat scenery far from the cases: the sun's full light on an upward normal.
    EXPECT_EQ(rgba[(10 * BACKGROUND_SIDE + 10) * 4 + 3],
              static_cast<uint8_t>(std::floor(0.866f / vec3(0.5f, 0.866f, 0.7071f).length() * 255.0f)));
}

} // namespace

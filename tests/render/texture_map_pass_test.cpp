// The texture map pass on a small world, its draws recorded: road runs only
// where links exist (and never past their slots), one draw per tree group of
// every chunk, seen or not, and one ground draw per building whose ground
// mesh has a place in the buffer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/point_list.h"
#include "buildings/building.h"
#include "render/texture_map_pass.h"
#include "tests/support/headless_map_view.h"
#include "world/road_link.h"

namespace {

class recordingMapDraws : public textureMapDraws {
public:
    void begin() override { m_log.push_back("begin"); }
    void beginRoads() override { m_log.push_back("roads"); }
    void drawRoadRange(int output, int first, int count) override
    {
        m_log.push_back("road " + std::to_string(output) + " " + std::to_string(first) + "+" + std::to_string(count));
    }
    void beginTrees() override { m_log.push_back("trees"); }
    void drawTreeGroup(int first, int count) override
    {
        m_log.push_back("tree group " + std::to_string(first) + "+" + std::to_string(count));
    }
    void beginGroundMeshes() override { m_log.push_back("ground"); }
    void drawGroundMesh(const mat4& mvp, int first, int vertices) override
    {
        m_log.push_back("mesh " + std::to_string(first) + "+" + std::to_string(vertices));
        m_aMVPs.push_back(mvp);
    }
    void end() override { m_log.push_back("end"); }
    std::vector<std::string> m_log;
    std::vector<mat4> m_aMVPs;
};

class meshBuilding : public ent::building {
public:
    explicit meshBuilding(int mesh) : m_iMesh(mesh) {}
    int getGroundMeshIndex() override { return m_iMesh; }
    int m_iMesh;
};

class TextureMapPass : public ::testing::Test {
protected:
    void SetUp() override { world().m_mTextureMapProjection = makeTextureMapProjection(); }
    uiMapView& world() { return m_world.world(); }
    int addMesh(int firstVertex, int triangles)
    {
        auto* list = new pointList;
        list->m_bSnowBlock = true;
        list->m_iFirstVertex = firstVertex;
        for (int k = 0; k < triangles * 3; ++k) list->m_aPoints.push(vec3(static_cast<float>(k), 0.0f, 0.0f));
        world().m_assets.m_aPointLists.push(list);
        return world().m_assets.m_aPointLists.size() - 1;
    }
    std::vector<std::string> run()
    {
        recordingMapDraws draws;
        runTextureMapPass(world(), draws);
        m_aMVPs = draws.m_aMVPs;
        return draws.m_log;
    }
    headlessMapView m_world;
    std::vector<mat4> m_aMVPs;
};

using lines = std::vector<std::string>;

TEST_F(TextureMapPass, DrawsOnlyTheRoadRunsThatHoldLinks)
{
    struct roadCase {
        int regular, paved, plowed;
        lines roads;
    };
    const roadCase cases[] = {
        {0, 0, 0, {}},
        {5, 0, 0, {"road 0 0+5"}},
        {0, 3, 0, {"road 1 30000+3"}},
        {0, 0, 7, {"road 2 32000+7"}},
        {5, 3, 7, {"road 0 0+5", "road 1 30000+3", "road 2 32000+7"}},
        // Counts past a run's slots are cut at its end; negative ones draw nothing.
        {40000, 2500, 9000, {"road 0 0+30000", "road 1 30000+2000", "road 2 32000+8000"}},
        {-1, -4, 0, {}},
    };
    for (const roadCase& c : cases) {
        world().m_iUploadedLinks = c.regular;
        world().m_iPavedLinksCount = c.paved;
        world().m_iPlowedLinksCount = c.plowed;
        lines expected{"begin", "roads"};
        expected.insert(expected.end(), c.roads.begin(), c.roads.end());
        expected.insert(expected.end(), {"trees", "ground", "end"});
        EXPECT_EQ(run(), expected) << c.regular << "/" << c.paved << "/" << c.plowed;
    }
}

// Trees mark the map in the blocks of chunks the view reaches, whether a
// chunk of such a block is seen or not, so that a small move of the camera
// keeps the map.
TEST_F(TextureMapPass, DrawsOneTreeGroupAtATimeOfTheChunksInTheBlocksInView)
{
    const auto addChunk = [&](bool visible, int cellX, int cellZ, std::vector<std::pair<int, int>> groups) {
        terrainChunk chunk;
        chunk.m_bVisible = visible;
        chunk.m_iCellX = cellX;
        chunk.m_iCellZ = cellZ;
        for (const auto& [first, count] : groups) {
            pointerBucket group;
            group.m_iFirstSlot = first;
            for (int k = 0; k < count; ++k) group.m_aItems.push(nullptr);
            chunk.m_aTreeGroups.push(group);
        }
        world().m_aChunks.push(chunk);
    };
    constexpr int block = textureMap::TREE_MARK_BLOCK;
    world().m_aChunks.clear();
    addChunk(true, 0, 0, {{0, 100}, {100, 7}});
    addChunk(false, block - 1, block - 1, {{107, 50}}); // out of view, in the block
    addChunk(true, 1, 1, {});
    addChunk(false, block, 0, {{157, 3}}); // the next block
    const lines expected{"begin",  "roads", "trees", "tree group 0+100", "tree group 100+7", "tree group 107+50",
                         "ground", "end"};
    EXPECT_EQ(run(), expected);
    EXPECT_TRUE(textureMap::treeMarkCells(world()).holds(block - 1, 0));
    EXPECT_FALSE(textureMap::treeMarkCells(world()).holds(block, 0));

    for (terrainChunk& chunk : world().m_aChunks) chunk.m_bVisible = false;
    EXPECT_EQ(run(), (lines{"begin", "roads", "trees", "ground", "end"})) << "nothing in view";
}

TEST_F(TextureMapPass, DrawsOneGroundMeshPerBuildingThatHasOne)
{
    const int small = addMesh(0, 2);
    const int large = addMesh(6, 5);
    const int unplaced = addMesh(-1, 1); // found no room in the vertex buffer
    auto* a = m_world.spawn(new meshBuilding(small));
    a->setPosition(vec3(1000.0f, 0.0f, -2000.0f));
    m_world.spawn(new meshBuilding(large));
    m_world.spawn(new meshBuilding(-1)); // a pit being dug has none
    m_world.spawn(new meshBuilding(unplaced));
    m_world.spawn(new meshBuilding(99)); // names no list
    m_world.spawn(new testEntity(testEntity::PLAIN));

    const lines log = run();
    const lines expected{"begin", "roads", "trees", "ground", "mesh 0+6", "mesh 6+15", "end"};
    EXPECT_EQ(log, expected);

    // The building's own point lands where the map projection puts it:
    // x to the right, z downwards, 20000 units across.
    ASSERT_EQ(m_aMVPs.size(), 2u);
    const float* m = m_aMVPs[0].m;
    const float clipX = m[12], clipY = m[13];
    EXPECT_NEAR(clipX, 0.1f, 1e-5f);
    EXPECT_NEAR(clipY, 0.2f, 1e-5f);
}

} // namespace

#include <gtest/gtest.h>

#include <vector>

#include "platform/gl_functions.h"
#include "render/terrain/terrain_mesh.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

class TerrainMeshGL : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }
};

// The map program builds the grid from the level's images and puts it on
// the GPU: the vertex buffer holds both grids, the elevation texture the
// heights where the shaders look for them, and the chunk strips their indexes.
TEST_F(TerrainMeshGL, BuildsTheGridBuffersAndElevationTextures)
{
    levelFixture level("vadrel_terrain_mesh_gl_test");
    level.writeDefaultLevel("testlevel");
    content::Image height(terrain::MAP_SIDE, terrain::MAP_SIDE, 3, {51, 0, 0, 255});
    levelFixture::setVertexPixel(height, 1023, 2, {255, 0, 0, 255});
    level.write("maps/testlevel_heightmap.png", height);

    headlessMapView hw;
    uiMapView& world = hw.world();
    world.m_sMapFolder = level.folder();
    world.m_sMapLevel = "testlevel";
    world.createMapProgram();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_NE(world.m_iTerrainVAO, 0u);
    ASSERT_NE(world.m_iElevationTexture, 0u);
    ASSERT_NE(world.m_iBackgroundElevationTexture, 0u);
    EXPECT_EQ(world.m_iTerrainIndexCount, terrain::CHUNK_COUNT * CHUNK_STRIP_INDEXES);

    // Row 1023 of the texture (x near 10000), column 2 (z near -10000).
    std::vector<uint8_t> texels(terrain::MAP_SIDE * terrain::MAP_SIDE * 4);
    glBindTexture(GL_TEXTURE_2D, world.m_iElevationTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[(1023 * terrain::MAP_SIDE + 2) * 4], 255);
    EXPECT_EQ(texels[(1023 * terrain::MAP_SIDE + 3) * 4], 51);

    terrainVertex last;
    glBindBuffer(GL_COPY_READ_BUFFER, world.m_iTerrainVBO);
    glGetBufferSubData(GL_COPY_READ_BUFFER,
                       static_cast<GLintptr>(terrain::ALL_VERTEX_COUNT - 1) * sizeof(terrainVertex),
                       sizeof(terrainVertex), &last);
    EXPECT_EQ(last.m_vPosition, vec3(127.0f, 100.0f / 255.0f, 127.0f));

    uint32_t firstIndexes[2] = {};
    glBindBuffer(GL_COPY_READ_BUFFER, world.m_iTerrainIBO);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(firstIndexes), firstIndexes);
    EXPECT_EQ(firstIndexes[0], 1025u);
    EXPECT_EQ(firstIndexes[1], 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

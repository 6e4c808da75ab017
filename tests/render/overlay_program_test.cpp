/*
 * Tests how point lists are packed into the snow block vertices, and how a building's path outline
 * reaches the strip buffer and is drawn. The packing test needs no GL. The other creates the
 * program in an offscreen context, adds a building's strips, reads one back and draws both kinds
 * of overlay, looking for GL errors rather than comparing pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assets/point_list.h"
#include "buildings/building.h"
#include "core/mat4.h"
#include "platform/gl_functions.h"
#include "render/ground_strips.h"
#include "render/programs/overlay_program.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/gpu_seam.h"

namespace {

// Each point's x is its index, so a packed vertex tells which point it came from. The returned
// pointer is the list held by the assets, through which a test reads the first vertex that the
// layout stores.
pointList* addPointList(worldAssets& assets, const char* name, int points, bool snowBlock)
{
    auto* list = new pointList();
    list->m_sName = str(name);
    for (int i = 0; i < points; ++i) list->m_aPoints.push(vec3(static_cast<float>(i), 0, 0));
    list->m_bSnowBlock = snowBlock;
    assets.m_aPointLists.push(list);
    return list;
}

// Snow blocks are laid one after the other; floors take no room, and a list
// too long for what is left is marked undrawn while later ones still fit.
TEST(OverlayProgram, SnowBlocksAreLaidInOrderAndWhatDoesNotFitIsMarked)
{
    worldAssets assets;
    pointList* first = addPointList(assets, "a.snowblock", 600, true);
    addPointList(assets, "a.floor", 300, false);
    pointList* tooLong = addPointList(assets, "b.snowblock", 600, true);
    pointList* last = addPointList(assets, "c.snowblock", 300, true);
    std::vector<vec3> vertices;
    // The first list takes vertices 0 to 599, the second would end at 1200 and is left out, and
    // the last takes 600 to 899. This holds for a capacity from 900 to 1199. The vector is sized
    // to the full capacity, while the return value counts the vertices used.
    EXPECT_EQ(layOutSnowBlockLists(assets, vertices), 900);
    EXPECT_EQ(vertices.size(), static_cast<size_t>(kSnowBlockCapacity));
    EXPECT_EQ(first->m_iFirstVertex, 0);
    EXPECT_EQ(tooLong->m_iFirstVertex, -1);
    EXPECT_EQ(last->m_iFirstVertex, 600);
    // Vertex 601 is the second point of the last list.
    EXPECT_EQ(vertices[601].x, 1.0f);
}

class strippedBuilding : public ent::building {
public:
    const char* className() const override { return "test_stripped"; }
    // One outline of 10 by 30; the corner order matters, as the test looks for the third corner in
    // the buffer.
    chunk_array<chunk_array<vec3>> getPathOutlines() override
    {
        chunk_array<chunk_array<vec3>> paths;
        chunk_array<vec3> p;
        for (const vec3& v : {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 0, 30), vec3(0, 0, 30)}) p.push(v);
        paths.push(p);
        return paths;
    }
};

class OverlayProgramGL : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }
};

// The program builds with its uniforms, a building's strips written through
// the seam land in the buffer, and drawing both kinds gives no GL error.
TEST_F(OverlayProgramGL, BuildsAndDrawsABuildingsStripsWithoutError)
{
    headlessMapView hw;
    uiMapView& world = hw.world();
    // Added before the program is created, because creation sets the snow block vertex count. Six
    // points make two triangles, without area since they lie on one line.
    addPointList(world.m_assets, "a.snowblock", 6, true);
    world.createOverlayProgram();
    ASSERT_NE(world.m_iOverlayProgram, 0u);
    EXPECT_NE(world.m_overlayLocations.m_iMode, -1);
    EXPECT_NE(world.m_overlayLocations.m_iColor, -1);
    EXPECT_NE(world.m_overlayLocations.m_iMVP, -1);
    EXPECT_NE(world.m_overlayLocations.m_iIP, -1);
    EXPECT_EQ(world.m_iSnowBlockVertices, 6);

    auto* b = hw.spawn(new strippedBuilding());
    addGroundStrips(*b);
    ASSERT_EQ(world.m_aGroundStripCount.size(), 1);
    ASSERT_EQ(world.m_aPathStripCount.size(), 1);
    std::vector<vec3> held(4);
    glBindBuffer(GL_COPY_READ_BUFFER, world.m_iGroundStripVBO);
    // A vertex is three floats, 12 bytes, so the four corners take 48.
    glGetBufferSubData(GL_COPY_READ_BUFFER, world.m_aPathStripFirst[0] * 12, 48, held.data());
    EXPECT_EQ(held[2].z, 30.0f);

    glUseProgram(world.m_iOverlayProgram);
    mat4 identity;
    glUniformMatrix4fv(world.m_overlayLocations.m_iMVP, 1, GL_FALSE, identity.m);
    glUniform1i(world.m_overlayLocations.m_iMode, OVERLAY_STRIPED);
    glUniform3f(world.m_overlayLocations.m_iIP, 0, 0, 0);
    glBindVertexArray(world.m_iGroundStripVAO);
    glUniform3f(world.m_overlayLocations.m_iColor, kPathStripColor.x, kPathStripColor.y, kPathStripColor.z);
    drawStripFans(world.m_aPathStripFirst, world.m_aPathStripCount);
    glUniform3f(world.m_overlayLocations.m_iColor, kGroundStripColor.x, kGroundStripColor.y, kGroundStripColor.z);
    drawStripFans(world.m_aGroundStripFirst, world.m_aGroundStripCount);
    glUniform1i(world.m_overlayLocations.m_iMode, OVERLAY_GREEN);
    glBindVertexArray(world.m_iSnowBlockVAO);
    glDrawArrays(GL_TRIANGLES, 0, world.m_iSnowBlockVertices);
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

/*
 * Checks the terrain patch geometry first on the CPU, then on a real GL context. The plain tests
 * take the point, index and triangle lists from the mesh builders and test them by area, winding
 * and border membership, so no GL is needed. The GL test has a headless world build its mesh and
 * program from a temporary level, then writes its own instance slots and uniforms and draws with
 * them. The instance buffer is what ties the draws together: the scenery ring's corners fill its
 * first slots and chunk origins follow, so a draw picks its patches by base instance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/terrain_program.h"
#include "render/terrain/terrain_mesh.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

TEST(TerrainPatch, StripThenFanShareTheBorderOfOnePatch)
{
    // Points are numbered with the second coordinate running fastest, 33 to a row, so point (i, j)
    // has index i * 33 + j. The border arithmetic in these tests rests on that order.
    const std::vector<vec2> points = makePatchPoints();
    ASSERT_EQ(points.size(), static_cast<size_t>(PATCH_POINTS));
    EXPECT_EQ(points[1], vec2(0.0f, terrain::CELL_SIZE));
    EXPECT_EQ(points[33], vec2(terrain::CELL_SIZE, 0.0f));
    EXPECT_EQ(points.back(), vec2(terrain::CHUNK_SIZE, terrain::CHUNK_SIZE));

    const std::vector<uint16_t> indexes = makePatchIndexes();
    // 2174 is 32 strips of 66 indexes plus two joining indexes at each of the 31 seams: 2112 + 62.
    // The fan begins right after them in the same list.
    ASSERT_EQ(indexes.size(), static_cast<size_t>(2174 + PATCH_FAN_INDEXES));
    EXPECT_EQ(indexes[0], 33);
    EXPECT_EQ(indexes[1], 0);
    // The fan goes round the border from 0 to 32, on to 1088, back to 1056 and home to 0. Corner
    // 1088 stands twice, which only adds a triangle without area.
    const auto fan = indexes.begin() + 2174;
    EXPECT_EQ(fan[0], 544); // the centre
    EXPECT_EQ(fan[1], 0);
    EXPECT_EQ(fan[32], 31);
    EXPECT_EQ(fan[33], 32);
    EXPECT_EQ(fan[65], 1088);
    EXPECT_EQ(fan[66], 1088);
    EXPECT_EQ(fan[97], 1057);
    EXPECT_EQ(fan[98], 1056);
    EXPECT_EQ(fan[129], 33);
    EXPECT_EQ(fan[130], 0);
    // Every border point of the patch appears in the fan, so neighbours meet without cracks.
    std::set<int> ring(fan + 1, indexes.end());
    for (int k = 0; k < PATCH_SIDE; ++k)
        for (int border : {k, 32 * 33 + k, k * 33, k * 33 + 32}) EXPECT_TRUE(ring.count(border)) << border;
    // A 33 by 33 patch has 4 * 32 = 128 border points with each corner counted once. As the loop
    // found them present, this size also shows that no inner point slipped into the ring.
    EXPECT_EQ(ring.size(), 128u);
}

// The coarse patch covers the patch once, turns its faces the way the
// strip's do, and holds every border point, so its neighbours meet it
// without cracks whatever their detail.
TEST(TerrainPatch, CoarsePatchCoversThePatchAndKeepsItsBorder)
{
    const std::vector<vec2> points = makePatchPoints();
    const std::vector<uint16_t> strip = makePatchIndexes();
    // Twice the signed area of a triangle, its sign giving the winding. Points 33, 0 and 34 give
    // -CELL_SIZE * CELL_SIZE, so negative is the way the strip faces.
    const auto turn = [&](int a, int b, int c) {
        const vec2 u = points[b] - points[a], v = points[c] - points[a];
        return u.x * v.y - u.y * v.x;
    };
    ASSERT_LT(turn(strip[0], strip[1], strip[2]), 0.0f);
    const std::vector<uint16_t> coarse = makeCoarsePatchIndexes(COARSE_PATCH_STEP);
    ASSERT_EQ(coarse.size() % 3, 0u);
    EXPECT_EQ(static_cast<int>(coarse.size() / 3), frame::COARSE_CHUNK_TRIANGLES);
    double area = 0.0;
    std::set<int> used;
    // With one winding throughout, the areas add up without cancelling: an overlap would raise the
    // sum above the patch's own area and a gap would lower it.
    for (size_t k = 0; k < coarse.size(); k += 3) {
        const float t = turn(coarse[k], coarse[k + 1], coarse[k + 2]);
        EXPECT_LT(t, 0.0f) << "triangle " << k / 3;
        area += -t * 0.5;
        used.insert(coarse.begin() + static_cast<long>(k), coarse.begin() + static_cast<long>(k) + 3);
    }
    EXPECT_NEAR(area, terrain::CHUNK_SIZE * terrain::CHUNK_SIZE, 1.0);
    for (int k = 0; k < PATCH_SIDE; ++k)
        for (int border : {k, 32 * 33 + k, k * 33, k * 33 + 32}) EXPECT_TRUE(used.count(border)) << border;
    // Inside, only every other point: an inner block keeps its corners alone.
    EXPECT_FALSE(used.count(5 * 33 + 5));
    EXPECT_TRUE(used.count(8 * 33 + 8));
    // The patch is 32 cells wide, which 5 does not divide, and such a step yields an empty list.
    EXPECT_TRUE(makeCoarsePatchIndexes(5).empty());
}

TEST(TerrainPatch, PitPatchCoversOneCellAndTheRingTheScenery)
{
    const std::vector<terrainVertex> pit = makePitPatchMesh();
    ASSERT_EQ(pit.size(), static_cast<size_t>(PIT_PATCH_VERTICES));
    double area = 0.0;
    for (size_t k = 0; k < pit.size(); k += 3) {
        const vec3& a = pit[k].m_vPosition;
        const vec3& b = pit[k + 1].m_vPosition;
        const vec3& c = pit[k + 2].m_vPosition;
        // The patch lies flat in the x and y of its positions, not x and z. The absolute value
        // makes this a check of area alone, whatever the winding.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        EXPECT_EQ(pit[k].m_vNormal, vec3(0.0f, 1.0f, 0.0f));
    }
    EXPECT_NEAR(area, terrain::CELL_SIZE * terrain::CELL_SIZE, 1e-3);
    EXPECT_NEAR(pit[1].m_vPosition.x, terrain::CELL_SIZE / 10.0f, 1e-6f);

    // Twelve squares of 16 patches' size tile -20000..20000 around the map's own square.
    const float side = terrain::CHUNK_SIZE * BACKGROUND_PATCH_SCALE;
    // Samples sit at odd thousands, clear of the square edges at multiples of 10000. There are 20
    // each way, 400 in all, and the 10 by 10 within the map must be hit by no square.
    int covered = 0;
    for (float x = -19000.0f; x < 20000.0f; x += 2000.0f) {
        for (float z = -19000.0f; z < 20000.0f; z += 2000.0f) {
            int hits = 0;
            for (const vec2& c : kBackgroundPatchCorners)
                hits += x >= c.x && x < c.x + side && z >= c.y && z < c.y + side;
            const bool onMap = std::abs(x) < 10000.0f && std::abs(z) < 10000.0f;
            EXPECT_EQ(hits, onMap ? 0 : 1) << x << "," << z;
            covered += hits;
        }
    }
    EXPECT_EQ(covered, 400 - 100);
}

class TerrainProgramGL : public offscreenGLTest {
protected:
    int windowSide() const override { return 64; }
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the extension loading would run with no usable context.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }
};

// The terrain mesh and program build in the order the world builds them,
// every uniform the frame sets is found, and chunks, the scenery ring and a
// pit patch draw in the main and shadow passes without a GL error.
TEST_F(TerrainProgramGL, BuildsAfterTheMeshAndDrawsChunksWithoutError)
{
    levelFixture level("vadrel_terrain_program_gl_test");
    level.writeDefaultLevel("testlevel");
    headlessMapView hw;
    uiMapView& world = hw.world();
    world.m_sMapFolder = level.folder();
    world.m_sMapLevel = "testlevel";
    world.createMapProgram();
    world.createTerrainProgram();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_NE(world.m_iTerrainProgram, 0u);
    GLint linked = 0;
    glGetProgramiv(world.m_iTerrainProgram, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    const terrainLocations& l = world.m_terrainLocations;
    // GL silently ignores a uniform set at location -1, so the draws below would raise no error
    // for a name the linked program lacks.
    for (int location :
         {l.m_iMVP, l.m_iInstanceScale, l.m_iElevMapScale, l.m_iDrawPatches, l.m_iPass, l.m_iWaterColor,
          l.m_iSnowAmount, l.m_iFallAmount, l.m_iShowBuildingBox, l.m_iBuildingCenter, l.m_iBuildingPoints})
        EXPECT_NE(location, -1);
    EXPECT_EQ(world.m_iTerrainPatchStripCount, 2174);
    EXPECT_EQ(world.m_iTerrainPatchFanCount, PATCH_FAN_INDEXES);

    // The ring's corners come first, and the two further slots read here must exist in the buffer
    // too, or the read raises a GL error.
    vec2 slots[BACKGROUND_PATCHES + 2];
    glBindBuffer(GL_COPY_READ_BUFFER, world.m_iTerrainPatchInstanceVBO);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(slots), slots);
    EXPECT_EQ(slots[5], vec2(-10000.0f, 10000.0f));
    EXPECT_EQ(slots[11], vec2(10000.0f, 10000.0f));

    // Two chunks from slot 12 on, one as a strip and one as a fan.
    const vec2 chunks[2] = {{-312.5f, -312.5f}, {0.0f, 0.0f}};
    glBindBuffer(GL_ARRAY_BUFFER, world.m_iTerrainPatchInstanceVBO);
    glBufferSubData(GL_ARRAY_BUFFER, BACKGROUND_PATCHES * sizeof(vec2), sizeof(chunks), chunks);
    glActiveTexture(GL_TEXTURE0 + TERRAIN_UNIT_ELEVATION);
    glBindTexture(GL_TEXTURE_2D, world.m_iElevationTexture);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(world.m_iTerrainProgram);
    // Looking straight down on the middle of the map: clip x from x, clip y from z.
    mat4 view;
    // The matrix is column-major: x = 5000 lands at clip x 0.5 and a height of 300 at clip z 0.3.
    // Clearing m[5] and m[10] keeps height out of clip y and z out of depth.
    view.m[0] = 1.0f / 10000.0f;
    view.m[5] = 0.0f;
    view.m[6] = 1.0f / 1000.0f;
    view.m[9] = 1.0f / 10000.0f;
    view.m[10] = 0.0f;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, view.m);
    glUniform1f(l.m_iElevMapScale, 1.0f);
    glUniform1i(l.m_iShowBuildingBox, 2);
    glUniform2f(l.m_iBuildingSize, 10.0f, 10.0f);
    glBindVertexArray(world.m_iTerrainPatchVAO);
    for (int pass : {0, 3, 1}) {
        glUniform1i(l.m_iPass, pass);
        glUniform1i(l.m_iDrawPatches, 0);
        glUniform1f(l.m_iInstanceScale, 1.0f);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLE_STRIP, world.m_iTerrainPatchStripCount, GL_UNSIGNED_SHORT,
                                            nullptr, 1, BACKGROUND_PATCHES);
        // The fan's offset is in bytes, two for each 16-bit index before it: 2174 * 2 = 4348. Its
        // base instance selects the second chunk slot.
        glDrawElementsInstancedBaseInstance(GL_TRIANGLE_FAN, world.m_iTerrainPatchFanCount, GL_UNSIGNED_SHORT,
                                            reinterpret_cast<const void*>(world.m_iTerrainPatchStripCount * 2), 1,
                                            BACKGROUND_PATCHES + 1);
        glUniform1f(l.m_iInstanceScale, BACKGROUND_PATCH_SCALE);
        glUniform1f(l.m_iElevMapScale, BACKGROUND_ELEVATION_SCALE);
        glDrawElementsInstanced(GL_TRIANGLE_STRIP, world.m_iTerrainPatchStripCount, GL_UNSIGNED_SHORT, nullptr,
                                BACKGROUND_PATCHES);
        // The ring's elevation scale must not carry over to the chunks of the next pass or to the
        // pit patch.
        glUniform1f(l.m_iElevMapScale, 1.0f);
    }
    uint8_t centre[4] = {};
    // A pixel spans 20000 / 64 = 312.5 units, so the middle of pixel 33 is at 468.75 in x and z.
    // That is inside the chunk at the origin but beyond the other one, which ends at 312.5, so
    // this looks at the fan's ground.
    glReadPixels(33, 33, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    EXPECT_GT(centre[0] + centre[1] + centre[2] + centre[3], 0) << "the ground was not drawn";

    glBindVertexArray(world.m_iPitPatchVAO);
    glUniform1i(l.m_iDrawPatches, 1);
    // The loop leaves the scale at the ring's value, which would enlarge the pit patch.
    glUniform1f(l.m_iInstanceScale, 1.0f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, PIT_PATCH_VERTICES, 1);
    // The minimap's way: one chunk strip of the grid itself.
    glBindVertexArray(world.m_iTerrainVAO);
    // The grid's own indexes are 32-bit, unlike the patch's, and the chunk's first index has to be
    // turned into a byte offset.
    const terrainChunk& chunk = world.m_aChunks[500];
    glDrawElements(GL_TRIANGLE_STRIP, chunk.m_iIndexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(chunk.m_iFirstIndex) * sizeof(uint32_t)));
    glBindVertexArray(0);
    glFinish();
    // GL keeps an error flag until it is queried, so this one check covers the calls since the
    // query after the programs were built.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

/*
 * Runs the texture map code on a real GL context and judges it by the pixels read back, after
 * first checking the road segment parser on bytes alone. The fixtures build on one another: one
 * compiles the map programs and makes a framebuffer of two small layers, and the next hands those
 * layers to the world as its own map, so that redraws can be told from kept frames. Tests write
 * link and tree records into the world's buffers, draw, and sample texels by world position. The
 * context and the extensions have to be ready before a program is created. The last test draws the
 * sky between its two seasonal pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/programs/sky_foam_programs.h"
#include "render/programs/texture_map_programs.h"
#include "render/texture_map_pass.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"
#include "world/gpu_seam.h"
#include "world/nav/road_wear.h"
#include "world/road_link.h"
#include "world/terrain/terrain_grid.h"
#include "world/terrain/view_matrices.h"
#include "world/tree_instance.h"

namespace {

// The test view spans 320 units, so one texel of a layer covers 5 units; sampled points need to
// stay further than that from an edge being tested.
constexpr int kMapLayerSide = 64;

// The road segment file the content generator wrote, read back.
TEST(RoadSegmentFile, TheGeneratedSegmentReadsBackAsWritten)
{
    roadSegmentMesh mesh;
    std::string error;
    const std::string path = std::string(testGameDir()) + "/models/road_segment.tst";
    ASSERT_TRUE(readRoadSegmentFile(path.c_str(), mesh, error)) << error;
    // Five vertices at each end make four strips between the ends, each of two triangles: 4 * 2 *
    // 3 = 24 indexes.
    ASSERT_EQ(mesh.m_aVertices.size(), 10u);
    ASSERT_EQ(mesh.m_aIndices.size(), 24u);
    for (size_t i = 0; i < mesh.m_aVertices.size(); ++i) {
        const modelVertex& v = mesh.m_aVertices[i];
        // The first five vertices are the near end at x 0, the other five the far end at x 10.
        // Position, bone and texture coordinate all have to agree on which end a vertex belongs
        // to.
        const int end = i < 5 ? 0 : 1;
        EXPECT_EQ(v.position.x, 10.0f * static_cast<float>(end));
        EXPECT_EQ(v.bone, end) << "the far end carries bone 1";
        EXPECT_EQ(v.tc.x, static_cast<float>(end));
    }
}

// Builds the smallest file that parses, then spoils one thing at a time, so each refusal can only
// come from the spoiled part and has to name it.
TEST(RoadSegmentFile, CutOrOversizedFilesAreRefusedWithTheirReason)
{
    std::vector<uint8_t> good;
    const auto put = [&](int32_t v) {
        // Writes the value low byte first whatever the host's byte order. Shifting it as unsigned
        // keeps the result well defined for negative values too.
        for (int i = 0; i < 4; ++i) good.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    };
    put(0);
    put(0);
    // The vertex count is the third word, at bytes 8 to 11. Each vertex then takes nine words, so
    // the triangle count follows at byte 12 + 3 * 36 = 120 and the whole file is 136 bytes.
    put(3);
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 9; ++k) put(0);
    // One triangle, followed by its three indexes as 32-bit words; the parser narrows them to 16
    // bits in the mesh.
    put(1);
    for (int i : {0, 1, 2}) put(i);
    roadSegmentMesh mesh;
    std::string error;
    ASSERT_TRUE(parseRoadSegment(good.data(), good.size(), mesh, error)) << error;
    EXPECT_EQ(mesh.m_aIndices, (std::vector<uint16_t>{0, 1, 2}));

    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<row> rows;
    // Six bytes end in the middle of the second header word.
    rows.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 6), "header"});
    // Without the last four bytes the file still claims one triangle but holds only two of its
    // indexes, so the count is what gets refused.
    rows.push_back({"cut in the indexes", std::vector<uint8_t>(good.begin(), good.end() - 4), "triangle count"});
    std::vector<uint8_t> huge = good;
    // Bytes 8 to 11 become 0x7fffffff, the largest signed 32-bit count. It is positive, so a check
    // for negative counts alone would let it through, and multiplying it by the 36 bytes of a
    // vertex overflows 32 bits.
    huge[8] = 0xff;
    huge[9] = 0xff;
    huge[10] = 0xff;
    huge[11] = 0x7f;
    rows.push_back({"oversized vertex count", huge, "vertex count"});
    std::vector<uint8_t> farIndex = good;
    // The low byte of the last index goes from 2 to 3, one past the end, since three vertices
    // allow 0 to 2.
    farIndex[farIndex.size() - 4] = 3;
    rows.push_back({"an index past the vertices", farIndex, "index 3"});
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(parseRoadSegment(r.bytes.data(), r.bytes.size(), mesh, error));
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        // The mesh still holds the three vertices of the good parse when the first row runs, so
        // this also shows that a refused file empties what was there before.
        EXPECT_TRUE(mesh.m_aVertices.empty());
    }
    EXPECT_FALSE(readRoadSegmentFile("no/such/road_segment.tst", mesh, error));
    EXPECT_NE(error.find("no/such/road_segment.tst"), std::string::npos);
}

// The texture map programs drawing into two small layers, with a white
// texture in place of the game's.
class TextureMapPrograms : public offscreenGLTest {
protected:
    // Makes the programs, a stand-alone white texture and the two layers, in that order.
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the GL calls below would run with no context.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previous = std::filesystem::current_path();
        // The programs are created with the game directory as the working directory, and the old
        // one is put back right after so that later relative paths resolve as before.
        std::filesystem::current_path(testGameDir());
        w().createTreesProgram();
        w().createRoadMapProgram();
        w().createTreeMapProgram();
        std::filesystem::current_path(m_previous);
        // Opaque white multiplies to no change, so the texels read back show the colour and alpha
        // the programs themselves produce.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps. With only level 0 present the texture
        // would be incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        w().m_iRoadSegmentTexture = static_cast<int>(m_white);
        w().m_iTreePointTexture = static_cast<int>(m_white);
        makeTarget();
    }

    void TearDown() override
    {
        // The path is still empty if SetUp stopped before storing it; otherwise this restores the
        // directory even when SetUp left early while it was changed.
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }

    uiMapView& w() { return h.world(); }

    void makeTarget()
    {
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        for (int i = 0; i < 2; ++i) {
            glGenTextures(1, &m_layers[i]);
            glBindTexture(GL_TEXTURE_2D, m_layers[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMapLayerSide, kMapLayerSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D,
                                   m_layers[i], 0);
        }
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        // Without this a framebuffer object writes only its first colour attachment, and whatever
        // a program sends to output 1 would be lost.
        glDrawBuffers(2, both);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kMapLayerSide, kMapLayerSide);
        // Layers start at zero in all four channels, so any value above zero in a test was put
        // there by a draw.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // With this blending a fragment of alpha 0 leaves its layer as it was, which is how a draw
        // can mark one layer and spare the other.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // From above: x 0..320 left to right, z -160..160.
    static mat4 view()
    {
        // The eye looks straight down with -z as up, so north is at the top of the layers. The
        // deep near and far range keeps geometry at any height the tests use from being clipped.
        mat4 ortho, look;
        makeOrtho(&ortho, 0.0f, 320.0f, -160.0f, 160.0f, -1000.0f, 1000.0f);
        makeLookAt(&look, vec3(0, 1, 0), vec3(0, 0, 0), vec3(0, 0, -1));
        return ortho * look;
    }

    // Reads the texel under a world position. It takes x from 0 up to but not including 320, and z
    // above -160 up to 160. For example x 240, z -100 gives column 240 / 320 * 64 = 48 and row 260
    // / 320 * 64 = 52.
    std::array<uint8_t, 4> texel(int layer, float x, float z)
    {
        glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + layer));
        const int px = static_cast<int>(x / 320.0f * kMapLayerSide);
        const int py = static_cast<int>((160.0f - z) / 320.0f * kMapLayerSide); // north is up
        std::array<uint8_t, 4> rgba{};
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Overwrites one link record in the vertex buffer, where slots lie 64 bytes apart. It does not
    // touch the link counts, so the caller has to set those for the slot to be drawn.
    void putLink(int slot, float z, float length, float alpha)
    {
        RoadLink link;
        link.x = 0.0f;
        link.z = z;
        link.length = length;
        link.alpha = alpha;
        glBindBuffer(GL_ARRAY_BUFFER, w().m_iRoadLinkVBO);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(slot) * 64, sizeof link, &link);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    headlessMapView h;
    std::filesystem::path m_previous;
    GLuint m_white = 0, m_fbo = 0, m_layers[2] = {};
};

// Each link lies on its own z, 50 units from the next, so a texel sampled on one row shows that
// link alone.
TEST_F(TextureMapPrograms, RoadLinksStretchToTheirLengthIntoTheirLayers)
{
    ASSERT_EQ(w().m_iRoadSegmentIndexCount, 24);
    putLink(0, -100.0f, 250.0f, 1.0f); // long regular link
    putLink(1, -50.0f, 100.0f, 1.0f);  // unstretched
    putLink(2, 0.0f, 250.0f, 0.0f);    // faded out
    // The low alpha is deliberate: a regular link would be faded by it, while this one is expected
    // at nearly full strength.
    putLink(kPavedLinkSlot, 50.0f, 250.0f, 0.3f);
    putLink(kPloughedLinkSlot, 100.0f, 250.0f, 1.0f);
    // Each count covers its own run of slots: the regular links are slots 0 to 2, and the other
    // two runs begin at their own first slots.
    w().m_iUploadedLinks = 3;
    w().m_iPavedLinksCount = 1;
    w().m_iPlowedLinksCount = 1;
    w().m_mTextureMapProjection = view();
    drawTextureMapRoads(w());

    EXPECT_GT(texel(0, 240, -100)[2], 200) << "a 250 link reaches 240";
    EXPECT_GT(texel(0, 90, -50)[2], 200);
    EXPECT_EQ(texel(0, 120, -50)[2], 0) << "a 100 link ends at 100";
    // This link is 250 long, so x 100 lies well within it; the zero comes from its alpha and not
    // from its length.
    EXPECT_EQ(texel(0, 100, 0)[2], 0) << "alpha 0 leaves layer 0 as it was";
    EXPECT_GT(texel(1, 200, 50)[2], 200) << "paved links are not faded";
    EXPECT_EQ(texel(0, 200, 50)[2], 0);
    // Ploughed links share layer 0 with the regular ones and are told apart by channel: red here,
    // blue for the regular links.
    const std::array<uint8_t, 4> ploughed = texel(0, 200, 100);
    EXPECT_GT(ploughed[0], 200) << "ploughed links in red";
    EXPECT_EQ(ploughed[2], 0);
}

// Draws two trees that differ only in place, slot and height, so the missing spot under the second
// can only be due to its height.
TEST_F(TextureMapPrograms, TallTreesLeaveASpotAndLowOnesNone)
{
    TreeInstance tall, low;
    tall.m_vPos = vec3(60, 0, 0);
    tall.m_flHeight = 150.0f;
    low.m_vPos = vec3(300, 0, 0);
    low.m_flHeight = 15.0f;
    for (TreeInstance* t : {&tall, &low}) {
        t->m_iKind = 1;
        t->m_flScale = 1.0f;
        // Time is set to 0 below, so both trees are a million time units old and their youth
        // cannot be what hides a spot.
        t->m_flBirthTime = -1e6f;
    }
    tall.m_iSlot = 0;
    low.m_iSlot = 1;
    glBindBuffer(GL_ARRAY_BUFFER, w().m_iTreeInstanceVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof tall, &tall);
    glBufferSubData(GL_ARRAY_BUFFER, sizeof tall, sizeof low, &low);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(w().m_iTreeMapVAO);
    glUseProgram(w().m_iTreeMapProgram);
    glUniformMatrix4fv(w().m_iTreeMapMVPUniform, 1, GL_FALSE, view().m);
    glUniform1f(w().m_iTreeMapTimeUniform, 0.0f);
    glUniform1f(w().m_iTreeMapLeavesUniform, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_white);
    // Four strip vertices make one quad per tree, and the two instances starting at 0 take the
    // records of slots 0 and 1.
    glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, 2, 0);
    EXPECT_GT(texel(1, 60, 0)[0], 200) << "leaf litter under the tall tree";
    EXPECT_GT(texel(1, 60, 150)[0], 0) << "reaching far from the trunk";
    EXPECT_EQ(texel(1, 300, 0)[0], 0) << "none under a low tree";
    EXPECT_EQ(texel(0, 60, 0)[3], 0) << "layer 0 untouched";
}

// The map kept in the fixture's layers, with one tree group in a chunk in view.
class TextureMapRedraw : public TextureMapPrograms {
protected:
    void SetUp() override
    {
        TextureMapPrograms::SetUp();
        if (HasFatalFailure()) return;
        h.buildChunks();
        w().m_iTextureMapFBO = m_fbo;
        w().m_aiTextureMap[0] = m_layers[0];
        w().m_aiTextureMap[1] = m_layers[1];
        w().m_mTextureMapProjection = view();
        // Hides whatever buildChunks left visible, so that the single chunk chosen below decides
        // what is in view.
        for (terrainChunk& c : w().m_aChunks) c.m_bVisible = false;
        pointerBucket group;
        group.m_iFirstSlot = 0;
        group.m_aItems.push(&m_tree);
        inView().m_aTreeGroups.push(group);
        inView().m_bVisible = true;
    }

    // Chunks are stored column by column, x * CHUNKS_PER_SIDE + z, so this is chunk (5, 5).
    terrainChunk& inView() { return w().m_aChunks[5 * terrain::CHUNKS_PER_SIDE + 5]; }

    // Whether the pass drew the map: a frame that keeps it leaves the
    // colour put in before.
    bool drawsAgain()
    {
        // Fills both layers with magenta before the frame. If the pass draws, its own clearing
        // replaces the red of 255 in the corner texel; if it keeps the map, the magenta stays.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        w().renderTextureMap();
        // The pass may leave another framebuffer bound, and glReadPixels reads from the one bound
        // now.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        uint8_t rgba[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return rgba[0] != 255;
    }

    TreeInstance m_tree;
};

// The map is drawn again only when what it shows changed: the leaves by a
// step, the trees' age, a tree's record, a road link's. A frame like the
// last keeps it, whatever the camera sees and however little the leaves
// or the trees' age moved.
TEST_F(TextureMapRedraw, TheMapIsDrawnAgainOnlyWhenWhatItShowsChanged)
{
    EXPECT_TRUE(drawsAgain()) << "the first frame draws it";
    EXPECT_FALSE(drawsAgain()) << "nothing changed";
    const struct {
        const char* change;
        std::function<void()> make;
        bool draws;
    } changes[] = {
        {"the leaves fall", [&] { w().m_flLeavesAmount = 0.5f; }, true},
        {"the leaves fall by less than a step", [&] { w().m_flLeavesAmount += textureMap::LEAVES_STEP * 0.3f; }, false},
        {"the trees grow older", [&] { w().m_dYearTime += textureMap::TREE_AGE_STEP; }, true},
        {"a tenth of the trees' age step later", [&] { w().m_dYearTime += textureMap::TREE_AGE_STEP * 0.1; }, false},
        {"a tree is planted",
         [&] { w().m_seams.gpu().bufferSubData(w().m_iTreeInstanceVBO, 0, sizeof m_tree, &m_tree); }, true},
        {"a road wears",
         [&] {
             // The record is written but no link count changes, so the write to the buffer has to
             // be enough to bring the map up to date.
             const RoadLink link;
             w().m_seams.gpu().bufferSubData(w().m_iRoadLinkVBO, 0, sizeof link, &link);
         },
         true},
        {"a chunk of the same block comes into view",
         [&] { w().m_aChunks[6 * terrain::CHUNKS_PER_SIDE + 6].m_bVisible = true; }, false},
        {"the view moves to another block of chunks",
         [&] {
             // Chunk (5, 5) is hidden along with the rest, so the blocks in view are now decided
             // by chunk (12, 12) alone.
             for (terrainChunk& c : w().m_aChunks) c.m_bVisible = false;
             w().m_aChunks[12 * terrain::CHUNKS_PER_SIDE + 12].m_bVisible = true;
         },
         true},
    };
    // The changes add up and their order matters: each small step is measured from the value the
    // row before it had drawn. The second call shows that one change costs one draw, and it leaves
    // a settled map for the next row.
    for (const auto& c : changes) {
        c.make();
        EXPECT_EQ(drawsAgain(), c.draws) << c.change;
        EXPECT_FALSE(drawsAgain()) << "after " << c.change;
    }
}

// The world's frames as the game runs them: the navigation thread's fading
// pass, the tick, then the map. The map is drawn again for a new road link,
// a felled tree and a camera that moved to other blocks of chunks; neither a
// move within them nor a tick's fading of the wear, far finer than the map
// shows, draws it.
TEST_F(TextureMapRedraw, TheWorldsFramesDrawTheMapAgainOnlyForWhatItShows)
{
    uiMapView& world = w();
    inView().m_aTreeGroups.clear(); // the world's own trees only
    // The wear clock is kept outside the world, so it is reset here and again at the end to keep
    // tests from inheriting each other's time.
    resetRoadWearClock();
    h.setGameTime(8010.0); // midsummer: the leaves stand still
    world.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1.0f);
    // Each camera value is set together with its goal, so the camera stands still instead of
    // easing towards the goal over the following frames.
    world.m_vCameraTarget = world.m_vCameraTargetGoal = vec3(0, 0, 0);
    world.m_vCameraAngles = world.m_vCameraAnglesGoal = vec3(1, 0, 0);
    world.m_flPitch = world.m_flPitchGoal = 0.6f;
    world.m_flZoom = world.m_flZoomGoal = 400.0f;
    world.addTreeInstance(vec3(60, 0, 0), 1, 1e5f, 1.0f, false, false, true, nullptr, -1);
    addRoadWear(world, vec3(0, 0, -100), vec3(250, 0, -100), 50.0f);
    // Sets the mark of link 0 apart from the wear just added, so the next fading pass has a
    // difference to close and moves the alpha a little.
    readRoadLinks(world, [&](int) { world.m_aLinks[0].alpha = 0.31f; }); // worn long since
    // Returns the running total of map draws, not whether this frame drew, so the numbers expected
    // below go up by one for each redraw.
    const auto frame = [&] {
        decayRoadWear(world);
        h.tick();
        world.renderTextureMap();
        return world.m_iTextureMapDraws;
    };
    const auto visibleChunks = [&] {
        std::vector<int> seen;
        for (int i = 0; i < world.m_aChunks.size(); ++i)
            if (world.m_aChunks[i].m_bVisible) seen.push_back(i);
        return seen;
    };
    ASSERT_EQ(frame(), 1);
    ASSERT_EQ(world.m_iUploadedLinks, 1);
    const std::vector<int> seenFirst = visibleChunks();

    EXPECT_EQ(frame(), 1) << "a tick of fading";
    EXPECT_GT(world.m_aLinks[0].alpha, 0.31f) << "the mark follows its wear";

    const textureMap::cellBox cellsFirst = textureMap::treeMarkCells(world);
    world.m_vCameraTarget = world.m_vCameraTargetGoal = vec3(150, 0, -100);
    EXPECT_EQ(frame(), 1) << "the camera moved within its blocks of chunks";
    const textureMap::cellBox cellsNear = textureMap::treeMarkCells(world);
    // Proves that the move really stayed within the same blocks; otherwise the unchanged count
    // above could hold for the wrong reason.
    EXPECT_EQ(std::make_tuple(cellsNear.m_iMinX, cellsNear.m_iMinZ, cellsNear.m_iMaxX, cellsNear.m_iMaxZ),
              std::make_tuple(cellsFirst.m_iMinX, cellsFirst.m_iMinZ, cellsFirst.m_iMaxX, cellsFirst.m_iMaxZ));

    world.m_vCameraTarget = world.m_vCameraTargetGoal = vec3(4000, 0, -3000);
    EXPECT_EQ(frame(), 2) << "the camera moved to other blocks";
    EXPECT_NE(visibleChunks(), seenFirst);
    // Only the last map drawn is kept, so going back to a view seen earlier costs a draw again.
    world.m_vCameraTarget = world.m_vCameraTargetGoal = vec3(0, 0, 0);
    EXPECT_EQ(frame(), 3) << "and back";

    addRoadWear(world, vec3(0, 0, 100), vec3(200, 0, 100), 50.0f);
    EXPECT_EQ(frame(), 4) << "a new road link";
    EXPECT_EQ(world.m_iUploadedLinks, 2);

    world.cutTreeInstance(0);
    EXPECT_EQ(frame(), 5) << "a felled tree";
    EXPECT_EQ(frame(), 5) << "nothing new";
    resetRoadWearClock();
}

// The chunks the map may mark: around each road link drawn, around each
// chunk with trees in the blocks of chunks in view, and the map's far edge where its near
// edge has marks. Chunks elsewhere stay unread.
TEST_F(TextureMapRedraw, MarksAreFoundAroundRoadsAndTreesAndAcrossTheMapsEdge)
{
    const auto chunkAt = [](int cx, int cz) { return static_cast<size_t>(cx * terrain::CHUNKS_PER_SIDE + cz); };
    RoadLink link;
    link.x = 1000.0f;
    link.z = -3000.0f;
    link.length = 100.0f;
    link.alpha = 1.0f;
    glBindBuffer(GL_ARRAY_BUFFER, w().m_iRoadLinkVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof link, &link);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The link was written straight to the buffer, so the count has to be set by hand for slot 0
    // to be looked at.
    w().m_iUploadedLinks = 1;
    // Trees on the map's west edge.
    terrainChunk& edge = w().m_aChunks[chunkAt(0, 20)];
    pointerBucket group;
    group.m_aItems.push(&m_tree);
    edge.m_aTreeGroups.push(group);
    edge.m_bVisible = true;
    // Trees far from the view leave no marks.
    w().m_aChunks[chunkAt(25, 25)].m_aTreeGroups.push(group);

    const paintedChunks found = findPaintedChunks(w());
    const paintedChunks::chunks painted = found.any();
    // The link from (1000, -3000): chunks 17 and 18 across, 10 and 11 down.
    for (int cx : {17, 18})
        for (int cz : {10, 11}) EXPECT_TRUE(painted[chunkAt(cx, cz)]) << cx << ", " << cz;
    // The trees of chunk (5, 5) mark that chunk and its eight neighbours, nine in all.
    for (int cx = 4; cx <= 6; ++cx)
        for (int cz = 4; cz <= 6; ++cz) EXPECT_TRUE(painted[chunkAt(cx, cz)]) << cx << ", " << cz;
    // Around chunk (0, 20) the column to the west would be -1, which wraps to the last column of
    // the map.
    for (int cz = 19; cz <= 21; ++cz) {
        EXPECT_TRUE(painted[chunkAt(0, cz)]);
        EXPECT_TRUE(painted[chunkAt(terrain::CHUNKS_PER_SIDE - 1, cz)]) << "wrapped to the east edge, " << cz;
    }
    EXPECT_FALSE(painted[chunkAt(25, 25)]);
    EXPECT_FALSE(painted[chunkAt(12, 28)]);
    // Four chunks for the road link, nine around (5, 5), six in columns 0 and 1 at the west edge
    // and three wrapped to the east: 22. The exact total rules out stray chunks that the checks
    // above do not name.
    EXPECT_EQ(painted.count(), 4u + 9u + 6u + 3u);
    // Each kind where its marks are: the road link's chunks read roads
    // alone, the trees' leaves alone, and no furrow is ploughed anywhere.
    EXPECT_EQ(found.m_aRoads.count(), 4u);
    // The 18 leaf chunks and the 4 road chunks add up to the 22 painted ones, so no chunk is
    // counted as both.
    EXPECT_EQ(found.m_aLeaves.count(), 9u + 6u + 3u);
    EXPECT_TRUE(found.m_aRoads[chunkAt(17, 10)]);
    EXPECT_FALSE(found.m_aLeaves[chunkAt(17, 10)]);
    EXPECT_TRUE(found.m_aLeaves[chunkAt(terrain::CHUNKS_PER_SIDE - 1, 20)]);
    EXPECT_FALSE(found.m_aRoads[chunkAt(terrain::CHUNKS_PER_SIDE - 1, 20)]);
    EXPECT_TRUE(found.m_aFurrows.none());
}

// The sky seen from inside, with one flat colour per season.
class SkyProgram : public offscreenGLTest {
protected:
    headlessMapView h;
};

TEST_F(SkyProgram, TheWinterAmountBlendsTheTwoPictures)
{
    ASSERT_TRUE(initExtensions());
    uiMapView& w = h.world();
    w.createSkyProgram();
    // Makes a one-texel texture, so whatever part of the picture the sky samples, the colour is
    // the same. The name is returned as int because that is how the world stores it.
    const auto flat = [](uint8_t r, uint8_t g, uint8_t b) {
        GLuint t = 0;
        const uint8_t rgba[4] = {r, g, b, 255};
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        return static_cast<int>(t);
    };
    // The pictures differ in red and green but share a blue of 200. Red therefore follows the
    // blend while blue has to stay put, which would show a blend that darkens or adds up.
    w.m_iSkyTexture = flat(0, 0, 200);
    w.m_iSkyWinterTexture = flat(200, 200, 200);
    // Locations belong to a linked program, so they can be looked up only after createSkyProgram.
    w.m_iSkyMVPUniform = glGetUniformLocation(w.m_iSkyProgram, "u_mMVP");
    w.m_iSkyWinterUniform = glGetUniformLocation(w.m_iSkyProgram, "u_flWinterAmount");
    makePerspective(&w.m_mSkyProjection, 60.0f, 1.0f, 5000.0f, 41000.0f);
    mat4 look;
    makeLookAt(&look, vec3(0, 100, 0), vec3(1000, 100, 0), vec3(0, 1, 0));
    glViewport(0, 0, windowSide(), windowSide());
    for (float amount : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(amount);
        w.m_flFallAmount = amount;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        w.drawSky(look);
        uint8_t rgba[4] = {};
        glReadPixels(windowSide() / 2, windowSide() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // At an amount of 0.5 red should be 0 * 0.5 + 200 * 0.5 = 100; the tolerance of 2 leaves
        // room for rounding to 8 bits.
        EXPECT_NEAR(rgba[0], 200.0f * amount, 2.0f);
        EXPECT_NEAR(rgba[2], 200.0f, 2.0f);
    }
}

} // namespace

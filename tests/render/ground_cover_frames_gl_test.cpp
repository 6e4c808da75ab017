/*
 * Draws the ground cover of one map chunk into a 256-pixel window and checks it by counting pixels
 * that differ from a known picture. The fixture loads the models, leaves one chunk visible and
 * builds the programs; a test then sets the ground height, adds plant points if it needs them, and
 * draws. Two tests run the ground cover pass alone and write PNG files. The last one renders whole
 * frames and tells from the names of the timed passes whether the plants were drawn or came with
 * the kept ground.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "platform/gl_functions.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/ground_cover_draw.h"
#include "render/model_buffers.h"
#include "settings/settings.h"
#include "tests/render/frame_picture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"
#include "tools/content_kit/png_writer.h"
#include "world/gpu_seam.h"

namespace {

constexpr int kFrameSide = 256;

// The generated grass, flower and wild plant models and textures, drawn by
// the ground cover pass over flat ground and kept as pictures for a person
// to look at (build/<preset>/frames/).
class GroundCoverFrames : public offscreenGLTest {
protected:
    int windowSide() const override { return kFrameSide; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        // The working directory belongs to the whole process, so the old one is kept for TearDown
        // to put back. While m_previous is empty, TearDown knows that SetUp stopped before the
        // change.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        modelPathList list;
        for (const char* name :
             {"grass_cluster.tst", "plant_flower1.tst", "plant_flower2.tst", "plant_flower3.tst", "plant_flower4.tst",
              "plant_cane.tst", "plant_lopuh.tst", "latattya.tst", "plant_underwater.tst"})
            list.add(str(name), 0.0f);
        worldAssets& assets = w().m_assets;
        static const int total = 1;
        modelLoadFailure failure;
        modelLoadContext context{&assets, &total, false, &failure};
        ASSERT_TRUE(loadModelFile(context, list, assets.m_aModelVertices, assets.m_aModelIndices)) << failure.m_sReason;
        for (model* m : assets.m_aModels) m->m_iTexture = w().loadTexture(m->m_sTexture, false, false);
        createModelBuffers(assets, w().m_modelBuffers);
        w().makeLitShadowMaps();
        h.buildChunks();
        // Chunks are 625 units wide and the first starts at -10000, so cell 16 begins at -10000 +
        // 16 x 625 = 0, the corner that lookingDown() shows.
        for (terrainChunk& c : w().m_aChunks) c.m_bVisible = c.m_iCellX == 16 && c.m_iCellZ == 16;
        const unsigned char clear[4] = {0, 0, 0, 0};
        glGenTextures(1, &m_iGround);
        glBindTexture(GL_TEXTURE_2D, m_iGround);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        // Both ground layers share one transparent texel, so neither holds a road that would keep
        // plants away.
        w().m_aiTextureMap[0] = w().m_aiTextureMap[1] = m_iGround;
        // plantShore() fills 24 of these 64 places; nothing here checks the bound, so a larger
        // planting needs a larger array.
        w().m_aPlantPoints = std::make_unique<terrainVertex[]>(64);
        w().m_bDrawTrees = false;
        w().m_vWaterColor = vec3(0.2f, 0.35f, 0.4f);
        w().createFieldProgram();
        w().createPlantsProgram();
        w().createGrassProgram();
    }

    void TearDown() override
    {
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }

    uiMapView& w() { return h.world(); }

    void groundAt(float height)
    {
        // Heights from -50 to 300 are stored as 0 to 1: height 1 gives 51 / 350 = 0.146 and height
        // 12 gives 62 / 350 = 0.177.
        const float red = (height + 50.0f) / 350.0f;
        // The texture name is made on the first call only; a later call replaces its single texel.
        if (m_iElevation == 0) glGenTextures(1, &m_iElevation);
        glBindTexture(GL_TEXTURE_2D, m_iElevation);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 1, 1, 0, GL_RED, GL_FLOAT, &red);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        w().m_iElevationTexture = m_iElevation;
    }

    // Looking down over x 0..120 and z 0..300 of the chunk at the middle of
    // the map: far ground higher up the picture.
    static mat4 lookingDown(float groundHeight)
    {
        mat4 view;
        view[0] = 2.0f / 120.0f;
        view[5] = 0.06f;
        view[9] = 0.005f;
        // Depth grows with z, so under GL_LESS a near plant hides those behind it.
        view[10] = 0.001f;
        view[12] = -1.0f;
        // For a point on the ground the height terms cancel, which leaves y = -0.9 + 0.005 z: z 0
        // lands at -0.9 and z 300 at 0.6 whatever the ground height is.
        view[13] = -1.0f - groundHeight * 0.06f + 0.1f;
        return view;
    }

    // Answers the GL error flag read after the draw. GL holds a flag until it is read, so an error
    // raised earlier, in the set-up for instance, can also show up here.
    int drawFrame(float groundHeight)
    {
        const mat4 view = lookingDown(groundHeight);
        glViewport(0, 0, kFrameSide, kFrameSide);
        // In bytes this is 115, 97, 64 (0.45 x 255 = 114.75 and so on), the values keepFrame()
        // takes for bare background. Change both together.
        glClearColor(0.45f, 0.38f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        w().drawGroundCover(view, mat4(), RENDER_PASS_MAIN);
        glFinish();
        return static_cast<int>(glGetError());
    }

    // Keeps the picture and answers how many pixels the plants covered.
    int keepFrame(const char* name)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(kFrameSide * kFrameSide * 4));
        glReadPixels(0, 0, kFrameSide, kFrameSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(kFrameSide, kFrameSide, 3);
        int covered = 0;
        for (int y = 0; y < kFrameSide; ++y)
            for (int x = 0; x < kFrameSide; ++x) {
                // GL returns the bottom row first and the picture starts at the top, so row y = 0
                // is read from row 255.
                const uint8_t* p = &rgba[static_cast<size_t>(((kFrameSide - 1 - y) * kFrameSide + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
                covered += (p[0] != 115 || p[1] != 97 || p[2] != 64) ? 1 : 0;
            }
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, std::string(name) + ".png", image));
        return covered;
    }

    // Reeds along the shore at height 1 and lilies on the water before it.
    void plantShore()
    {
        // Gives reeds at x 8 to 107 and lilies at x 11 to 110, all inside the view. Height 1 falls
        // in the shore group; -20 falls in the water group, whose plants are set at one fixed
        // height instead of their point's.
        for (int i = 0; i < 12; ++i) {
            const float x = 8.0f + 9.0f * static_cast<float>(i);
            w().m_aPlantPoints[w().m_iPlantPointCount++].m_vPosition = vec3(x, 1.0f, 40.0f + 7.0f * (i % 3));
            w().m_aPlantPoints[w().m_iPlantPointCount++].m_vPosition = vec3(x + 3.0f, -20.0f, 10.0f + 5.0f * (i % 2));
        }
        w().createPlants();
    }

    headlessMapView h;
    std::filesystem::path m_previous;
    GLuint m_iGround = 0;
    GLuint m_iElevation = 0;
};

TEST_F(GroundCoverFrames, AShoreWithReedsAndLilies)
{
    plantShore();
    groundAt(1.0f);
    w().m_flGreenAmount = 1.0f;
    EXPECT_EQ(drawFrame(1.0f), GL_NO_ERROR);
    // The reeds and lilies must cover more than 1024 of the 65536 pixels.
    EXPECT_GT(keepFrame("ground_cover_shore"), kFrameSide * 4);
}

TEST_F(GroundCoverFrames, AMeadowInSummerAndInAutumn)
{
    groundAt(12.0f);
    w().m_flGreenAmount = 1.0f;
    EXPECT_EQ(drawFrame(12.0f), GL_NO_ERROR);
    const int summer = keepFrame("ground_cover_meadow_summer");
    // Grass needs no plant points, so the meadow must fill more than an eighth of the picture,
    // 8192 pixels, by itself.
    EXPECT_GT(summer, kFrameSide * kFrameSide / 8);

    w().m_flFallAmount = 1.0f;
    w().m_flGrassHeightDecrease2 = 2.0f;
    EXPECT_EQ(drawFrame(12.0f), GL_NO_ERROR);
    EXPECT_GT(keepFrame("ground_cover_meadow_autumn"), kFrameSide * kFrameSide / 8);
}

// Before any level the frame keeps the wild plants (they never move) in the
// picture of its ground under the first-start settings: new plants or the
// greenery turning by a colour step draw it anew, and a frame that copies it
// shows what the frame that drew them showed, pixel for pixel. Once a level
// runs or an entity stands, the plants are drawn over the kept picture every
// frame, as the ground cover draws them, and the copy still shows the frame
// drawn.
TEST_F(GroundCoverFrames, WildPlantsAreKeptWithTheGroundOnlyBeforeAnyLevel)
{
    const settings saved = gSettings;
    gSettings.iShadowQuality = 0;
    gSettings.bBloom = false;
    gSettings.bMultisampling = false;
    plantShore();
    groundAt(1.0f);
    uiMapView& world = w();
    world.m_flGreenAmount = 1.0f;
    // The ground is kept with the far trees: none stand here.
    world.m_bDrawTrees = true;
    // The frame is rendered at the window's own size, so its pixels can be compared one to one.
    world.m_renderLimits.iRenderWidth = world.m_renderLimits.iRenderHeight = kFrameSide;
    world.m_matViewProj = lookingDown(1.0f);
    // Renders one frame and answers the passes that ran in it. Window framebuffer and back buffer
    // are selected again afterwards because readWindowPicture() is called next and the frame may
    // have bound other targets.
    const auto frame = [&] {
        framePassTimer timer;
        timer.begin();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        world.renderFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return timer.end();
    };
    const auto ran = [](const std::vector<framePassCost>& passes, const char* name) {
        return std::any_of(passes.begin(), passes.end(), [&](const framePassCost& p) { return p.m_sPass == name; });
    };
    // A frame without plants, taken first, is what the later pictures are compared with to find
    // the plant pixels.
    gbDrawPlants = false;
    frame();
    const content::Image bare = readWindowPicture(kFrameSide, kFrameSide);
    gbDrawPlants = true;

    const struct {
        const char* name;
        std::function<void()> change;
        bool drawnAgain;
    } changes[] = {
        {"nothing", [] {}, false},
        {"the plants made anew", [&] { world.createPlants(); }, true},
        {"the greenery turned", [&] { world.m_flGreenAmount = 0.5f; }, true},
        {"the greenery moved on by a tenth of a colour step", [&] { world.m_flGreenAmount += 0.1f / 512.0f; }, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same greenery. The first frame may have to draw the plants
        // anew after the previous case; the second must then be a copy, or the case would prove
        // nothing.
        world.m_flGreenAmount = 1.0f;
        frame();
        ASSERT_TRUE(ran(frame(), "main scene / kept ground"));
        c.change();
        const std::vector<framePassCost> passes = frame();
        // The two passes exclude each other here: a frame either draws the wild plants or copies
        // the kept ground.
        EXPECT_EQ(ran(passes, "main scene / wild plants"), c.drawnAgain);
        EXPECT_NE(ran(passes, "main scene / kept ground"), c.drawnAgain);
    }
    // The cases build on one another, and the spawned entity stays in the world, so its case comes
    // last.
    const struct {
        const char* name;
        std::function<void()> setUp;
        bool kept;
    } worlds[] = {
        {"before any level", [] {}, true},
        {"a level started", [&] { world.m_bLevelStarted = true; }, false},
        {"an entity standing",
         [&] {
             // With the level flag cleared again, the entity alone has to keep the plants out of
             // the kept picture.
             world.m_bLevelStarted = false;
             h.spawn(new testEntity);
         },
         false},
    };
    for (const auto& c : worlds) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Dropping the kept picture forces the next frame to draw, so the frame after it can be
        // compared as the copy.
        world.m_keptGround.m_bHeld = false;
        const std::vector<framePassCost> drawing = frame();
        EXPECT_TRUE(ran(drawing, "main scene / wild plants"));
        const content::Image drawn = readWindowPicture(kFrameSide, kFrameSide);
        int plantPixels = 0;
        for (int y = 0; y < kFrameSide; ++y)
            for (int x = 0; x < kFrameSide; ++x) {
                const content::Colour a = drawn.get(x, y), b = bare.get(x, y);
                plantPixels += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_GT(plantPixels, kFrameSide * 4) << "the plants show";
        const std::vector<framePassCost> copying = frame();
        ASSERT_TRUE(ran(copying, "main scene / kept ground"));
        // When the plants are kept they come with the copied ground and their pass must not run;
        // otherwise it must run over the copy.
        EXPECT_NE(ran(copying, "main scene / wild plants"), c.kept);
        EXPECT_TRUE(readWindowPicture(kFrameSide, kFrameSide).pixels() == drawn.pixels())
            << "the copy shows the frame drawn";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    gSettings = saved;
}

} // namespace

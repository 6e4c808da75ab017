// The frame: which scene draws run in which pass and target for each
// combination of settings (recorded), the chunk lists of the terrain's level
// of detail, and a frame of a small level read back from the offscreen
// context.

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/frame_scene.h"
#include "render/render_targets.h"
#include "settings/settings.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"
#include "world/gpu_seam.h"
#include "world/road_link.h"
#include "world/terrain/view_matrices.h"

namespace {

// Each scene draw as "target:draw@pass", with "/depth" while the depth-only
// flag is set and "/a2c" while alpha to coverage is on.
class recordingScene : public frameScene {
public:
    explicit recordingScene(uiMapView& world) : m_world(world) {}

    void drawTerrainPits(const mat4&, int pass) override { note("pits", pass); }
    void drawTerrain(int& nearCount, int& farCount, const mat4&, int& pass) override
    {
        note("terrain", pass);
        m_aCounts.push_back(nearCount * 1000 + farCount);
    }
    void drawEntities(const mat4&, const mat4&, int pass) override { note("entities", pass); }
    void drawGroundCover(const mat4&, const mat4&, int pass) override { note("cover", pass); }
    void drawFarTrees(const mat4&, const mat4&) override { note("far trees", RENDER_PASS_MAIN); }
    void drawSky(const mat4&) override { note("sky"); }
    void drawSun() override { note("sun"); }
    void drawWater() override { note("water"); }
    void renderTextureMap() override
    {
        m_aCalls.push_back("texture map");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void drawParticles(const mat4&, int pass) override { note("particles", pass); }
    void drawPlacementOverlays() override { note("overlays"); }
    void drawDebugLines() override { note("debug lines"); }

    std::vector<std::string> m_aCalls;
    std::vector<int> m_aCounts;

private:
    std::string target() const
    {
        GLint fbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        const auto id = static_cast<uint32_t>(fbo);
        if (id == 0) return "window";
        if (id == m_world.m_iShadowFBO) return "shadow";
        if (id == m_world.m_iLowShadowFBO) return "low shadow";
        if (id == m_world.m_iWaterFBO) return "water";
        if (id == m_world.m_iBloomFBO) return "bloom";
        return "other";
    }
    void note(const char* draw, int pass = -1)
    {
        std::string call = target() + ":" + draw;
        if (pass >= 0) call += "@" + std::to_string(pass);
        if (m_world.m_bDepthPass) call += "/depth";
        if (glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE)) call += "/a2c";
        m_aCalls.push_back(call);
    }
    uiMapView& m_world;
};

class FrameGL : public offscreenGLTest {
protected:
    static constexpr int kSide = 64;
    int windowSide() const override { return kSide; }
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_saved = gSettings;
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
    }
    void TearDown() override
    {
        m_world.reset();
        gSettings = m_saved;
        offscreenGLTest::TearDown();
    }
    uiMapView& world() { return m_world->world(); }

    // Targets at small sizes, made for the settings as the world makes them.
    void makeTargets(int renderSide = kSide)
    {
        world().m_renderLimits = {1024, 0, renderSide, renderSide};
        glGetIntegerv(GL_MAX_SAMPLES, &world().m_renderLimits.iMaxSamples);
        world().createShadowFBO();
        world().createFrameBuffers();
    }

    std::unique_ptr<headlessMapView> m_world;
    settings m_saved;
};

struct passCase {
    const char* name;
    int shadowQuality;
    int reflectionQuality;
    bool multisampling;
    bool bloom;
    float snow;
    bool hiShadow;
    bool loShadow;
    std::vector<std::string> calls;
};

const std::vector<std::string> kReflection = {"water:sky", "water:terrain@3", "water:entities@3/a2c", "water:cover@3",
                                              "water:particles@3"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<std::string> kNearShadow = {"shadow:pits@0/depth", "shadow:entities@0/depth", "shadow:cover@0/depth"};
const std::vector<std::string> kFarShadow = {"low shadow:pits@5/depth", "low shadow:entities@5/depth",
                                             "low shadow:cover@5/depth"};
const std::vector<std::string> kMainPost = {
    "bloom:sky",     "bloom:sun",         "bloom:terrain@1", "bloom:pits@1",   "bloom:entities@1/a2c",
    "bloom:cover@1", "bloom:particles@1", "bloom:water",     "bloom:overlays", "bloom:debug lines"};
const std::vector<std::string> kMainDirect = {"window:sky",     "window:sun",         "window:terrain@1",
                                              "window:pits@1",  "window:entities@1",  "window:water",
                                              "window:cover@1", "window:particles@1", "window:overlays"};

// Without shadows the ground may be kept, and the far trees are drawn with it.
std::vector<std::string> withFarTrees(std::vector<std::string> main)
{
    const auto pits = std::find_if(main.begin(), main.end(), [](const std::string& call) {
        return call.size() > 7 && call.compare(call.size() - 7, 7, ":pits@1") == 0;
    });
    main.insert(pits + 1, main.front().substr(0, main.front().find(':')) + ":far trees@1");
    return main;
}

// Every setting the frame reads, one case each away from the defaults.
TEST_F(FrameGL, PassesFollowTheSettings)
{
    const std::vector<passCase> cases = {
        {"defaults", 1, 1, true, true, 0.0f, true, true,
         join({kNearShadow, kFarShadow, kReflection, {"texture map"}, kMainPost})},
        {"shadows off", 0, 1, true, true, 0.0f, true, true,
         join({kReflection, {"texture map"}, withFarTrees(kMainPost)})},
        {"shadow quality out of range counts as lower", 9, 1, true, true, 0.0f, true, true,
         join({kNearShadow, kFarShadow, kReflection, {"texture map"}, kMainPost})},
        {"near map switched off", 2, 1, true, true, 0.0f, false, true,
         join({kFarShadow, kReflection, {"texture map"}, kMainPost})},
        {"far map switched off", 1, 1, true, true, 0.0f, true, false,
         join({kNearShadow, kReflection, {"texture map"}, kMainPost})},
        {"no reflection: the sky only", 0, 0, true, true, 0.0f, true, true,
         join({{"water:sky", "texture map"}, withFarTrees(kMainPost)})},
        {"frozen water keeps its reflection", 0, 1, true, true, 0.999f, true, true,
         join({{"texture map"}, withFarTrees(kMainPost)})},
        {"no post-processing", 0, 1, false, false, 0.0f, true, true,
         join(
             {{"water:sky", "water:terrain@3", "water:entities@3", "water:cover@3", "water:particles@3", "texture map"},
              withFarTrees(kMainDirect)})},
    };
    for (const passCase& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.iShadowQuality = c.shadowQuality;
        gSettings.iReflectionQuality = c.reflectionQuality;
        gSettings.bMultisampling = c.multisampling;
        gSettings.bBloom = c.bloom;
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
        makeTargets();
        world().m_flSnowAmount = c.snow;
        world().m_bDrawHiShadow = c.hiShadow;
        world().m_bDrawLoShadow = c.loShadow;
        recordingScene scene(world());
        renderFramePasses(world(), scene);
        EXPECT_EQ(scene.m_aCalls, c.calls);
        EXPECT_FALSE(world().m_bDepthPass);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Without shadows the sky and the ground are drawn once and kept while
// nothing they show changes, before any level and while one runs; the
// water, the trees and the rest that move with the clock are drawn every
// frame.
TEST_F(FrameGL, TheGroundIsKeptWhileNothingItShowsChanges)
{
    gSettings.iShadowQuality = 0;
    gSettings.iReflectionQuality = 0;
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "post-processing" : "straight to the window");
        gSettings.bBloom = post;
        gSettings.bMultisampling = post;
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
        makeTargets();
        uiMapView& w = world();
        recordingScene scene(w);
        const auto groundDrawn = [&] {
            scene.m_aCalls.clear();
            renderFramePasses(w, scene);
            const auto drawn = [&](const std::string& draw) {
                return std::any_of(scene.m_aCalls.begin(), scene.m_aCalls.end(), [&](const std::string& call) {
                    return call.size() >= draw.size() &&
                           call.compare(call.size() - draw.size(), draw.size(), draw) == 0;
                });
            };
            EXPECT_TRUE(drawn(":water")) << "the water ripples in every frame";
            EXPECT_TRUE(drawn(":cover@1")) << "the trees sway in every frame";
            EXPECT_EQ(drawn(":sky"), drawn(":terrain@1"));
            return drawn(":terrain@1");
        };
        EXPECT_TRUE(groundDrawn()) << "the first frame";
        EXPECT_FALSE(groundDrawn()) << "the same view";
        w.m_matViewProj[12] += 1.0f;
        EXPECT_TRUE(groundDrawn()) << "the camera moved";
        EXPECT_FALSE(groundDrawn());
        w.m_flSnowAmount = 0.5f;
        EXPECT_TRUE(groundDrawn()) << "snow fell";
        EXPECT_FALSE(groundDrawn());
        gSettings.iShadowQuality = 1;
        EXPECT_TRUE(groundDrawn()) << "shadows sway with the trees";
        EXPECT_TRUE(groundDrawn());
        gSettings.iShadowQuality = 0;
        EXPECT_TRUE(groundDrawn()) << "shadows off again";
        EXPECT_FALSE(groundDrawn());
        w.m_bLevelStarted = true;
        EXPECT_FALSE(groundDrawn()) << "a level starts on the same ground";
        ++w.m_iGroundChanges;
        EXPECT_TRUE(groundDrawn()) << "the town changed its ground";
        EXPECT_FALSE(groundDrawn());
        gSettings.iShadowQuality = 1;
        groundDrawn();
        EXPECT_EQ(w.m_keptGround.m_iFBO, 0u) << "with shadows the kept picture's target is freed";
        gSettings.iShadowQuality = 0;
        w.m_bLevelStarted = false;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The view the well's models were drawn with, as the building renderer
// reads it from the world.
class viewRecordingWell : public ent::building {
public:
    explicit viewRecordingWell(const uiMapView& world) : m_world(world) {}
    bool isWell() const override { return true; }
    void draw(const mat4&, const mat4&) override { m_aViews.push_back(m_world.m_mPassViewProj); }
    void drawWaterMask(const mat4&, const mat4&) override { m_aViews.push_back(m_world.m_mPassViewProj); }
    std::vector<mat4> m_aViews;

private:
    const uiMapView& m_world;
};

// Each entity draw leaves its view for the models, as the entity pass does.
class passViewScene : public recordingScene {
public:
    explicit passViewScene(uiMapView& world) : recordingScene(world), m_pWorld(&world) {}
    void drawEntities(const mat4& viewProj, const mat4& bias, int pass) override
    {
        recordingScene::drawEntities(viewProj, bias, pass);
        m_pWorld->m_mPassViewProj = viewProj;
    }

private:
    uiMapView* m_pWorld;
};

// A well stands in no entity pass: its models and its mask are drawn with
// the main view after the shadows' and the reflection's passes, in every
// frame, the ground drawn or kept.
TEST_F(FrameGL, AWellIsDrawnWithTheMainViewInEveryFrame)
{
    for (int shadows : {1, 0}) {
        SCOPED_TRACE(shadows ? "shadows and the reflection" : "the ground kept");
        gSettings.iShadowQuality = shadows;
        gSettings.iReflectionQuality = 1;
        // A building finds its models through the world that stands: the
        // old one goes first.
        m_world.reset();
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
        makeTargets();
        uiMapView& w = world();
        auto* well = m_world->spawn(new viewRecordingWell(w), false);
        w.mergeNewEntities();
        well->m_bVisible = true;
        w.m_matViewProj[12] = 0.5f;
        passViewScene scene(w);
        for (int frame = 0; frame < 2; ++frame) {
            well->m_aViews.clear();
            renderFramePasses(w, scene);
            ASSERT_FALSE(well->m_aViews.empty()) << "frame " << frame;
            for (const mat4& view : well->m_aViews)
                EXPECT_TRUE(std::equal(std::begin(view.m), std::end(view.m), std::begin(w.m_matViewProj.m)))
                    << "frame " << frame;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Far chunks are the distant dry ones; both lists fill the one array, the
// far ones behind the near ones, and the terrain draw is told both counts.
TEST(FrameChunks, DistantDryChunksAreDrawnFromTheReducedPatch)
{
    chunk_array<terrainChunk> chunks;
    const struct {
        bool visible;
        float distance;
        float lowest;
    } kinds[] = {{true, 100.0f, 10.0f},  {true, 3100.0f, 10.0f}, {true, 3100.0f, 0.0f},
                 {false, 100.0f, 10.0f}, {true, 3000.0f, 10.0f}, {true, 5000.0f, 1.0f}};
    for (int i = 0; i < 6; ++i) {
        terrainChunk c;
        c.m_iCellX = i;
        c.m_iCellZ = 2;
        c.m_bVisible = kinds[i].visible;
        c.m_flCameraDist = kinds[i].distance;
        c.m_flLowestGround = kinds[i].lowest;
        chunks.push(c);
    }
    chunkDetailLists lists;
    splitChunksByDetail(chunks, true, lists);
    ASSERT_EQ(lists.m_iNearCount, 3);
    ASSERT_EQ(lists.m_iFarCount, 2);
    const float z = terrain::GRID_ORIGIN + 2 * terrain::CHUNK_SIZE;
    const auto x = [](int i) { return terrain::GRID_ORIGIN + static_cast<float>(i) * terrain::CHUNK_SIZE; };
    EXPECT_EQ(lists.m_aOrigins[0], vec2(x(0), z));
    EXPECT_EQ(lists.m_aOrigins[1], vec2(x(2), z)); // it dips into the water
    EXPECT_EQ(lists.m_aOrigins[2], vec2(x(4), z));
    EXPECT_EQ(lists.m_aOrigins[3], vec2(x(1), z));
    EXPECT_EQ(lists.m_aOrigins[4], vec2(x(5), z));

    splitChunksByDetail(chunks, false, lists);
    EXPECT_EQ(lists.m_iNearCount, 5);
    EXPECT_EQ(lists.m_iFarCount, 0);

    // Every chunk of the grid visible and far: all of them fit, all far.
    chunk_array<terrainChunk> all;
    for (int i = 0; i < terrain::CHUNK_COUNT; ++i) {
        terrainChunk c;
        c.m_flCameraDist = 9000.0f;
        c.m_flLowestGround = 5.0f;
        all.push(c);
    }
    splitChunksByDetail(all, true, lists);
    EXPECT_EQ(lists.m_iNearCount, 0);
    EXPECT_EQ(lists.m_iFarCount, terrain::CHUNK_COUNT);
}

// The coarse band lies between the near chunks and the reduced ones, and
// only dry chunks that hold no pit and no stretch of the play area's edge
// enter it; they lead the far part of the array.
TEST(FrameChunks, ChunksInTheCoarseBandLeadTheReducedOnes)
{
    chunk_array<terrainChunk> chunks;
    const struct {
        float distance;
        float lowest;
        bool keptWhole;
        const char* list;
    } kinds[] = {{100.0f, 100.0f, false, "near"},    {1300.0f, 100.0f, false, "coarse"},
                 {2900.0f, 100.0f, false, "coarse"}, {1300.0f, 20.0f, false, "near"},
                 {1300.0f, 100.0f, true, "near"},    {3100.0f, 100.0f, false, "far"},
                 {3100.0f, 20.0f, true, "far"},      {1200.0f, 100.0f, false, "near"}};
    std::bitset<terrain::CHUNK_COUNT> keepWhole;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        terrainChunk c;
        c.m_iCellX = static_cast<int>(i);
        c.m_bVisible = true;
        c.m_flCameraDist = kinds[i].distance;
        c.m_flLowestGround = kinds[i].lowest;
        chunks.push(c);
        keepWhole.set(i, kinds[i].keptWhole);
    }
    chunkDetailLists lists;
    splitChunksByDetail(chunks, true, lists, frame::COARSE_CHUNK_DISTANCE, &keepWhole);
    ASSERT_EQ(lists.m_iNearCount, 4);
    ASSERT_EQ(lists.m_iCoarseCount, 2);
    ASSERT_EQ(lists.m_iFarCount, 4);
    for (int slot = 0; slot < 8; ++slot) {
        const char* expected = slot < 4 ? "near" : slot < 6 ? "coarse" : "far";
        EXPECT_STREQ(kinds[lists.m_aChunks[slot]].list, expected) << "slot " << slot;
    }
    // Without the optimisation every chunk is whole; at the reduced patch's
    // distance the band is empty.
    splitChunksByDetail(chunks, false, lists, frame::COARSE_CHUNK_DISTANCE, &keepWhole);
    EXPECT_EQ(lists.m_iNearCount, 8);
    EXPECT_EQ(lists.m_iFarCount, 0);
    splitChunksByDetail(chunks, true, lists, frame::FAR_CHUNK_DISTANCE, &keepWhole);
    EXPECT_EQ(lists.m_iCoarseCount, 0);
    EXPECT_EQ(lists.m_iFarCount, 2);
}

// The coarse band is the lowered settings' alone: anisotropic filtering or
// textures at "Normal" keep every chunk within the reduced patch's distance
// whole, as the player chose the ground's detail.
TEST(FrameChunks, OnlyLoweredTexturesWithoutAnisotropyDrawACoarseBand)
{
    const struct {
        bool anisotropic;
        int textureQuality;
        float coarseFrom;
    } cases[] = {{false, 1, frame::FAR_CHUNK_DISTANCE},    {true, 1, frame::FAR_CHUNK_DISTANCE},
                 {true, 2, frame::FAR_CHUNK_DISTANCE},     {false, 2, frame::COARSE_CHUNK_DISTANCE},
                 {false, 4, frame::COARSE_CHUNK_DISTANCE}, {false, 8, frame::COARSE_CHUNK_DISTANCE}};
    for (const auto& c : cases)
        EXPECT_EQ(frame::coarseChunkDistance(c.anisotropic, c.textureQuality), c.coarseFrom)
            << c.anisotropic << " " << c.textureQuality;
}

// The main view draws distant dry ground from the reduced patch; the
// mirrored view takes every visible chunk whole.
TEST_F(FrameGL, OnlyTheMainViewDrawsDistantDryGroundReduced)
{
    gSettings.iShadowQuality = 0;
    gSettings.iReflectionQuality = 1;
    makeTargets();
    world().m_aChunks.clear();
    for (float distance : {100.0f, 4000.0f, 5000.0f}) {
        terrainChunk c;
        c.m_flCameraDist = distance;
        c.m_flLowestGround = 20.0f;
        world().m_aChunks.push(c);
    }
    recordingScene scene(world());
    renderFramePasses(world(), scene);
    EXPECT_EQ(scene.m_aCounts, (std::vector<int>{3000, 1002}));
}

struct rgb {
    int r, g, b;
    bool operator==(const rgb&) const = default;
};

rgb pixelAt(int x, int y)
{
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool nearly(const rgb& a, const rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

// The window as a PNG next to the game folder, for a person to look at.
void keepFrame(const char* name, int side)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    content::Image image(side, side, 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint8_t* p = &rgba[static_cast<size_t>(((side - 1 - y) * side + x) * 4)];
            image.set(x, y, {p[0], p[1], p[2], 255});
        }
    const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
    EXPECT_TRUE(content::writePng(folder, std::string(name) + ".png", image));
}

const rgb kSky{209, 236, 255};
const rgb kMagenta{255, 0, 255};

class FrameReadback : public FrameGL {
protected:
    // The level's maps are written once for the suite: its worlds only read
    // them, and writing them is a good part of making each world.
    static void SetUpTestSuite()
    {
        s_level = std::make_unique<levelFixture>("vadrel_frame_readback_test");
        s_level->writeDefaultLevel("testlevel");
    }
    static void TearDownTestSuite() { s_level.reset(); }

    // A flat level at height 20 with the terrain program, seen from 280
    // units above the ground looking along the horizon: sky above, ground below.
    void buildLevel()
    {
        world().m_sMapFolder = s_level->folder();
        world().m_sMapLevel = "testlevel";
        world().createMapProgram();
        world().createTerrainProgram();
        uiMapView& w = world();
        w.m_vEyePos = vec3(0.0f, 300.0f, 0.0f);
        makeLookAt(&w.m_mView, w.m_vEyePos, vec3(0.0f, 280.0f, 1000.0f), vec3(0.0f, 1.0f, 0.0f));
        w.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1.0f);
        w.m_matViewProj = w.m_mProjection * w.m_mView;
    }
    void frameOverMagenta()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        world().renderFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    std::vector<framePassCost> timedFrameOverMagenta()
    {
        framePassTimer timer;
        timer.begin();
        frameOverMagenta();
        return timer.end();
    }
    // The level runs and the player opened the menu over it, which pauses
    // it as the menu's Escape does; the menu's own boxes are not drawn here.
    void openMenuOverLevel()
    {
        uiMapView& w = world();
        w.m_bLevelStarted = true;
        if (!w.m_pMainMenu) {
            w.m_pMainMenu = new uiBox(vec2(0, 0), vec2(kSide, kSide));
            w.addChild(w.m_pMainMenu);
        }
        w.m_pMainMenu->setVisible(true);
        w.m_bPaused = true;
    }
    void closeMenu()
    {
        world().m_pMainMenu->setVisible(false);
        world().m_bPaused = false;
    }
    static inline std::unique_ptr<levelFixture> s_level;
};

// The ground lies below the horizon and the sky above it, straight to the
// window and through the post pass.
TEST_F(FrameReadback, TheGroundLiesBelowTheSky)
{
    for (bool bloom : {false, true}) {
        SCOPED_TRACE(bloom ? "post-processing" : "straight to the window");
        gSettings.bBloom = bloom;
        gSettings.bMultisampling = bloom;
        gSettings.iShadowQuality = 1;
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
        makeTargets();
        buildLevel();
        frameOverMagenta();
        keepFrame(bloom ? "frame_ground_post" : "frame_ground", kSide);
        EXPECT_TRUE(nearly(pixelAt(kSide / 2, kSide - 2), kSky));
        const rgb ground = pixelAt(kSide / 2, 2);
        EXPECT_FALSE(nearly(ground, kSky));
        EXPECT_FALSE(nearly(ground, kMagenta));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

std::vector<uint8_t> windowPixels(int side)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool passRan(const std::vector<framePassCost>& passes, const std::string& name)
{
    return std::any_of(passes.begin(), passes.end(), [&](const framePassCost& p) { return p.m_sPass == name; });
}

// A frame that copies the kept sky and ground shows the picture of the frame
// that drew them, pixel for pixel, in every kind of main target: before any
// level, in a level paused behind the menu opened over it, and in a running
// level.
TEST_F(FrameReadback, TheKeptGroundShowsTheFrameThatDrewIt)
{
    const struct {
        const char* name;
        bool post;
        bool multisampling;
    } targets[] = {{"straight to the window", false, false},
                   {"post-processing", true, false},
                   {"multisampled post-processing", true, true}};
    enum class level { none, behindMenu, running };
    // One world for each kind of target, which goes through the level's
    // states in the order a game does: making the world and its level is
    // most of the cost. Each state starts without a kept picture, as a new
    // world does, so its first frame draws the ground.
    for (const auto& c : targets) {
        gSettings.bBloom = c.post;
        gSettings.bMultisampling = c.multisampling;
        gSettings.iShadowQuality = 0;
        m_world = std::make_unique<headlessMapView>();
        m_world->input().m_vScreen = vec2(kSide, kSide);
        makeTargets();
        buildLevel();
        for (level state : {level::none, level::behindMenu, level::running}) {
            SCOPED_TRACE(std::string(c.name) + (state == level::none         ? ", before any level"
                                                : state == level::behindMenu ? ", a level behind the menu"
                                                                             : ", a running level"));
            if (state == level::behindMenu) openMenuOverLevel();
            if (state == level::running) closeMenu();
            world().m_keptGround.m_bHeld = false;
            const std::vector<framePassCost> drawing = timedFrameOverMagenta();
            EXPECT_TRUE(passRan(drawing, "main scene / terrain"));
            const std::vector<uint8_t> drawn = windowPixels(kSide);
            const std::vector<framePassCost> passes = timedFrameOverMagenta();
            EXPECT_TRUE(passRan(passes, "main scene / kept ground"));
            EXPECT_FALSE(passRan(passes, "main scene / terrain"));
            EXPECT_TRUE(windowPixels(kSide) == drawn);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

// Whatever changes the ground in place, the view or the light has the next
// frame draw the ground anew, in a level paused behind the menu and in a
// running one; the clock and the seasons moving on by less than the picture
// shows, or the menu closing, keep it.
TEST_F(FrameReadback, AGroundChangeDrawsTheGroundAgain)
{
    const vec3 ahead(0.0f, 20.0f, 400.0f);
    const auto square = [&](float half, float height) {
        chunk_array<vec3> polygon;
        for (const vec2 corner : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)})
            polygon.push(vec3(ahead.x + corner.x * half, height, ahead.z + corner.y * half));
        return polygon;
    };
    int pitFirst = 0, pitCount = 0;
    const vec3 sun = gvLightDir;
    const struct {
        const char* name;
        std::function<void(uiMapView&)> change;
        bool drawnAgain;
    } changes[] = {
        {"a pit dug", [&](uiMapView& w) { w.digPit(ahead, 30.0f, pitFirst, pitCount); }, true},
        {"the pit deepened", [&](uiMapView& w) { w.setPitDepth(pitFirst, pitCount, 0.5f); }, true},
        {"the pit filled", [&](uiMapView& w) { w.removePit(pitFirst, pitCount); }, true},
        {"a site flattened", [&](uiMapView& w) { w.flattenTerrain(square(40.0f, 60.0f), square(60.0f, 60.0f), 0.5f); },
         true},
        {"the normals recomputed", [](uiMapView& w) { w.recomputeTerrainNormals(); }, true},
        {"a road painted",
         [](uiMapView& w) {
             const RoadLink link;
             w.m_seams.gpu().bufferSubData(w.m_iRoadLinkVBO, 0, sizeof link, &link);
         },
         true},
        {"the camera moved", [](uiMapView& w) { w.m_matViewProj[12] += 0.01f; }, true},
        {"the season turned", [](uiMapView& w) { w.m_flFallAmount += 0.25f; }, true},
        {"the snow fell", [](uiMapView& w) { w.m_flSnowAmount += 0.25f; }, true},
        {"the sun turned", [](uiMapView&) { gvLightDir.x += 0.1f; }, true},
        {"the season moved on by a tenth of a colour step", [](uiMapView& w) { w.m_flFallAmount += 0.1f / 512.0f; },
         false},
        {"a second went by", [](uiMapView& w) { w.m_dYearTime += 1.0; }, false},
        {"the menu closed", [this](uiMapView&) { closeMenu(); }, false},
    };
    gSettings.bBloom = true;
    gSettings.bMultisampling = false;
    gSettings.iShadowQuality = 0;
    // The roads' and furrows' map at its smaller side.
    gSettings.iTextureQuality = 2;
    makeTargets();
    buildLevel();
    world().createTextureMapFBO();
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(testGameDir());
    world().createRoadMapProgram();
    std::filesystem::current_path(folder);
    // A pit's outline is its hole model's: two cells a side.
    auto* hole = new model(0, 0, 0, str(""), str("pit_hole.tst"));
    for (const vec2 corner : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
        modelVertex v;
        v.position = vec3(corner.x, 0.0f, corner.y) * terrain::CELL_SIZE;
        hole->m_aVertices.push(v);
    }
    world().m_assets.m_aModels.push(hole);
    const mat4 view = world().m_matViewProj;
    for (bool behindMenu : {true, false})
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (behindMenu ? ", behind the menu" : ", in a running level"));
            if (behindMenu) openMenuOverLevel();
            world().m_bLevelStarted = true;
            frameOverMagenta();
            ASSERT_TRUE(passRan(timedFrameOverMagenta(), "main scene / kept ground"));
            c.change(world());
            const std::vector<framePassCost> passes = timedFrameOverMagenta();
            EXPECT_EQ(passRan(passes, "main scene / terrain"), c.drawnAgain);
            EXPECT_NE(passRan(passes, "main scene / kept ground"), c.drawnAgain);
            world().m_matViewProj = view;
            gvLightDir = sun;
        }
    EXPECT_GT(pitCount, 0);
}

// With post-processing the scene is drawn at the reduced resolution and the
// post pass stretches it over the whole window.
TEST_F(FrameReadback, ThePostPassFillsTheWindowFromAReducedResolution)
{
    gSettings.bBloom = true;
    gSettings.iShadowQuality = 0;
    makeTargets(kSide / 2);
    buildLevel();
    frameOverMagenta();
    keepFrame("frame_reduced_resolution", kSide);
    for (int y = 0; y < kSide; y += 3)
        for (int x = 0; x < kSide; x += 3) ASSERT_FALSE(nearly(pixelAt(x, y), kMagenta)) << x << "," << y;
    EXPECT_TRUE(nearly(pixelAt(kSide - 1, kSide - 1), kSky));
}

// From high above, the ground fills the view whether its chunks are drawn
// from the full strips, the coarse patches (textures lowered) or the
// reduced fans: none leaves a hole nor turns its back to the camera. The
// coarse band leaves whole the chunks that the play area's edge crosses.
TEST_F(FrameReadback, NearStripsCoarsePatchesAndFarFansAllCoverTheMap)
{
    gSettings.bBloom = false;
    gSettings.iShadowQuality = 0;
    gSettings.bAnisotropic = false;
    makeTargets();
    buildLevel();
    uiMapView& w = world();
    w.m_vEyePos = vec3(0.0f, 3000.0f, 0.01f);
    makeLookAt(&w.m_mView, w.m_vEyePos, vec3(0.0f, 20.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f));
    w.m_matViewProj = w.m_mProjection * w.m_mView;
    const struct {
        const char* picture;
        float distance;
        int textureQuality;
        int near, coarse, far;
    } cases[] = {{"frame_near_chunks", 100.0f, 1, terrain::CHUNK_COUNT, 0, 0},
                 {"frame_middle_chunks", 2000.0f, 1, terrain::CHUNK_COUNT, 0, 0},
                 {"frame_coarse_chunks", 2000.0f, 2, 240, terrain::CHUNK_COUNT - 240, terrain::CHUNK_COUNT - 240},
                 {"frame_far_chunks", 5000.0f, 2, 0, 0, terrain::CHUNK_COUNT}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.picture);
        gSettings.iTextureQuality = k.textureQuality;
        for (terrainChunk& c : w.m_aChunks) {
            c.m_bVisible = true;
            c.m_flCameraDist = k.distance;
            c.m_flMinHeight = 20.0f;
            // Dry ground, as the coarse band takes no shore.
            c.m_flLowestGround = 40.0f;
        }
        frameOverMagenta();
        keepFrame(k.picture, kSide);
        EXPECT_EQ(w.m_iNearChunks, k.near);
        EXPECT_EQ(w.m_iCoarseChunks, k.coarse);
        EXPECT_EQ(w.m_iFarChunks, k.far);
        for (int y = 4; y < kSide - 4; y += 2)
            for (int x = 4; x < kSide - 4; x += 2) ASSERT_FALSE(nearly(pixelAt(x, y), kSky)) << x << "," << y;
    }
}

} // namespace

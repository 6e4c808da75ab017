// The generated level06 as a new player soon sees it, drawn in each season
// by the whole frame on an offscreen context: the world made as the game
// makes it (models, their textures, init), the level started, and on the
// ground ahead of the start camera what a player puts there first: a road, a
// clay pit dug all the way and a building being placed with the occupied-space
// stripes on. Each frame is kept as a PNG under the build tree for a person to
// look at, and each of the three is found in the pixels where the camera puts
// it. One world serves every season and every test of the suite: starting
// the level is most of the cost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "buildings/town/building_road.h"
#include "core/geometry.h"
#include "ent/citizen.h"
#include "platform/gl_functions.h"
#include "render/ground_cover_draw.h"
#include "render/terrain/pit_patches.h"
#include "render/water_scissor.h"
#include "save/level_settings.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"
#include "tools/content_kit/png_writer.h"
#include "world/gpu_seam.h"

namespace {

constexpr int kSceneFrameSide = 256;

// The frame read back, top row first.
struct sceneFrame {
    std::vector<uint8_t> m_aRgb = std::vector<uint8_t>(kSceneFrameSide * kSceneFrameSide * 3);
    const uint8_t* at(int x, int y) const { return &m_aRgb[(static_cast<size_t>(y) * kSceneFrameSide + x) * 3]; }
};

// Pixels in the box around a screen point that a test counts.
template <typename Test>
int pixelsAround(const sceneFrame& frame, const vec3& screen, int halfSide, Test counts)
{
    int found = 0;
    for (int y = static_cast<int>(screen.y) - halfSide; y <= static_cast<int>(screen.y) + halfSide; ++y)
        for (int x = static_cast<int>(screen.x) - halfSide; x <= static_cast<int>(screen.x) + halfSide; ++x)
            if (x >= 0 && y >= 0 && x < kSceneFrameSide && y < kSceneFrameSide) found += counts(frame.at(x, y));
    return found;
}

// Summer grass, green or yellowed, holds little blue; a road's worn ground
// and a pit's clay are pale earth with much more.
bool paleEarth(const uint8_t* p) { return p[2] >= 70 && p[0] > p[2]; }

// The pale yellow of the occupied-space stripes: neither grass, soil nor
// snow comes near it.
bool stripeYellow(const uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] + 50 < p[1]; }

class Level06Seasons : public offscreenGLTest {
protected:
    int windowSide() const override { return kSceneFrameSide; }
    bool failOnGLErrors() const override { return true; }
    // Making the world and starting the level is most of each test's cost:
    // the suite's tests share one, on one context.
    bool keepsContextForSuite() const override { return true; }

    static void TearDownTestSuite()
    {
        s_world.reset();
        closeSuiteContext();
    }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        m_saved = gSettings;
        // One sample a pixel and no shadow or reflection maps keep the
        // software driver quick: these frames are about the ground's textures
        // and what lies on it.
        gSettings.bMultisampling = false;
        gSettings.iShadowQuality = 0;
        gSettings.iReflectionQuality = 0;
    }

    void TearDown() override
    {
        gSettings = m_saved;
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }

    // Draws the frame and reads it back; answers how many pixels show the
    // magenta of the checkerboard that stands in for a missing picture.
    int drawFrame(uiMapView& w, sceneFrame& frame)
    {
        while (glGetError() != GL_NO_ERROR) {
        }
        w.renderFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> rgba(kSceneFrameSide * kSceneFrameSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kSceneFrameSide, kSceneFrameSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int magenta = 0;
        for (int y = 0; y < kSceneFrameSide; ++y)
            for (int x = 0; x < kSceneFrameSide; ++x) {
                const uint8_t* p = &rgba[((kSceneFrameSide - 1 - y) * kSceneFrameSide + x) * 4];
                uint8_t* q = &frame.m_aRgb[(static_cast<size_t>(y) * kSceneFrameSide + x) * 3];
                q[0] = p[0], q[1] = p[1], q[2] = p[2];
                magenta += p[0] > p[1] + 80 && p[2] > p[1] + 80;
            }
        return magenta;
    }

    static void keep(const sceneFrame& frame, const std::string& name)
    {
        content::Image picture(kSceneFrameSide, kSceneFrameSide, 3);
        for (int y = 0; y < kSceneFrameSide; ++y)
            for (int x = 0; x < kSceneFrameSide; ++x) {
                const uint8_t* p = frame.at(x, y);
                picture.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path frames = std::filesystem::path(testGameDir()).parent_path() / "level06_seasons";
        EXPECT_TRUE(content::writePng(frames, name, picture));
    }

    // The suite's world, made as the game makes it with level06 started as a
    // new game, by the first test that asks.
    static headlessMapView& level06()
    {
        if (!s_world) {
            s_world = std::make_unique<headlessMapView>();
            startLevel06(*s_world);
        }
        return *s_world;
    }

    static void startLevel06(headlessMapView& h)
    {
        uiMapView& w = h.world();
        h.input().m_vScreen = vec2(kSceneFrameSide, kSceneFrameSide);
        w.m_fnProcessorCount = [] { return 2; };
        w.m_fnLevelSeed = [] { return 65u; };
        modelLoadFailure failure;
        ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
        const int checkerboard = w.loadTexture(str("_checkerboard.png"), false, false);
        for (model* m : w.m_assets.m_aModels) {
            m->m_iTexture = w.loadTexture(m->m_sTexture, true, false);
            EXPECT_NE(m->m_iTexture, checkerboard) << m->m_sName.c_str() << " has no texture";
        }
        w.init();
        ASSERT_TRUE(w.startLevel(str("level06"), true, 0));
    }

    std::filesystem::path m_previous;
    settings m_saved;
    static std::unique_ptr<headlessMapView> s_world;
};

std::unique_ptr<headlessMapView> Level06Seasons::s_world;

TEST_F(Level06Seasons, ARoadAPitAndPlacementStripesShowInEverySeasonWithoutAGLErrorOrAMissingPicture)
{
    headlessMapView& h = level06();
    uiMapView& w = h.world();
    ASSERT_NE(w.m_pLevel, nullptr) << "level06 did not start";
    ASSERT_GT(w.m_iTreeCount, 0) << "the level's forests stand";
    w.updateCamera();

    // Ground points ahead of the start camera, across the view from left to right.
    const vec3 target = w.m_vCameraTarget;
    const vec3 eye = w.m_vEyePos;
    vec3 ahead(target.x - eye.x, 0.0f, target.z - eye.z);
    ahead.normalize();
    const vec3 right(-ahead.z, 0.0f, ahead.x);
    const auto ground = [&](float across, float forward) {
        vec3 p = target + right * across + ahead * forward;
        p.y = w.getTerrainHeight(p, true);
        return p;
    };
    const auto onScreen = [&](const vec3& p) {
        return worldToScreen(p, w.m_matViewProj, kSceneFrameSide, kSceneFrameSide);
    };

    const vec3 road[3] = {ground(-60.0f, -80.0f), ground(-50.0f, 0.0f), ground(-40.0f, 120.0f)};
    const vec3 roadMiddle = onScreen((road[1] + road[2]) * 0.5f);
    const vec3 pit = ground(10.0f, -20.0f);
    const vec3 ghost = ground(70.0f, 10.0f);

    // A road drawn in two segments, from near the camera into the distance,
    // the far end following the pointer as the player drags it; the links go
    // up with the frame's link upload.
    ent::building_road segments[2];
    for (int i = 0; i < 2; ++i) {
        segments[i].setEnds(road[i], false);
        for (float along : {0.02f, 0.5f, 1.0f}) segments[i].setEnds(road[i] + (road[i + 1] - road[i]) * along, true);
    }
    w.uploadRoadLinks();
    ASSERT_EQ(w.m_iUploadedLinks, 2);
    // A pit dug to its floor.
    const int first = w.m_iTextureMapRecords;
    const int patches = digTerrainPit(w, pit, 30.0f);
    ASSERT_GT(patches, 0);
    setPitPatchAmount(w, first, patches, 1.0f);
    // A building being placed, its occupied space striped.
    gSettings.bAlwaysShowOccupiedSpace = true;
    w.startHoverBuilding(str("building_warehouse"));
    ASSERT_NE(w.m_pHover, nullptr);
    w.m_vIP = w.m_vMouseTerrainPos = ghost;
    w.followPointer();
    ASSERT_FALSE(w.m_aGhostGroundStripCount.isEmpty()) << "the ghost claims its ground";

    constexpr double month = uiMapView::YEAR_LENGTH / 12.0;
    const struct {
        const char* name;
        double yearTime;
    } seasons[] = {{"spring", 4.3 * month}, {"summer", 6.5 * month}, {"autumn", 9.4 * month}, {"winter", 0.6 * month}};
    for (const auto& season : seasons) {
        SCOPED_TRACE(season.name);
        w.m_dYearTime = season.yearTime;
        w.updateSeasons();
        sceneFrame frame;
        EXPECT_EQ(drawFrame(w, frame), 0) << "checkerboard texels in the frame";
        keep(frame, std::string("level06_") + season.name + ".png");
        EXPECT_GT(pixelsAround(frame, onScreen(ghost), 10, stripeYellow), 100) << "the ghost's stripes";
        if (std::string(season.name) != "summer") continue;
        EXPECT_GT(pixelsAround(frame, roadMiddle, 6, paleEarth), 30) << "the road";
        EXPECT_GT(pixelsAround(frame, onScreen(pit), 6, paleEarth), 40) << "the pit";
    }
    EXPECT_EQ(w.m_flSnowAmount, 1.0f) << "the last frame is winter's";
    w.cancelPlacement();
    // A kind's texture arrays wait for its first tree drawn.
    const auto built = [](const treeSpecies& s) { return s.m_iTextureArray != 0; };
    EXPECT_TRUE(std::any_of(std::begin(w.m_aTreeSpecies), std::end(w.m_aTreeSpecies), built))
        << "the forests are drawn from their kind's arrays";
    EXPECT_FALSE(std::all_of(std::begin(w.m_aTreeSpecies), std::end(w.m_aTreeSpecies), built))
        << "the kinds the level does not show keep none";
}

// Pixels that differ between two frames in the box around a screen point.
int changedAround(const sceneFrame& a, const sceneFrame& b, const vec3& screen, int halfSide)
{
    int changed = 0;
    for (int y = static_cast<int>(screen.y) - halfSide; y <= static_cast<int>(screen.y) + halfSide; ++y)
        for (int x = static_cast<int>(screen.x) - halfSide; x <= static_cast<int>(screen.x) + halfSide; ++x) {
            if (x < 0 || y < 0 || x >= kSceneFrameSide || y >= kSceneFrameSide) continue;
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            changed += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return changed;
}

// Midsummer, seen from the level's start camera; the level direction the
// camera looks in.
static vec3 midsummerFromTheStartCamera(uiMapView& w)
{
    w.m_dYearTime = 6.5 * uiMapView::YEAR_LENGTH / 12.0;
    w.updateSeasons();
    w.updateCamera();
    vec3 ahead(w.m_vCameraTarget.x - w.m_vEyePos.x, 0.0f, w.m_vCameraTarget.z - w.m_vEyePos.z);
    ahead.normalize();
    return ahead;
}

// A clay pit's ghost, held over the ground as the player places it, shows
// its rim, spoil heaps and tool hut where it stands.
TEST_F(Level06Seasons, AClayPitsGhostIsDrawnWhereItIsPlaced)
{
    headlessMapView& h = level06();
    uiMapView& w = h.world();
    ASSERT_NE(w.m_pLevel, nullptr) << "level06 did not start";
    // Near the camera, right of what the seasons' test put down.
    const vec3 ahead = midsummerFromTheStartCamera(w);
    const vec3 right(-ahead.z, 0.0f, ahead.x);
    vec3 at = w.m_vCameraTarget + right * 100.0f - ahead * 80.0f;
    at.y = w.getTerrainHeight(at, true);
    const vec3 onScreen = worldToScreen(at, w.m_matViewProj, kSceneFrameSide, kSceneFrameSide);
    sceneFrame bare;
    drawFrame(w, bare);

    w.startHoverBuilding(str("building_clay_pit"));
    ASSERT_NE(w.m_pHover, nullptr);
    w.m_vIP = w.m_vMouseTerrainPos = at;
    w.followPointer();
    // The frame's entity list takes the ghost in, as the world's tick does.
    w.mergeNewEntities();
    sceneFrame placing;
    EXPECT_EQ(drawFrame(w, placing), 0) << "checkerboard texels in the frame";
    keep(placing, "level06_clay_pit_ghost.png");
    w.cancelPlacement();
    EXPECT_GT(changedAround(bare, placing, onScreen, 30), 100) << "the ghost drew nothing where it stands";
}

} // namespace

namespace {

// The camp founded where the level starts and a few game hours gone: a
// grown citizen of it, far from the world's origin, stands on the ground
// where it is, and a close-up of it changes where the camera puts it when
// citizens are switched off. Every citizen in view stands on the ground.
// A suite of its own, so a process of its own: drawn after the seasons in
// one process, the close-up came out different.
class Level06Citizens : public Level06Seasons {};

TEST_F(Level06Citizens, TheCampsCitizensStandOnTheGroundWhereTheFrameShowsThem)
{
    headlessMapView& h = level06();
    uiMapView& w = h.world();
    ASSERT_NE(w.m_pLevel, nullptr) << "level06 did not start";
    w.m_dYearTime = 6.5 * uiMapView::YEAR_LENGTH / 12.0;
    w.spawnCamp(w.m_pLevel->m_vStart);
    h.tick(120, 0.25);

    std::vector<ent::citizen*> adults;
    for (ent::base* e : w.m_aCitizens) {
        auto* c = static_cast<ent::citizen*>(e);
        // Far from the eye a citizen stands on the ground, near it also on floors.
        const float off = std::min(std::fabs(c->m_vPos.y - w.getTerrainHeight(c->m_vPos, true)),
                                   std::fabs(c->m_vPos.y - w.getTerrainHeight(c->m_vPos, false)));
        if (c->m_bVisible && !c->m_pLastPathEnt) {
            EXPECT_LT(off, 1.0f) << "a citizen in view off the ground";
        }
        const bool faraway = std::fabs(c->m_vPos.x) + std::fabs(c->m_vPos.z) > 200.0f;
        if (c->m_flAge >= 18.0f && c->isDrawn() && !c->isHiddenInside() && faraway) adults.push_back(c);
    }
    ASSERT_FALSE(adults.empty()) << "a grown citizen in view away from the origin";

    // A close-up with the citizen in the middle; the world stands still while
    // it is drawn. Where the path threads have walked one behind a tent or
    // another citizen, the next one shows; a camp holds more than enough.
    // At the nearest the camera comes, a citizen covers some 60 to 150
    // pixels, as it turns; one drawn elsewhere changes next to none.
    constexpr int kBodyPixels = 40;
    int changed = 0;
    for (size_t i = 0; i < adults.size() && i < 8 && changed <= kBodyPixels; ++i) {
        ent::citizen* adult = adults[i];
        w.restoreCamera(adult->m_vPos, w.m_vCameraAngles, 0.5f, 20.0f);
        w.updateCamera();
        w.updateViewFlags();
        ASSERT_TRUE(adult->m_bVisible);
        const vec3 body =
            worldToScreen(adult->m_vPos + vec3(0.0f, 8.0f, 0.0f), w.m_matViewProj, kSceneFrameSide, kSceneFrameSide);
        sceneFrame with, without;
        EXPECT_EQ(drawFrame(w, with), 0) << "checkerboard texels in the frame";
        if (i == 0) keep(with, "level06_citizen.png");
        w.m_bDrawCitizens = false;
        drawFrame(w, without);
        w.m_bDrawCitizens = true;
        changed = changedAround(with, without, body, 20);
    }
    EXPECT_GT(changed, kBodyPixels) << "the citizen is not where it stands";
}

} // namespace

namespace {

float luminance(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

// The pixels at least a fifth darker than the middle value of the 9 x 9
// pixels around them: thin dark strokes over an even surface. The broad
// shading and the fine texture of the ground hardly give any.
std::vector<bool> darkStrokes(const sceneFrame& frame)
{
    constexpr int reach = 4;
    const auto index = [](int x, int y) { return static_cast<size_t>(y) * kSceneFrameSide + static_cast<size_t>(x); };
    std::vector<float> light(index(0, kSceneFrameSide));
    for (int y = 0; y < kSceneFrameSide; ++y)
        for (int x = 0; x < kSceneFrameSide; ++x) light[index(x, y)] = luminance(frame.at(x, y));
    std::vector<bool> dark(light.size(), false);
    std::vector<float> around;
    for (int y = reach; y < kSceneFrameSide - reach; ++y)
        for (int x = reach; x < kSceneFrameSide - reach; ++x) {
            around.clear();
            for (int v = y - reach; v <= y + reach; ++v)
                for (int u = x - reach; u <= x + reach; ++u) around.push_back(light[index(u, v)]);
            std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
            dark[index(x, y)] = light[index(x, y)] < 0.8f * around[around.size() / 2];
        }
    return dark;
}

// Plain summer grass in a frame drawn without the plants: green well above
// red and blue. Trees, water, sky and bare earth are not.
bool meadowGreen(const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 40; }

// Of the meadow's pixels, the share that are dark strokes with the plants
// drawn and not without them.
float strokesOfThePlants(const sceneFrame& withPlants, const sceneFrame& withoutPlants)
{
    const std::vector<bool> with = darkStrokes(withPlants), without = darkStrokes(withoutPlants);
    int meadow = 0, added = 0;
    for (int y = 0; y < kSceneFrameSide; ++y)
        for (int x = 0; x < kSceneFrameSide; ++x) {
            if (!meadowGreen(withoutPlants.at(x, y))) continue;
            const size_t i = static_cast<size_t>(y) * kSceneFrameSide + static_cast<size_t>(x);
            ++meadow;
            added += with[i] && !without[i];
        }
    return meadow > 0 ? static_cast<float>(added) / static_cast<float>(meadow) : 1.0f;
}

// A summer meadow near the level's start, closer than the start camera
// shows it and with nothing built on it: the grass growing on it is drawn,
// and no pattern of dark strokes lies over it.
TEST_F(Level06Seasons, SummerGrassSeenCloseShowsNoDarkCrossHatch)
{
    headlessMapView& h = level06();
    uiMapView& w = h.world();
    ASSERT_NE(w.m_pLevel, nullptr) << "level06 did not start";
    const vec3 ahead = midsummerFromTheStartCamera(w);
    vec3 meadow = w.m_vCameraTarget + ahead * 150.0f;
    meadow.y = w.getTerrainHeight(meadow, true);
    w.restoreCamera(meadow, w.m_vCameraAngles, w.m_flPitch, 150.0f);
    w.updateCamera();
    w.updateViewFlags();

    // The frame a player sees comes after others: the first one loads the
    // textures the ground cover asks for.
    sceneFrame grass, bare;
    EXPECT_EQ(drawFrame(w, grass), 0) << "checkerboard texels in the frame";
    drawFrame(w, grass);
    keep(grass, "level06_summer_meadow.png");
    gbDrawPlants = false;
    drawFrame(w, bare);

    gbDrawPlants = true;
    const vec3 middle(kSceneFrameSide / 2.0f, kSceneFrameSide / 2.0f, 0.0f);
    EXPECT_GT(changedAround(grass, bare, middle, kSceneFrameSide / 2), kSceneFrameSide * kSceneFrameSide / 10)
        << "the meadow's grass is drawn";
    EXPECT_LT(strokesOfThePlants(grass, bare), 0.02f) << "dark strokes over the meadow";
}

// Under the first-start settings the water is drawn only over the part of
// the window where the chunks holding it, and the plane beyond the map, can
// show: it shows on the very pixels the whole plane shows on, from the start
// camera, from high over the coast and from low toward the horizon. The
// ripples move with the clock, so the pixels compared are those the water
// changes from the frame drawn without it (the trees and plants, which sway
// with the clock too, left out).
TEST_F(Level06Seasons, TheWaterDrawnWhereItCanShowCoversThePixelsOfTheWholePlane)
{
    headlessMapView& h = level06();
    uiMapView& w = h.world();
    ASSERT_NE(w.m_pLevel, nullptr) << "level06 did not start";
    w.updateCamera();
    const vec3 target = w.m_vCameraTarget, angles = w.m_vCameraAngles;
    const float pitch = w.m_flPitch, zoom = w.m_flZoom;
    const struct {
        const char* name;
        float pitch;
        float zoom;
    } views[] = {{"the start camera", pitch, zoom}, {"high over the coast", 1.2f, 4000.0f}, {"low", 0.15f, 300.0f}};
    const uint32_t waterProgram = w.m_iWaterProgram;
    const bool trees = w.m_bDrawTrees;
    w.m_bDrawTrees = false;
    gbDrawPlants = false;
    const auto waterPixels = [](const sceneFrame& frame, const sceneFrame& dry) {
        std::vector<bool> water(frame.m_aRgb.size() / 3);
        for (size_t i = 0; i < water.size(); ++i)
            water[i] = !std::equal(&frame.m_aRgb[i * 3], &frame.m_aRgb[i * 3 + 3], &dry.m_aRgb[i * 3]);
        return water;
    };
    size_t shown = 0;
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        w.restoreCamera(target, angles, v.pitch, v.zoom);
        w.updateCamera();
        w.updateViewFlags();
        sceneFrame whole, clipped, dry;
        w.m_iWaterProgram = 0;
        drawFrame(w, dry);
        w.m_iWaterProgram = waterProgram;
        gbClipWater = false;
        drawFrame(w, whole);
        gbClipWater = true;
        drawFrame(w, clipped);
        const std::vector<bool> wholeWater = waterPixels(whole, dry), clippedWater = waterPixels(clipped, dry);
        size_t differing = 0;
        for (size_t i = 0; i < wholeWater.size(); ++i) differing += wholeWater[i] != clippedWater[i];
        EXPECT_EQ(differing, 0u);
        shown += static_cast<size_t>(std::count(wholeWater.begin(), wholeWater.end(), true));
    }
    EXPECT_GT(shown, 0u) << "no view shows the water";
    w.m_bDrawTrees = trees;
    gbDrawPlants = true;
    w.restoreCamera(target, angles, pitch, zoom);
    w.updateCamera();
}

// With shadows on, a frame that keeps both shadow maps shows, pixel for
// pixel, the frame that draws them again: the level's trees and plants
// stand in them.
TEST_F(Level06Seasons, AFrameKeepingItsShadowMapsShowsTheFrameThatDrawsThemAgain)
{
    uiMapView& w = level06().world();
    const uint32_t litNear = w.m_iShadowMap, litFar = w.m_iLowShadowMap;
    const renderTargetLimits limits = w.m_renderLimits;
    gSettings.iShadowQuality = 1;
    w.m_renderLimits.iMaxTextureSize = 1024;
    w.createShadowFBO();
    ASSERT_NE(w.m_iShadowFBO, 0u);
    ASSERT_NE(w.m_iLowShadowFBO, 0u);
    sceneFrame kept, fresh;
    // The first frame's texture map counts as a change of the ground: the
    // second draws the maps again.
    for (int settle = 0; settle < 2; ++settle) drawFrame(w, kept);
    const int nearDraws = w.m_keptNearShadow.m_iDraws, farDraws = w.m_keptFarShadow.m_iDraws;
    drawFrame(w, kept);
    EXPECT_EQ(w.m_keptNearShadow.m_iDraws, nearDraws) << "a still frame keeps the near map";
    EXPECT_EQ(w.m_keptFarShadow.m_iDraws, farDraws) << "a still frame keeps the far map";
    w.m_keptNearShadow.m_bHeld = w.m_keptFarShadow.m_bHeld = false;
    drawFrame(w, fresh);
    EXPECT_EQ(w.m_keptNearShadow.m_iDraws, nearDraws + 1);
    int differing = 0;
    for (size_t i = 0; i < kept.m_aRgb.size(); ++i) differing += kept.m_aRgb[i] != fresh.m_aRgb[i];
    EXPECT_EQ(differing, 0) << "colour channels differ from the frame that drew its maps again";

    // The suite's other frames are drawn without shadows, from the lit maps.
    for (uint32_t* fbo : {&w.m_iShadowFBO, &w.m_iLowShadowFBO}) glDeleteFramebuffers(1, fbo);
    for (uint32_t* map : {&w.m_iShadowMap, &w.m_iLowShadowMap}) glDeleteTextures(1, map);
    w.m_iShadowFBO = w.m_iLowShadowFBO = 0;
    w.m_iShadowMap = litNear;
    w.m_iLowShadowMap = litFar;
    w.m_renderLimits = limits;
    w.m_keptNearShadow = w.m_keptFarShadow = keptShadowMap();
}

} // namespace

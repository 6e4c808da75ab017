// A frame of the world. Goals on a 2-core machine of this class: the
// camera update over the 1,024 chunks at most 100 us; the entity pass over
// 5,000 entities (its draws recorded, not sent) at most 1 ms; the texture
// map pass submission for 400 buildings with ground meshes and 40,000 trees
// at most 0.5 ms.
// On the GPU, where absolute times mean little under a software driver:
// level06 with a town of 300 placeholder buildings and 1,000 citizens and
// animals at 1280 x 720 (shadow quality 1, post-processing and
// multisampling on) within twice the empty frame of the same passes and
// targets (the "town_to_empty" counter). 5,000 smoke particles, the
// snowfall and a placement overlay within 1.3 times the empty frame (the
// "effects_to_empty" counter).
// The level's own frames (BM_LevelFrames), level06 started as a new game at
// 1280 x 720 with the settings a first start on the software driver picks
// (argument 0) or the full defaults (argument 1): the frame behind the main
// menu before any level, the empty level at its start camera, the founded
// camp and a town of 300 buildings around it. Goals: the camp within twice
// the empty level ("camp_to_empty"), the menu's frame within 1.5 times it
// ("menu_to_empty"). The menu's own boxes are not drawn here: they cost a few
// quads.
// What each pass of those frames costs (BM_FramePasses, the first-start
// settings as argument 0, the full defaults as 1; VADREL_FRAME_DEFAULTS puts
// back the defaults of the settings it names over argument 0, to cost them
// one at a time): a table per frame of every pass the frame marks, with its
// target, the pixels it touched and its GPU time, against a reference frame
// of the same size drawn in the same run (a clear and one textured
// full-screen triangle, "one quad"). Each pass is waited for before the next
// begins, so its wall time is its cost on a software driver, whose timer
// queries may count a pass's rasterising in a later one. Goals, in quads of
// the median wall time of five frames drawn once more untimed (the median
// processor time beside it), each stage timed
// once the camera has come to rest: the frame with no level behind the main
// menu 3, the empty level behind the menu opened over it 20, the founded
// camp 30, a town of 300 buildings and 1,000 agents 50.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "app/startup_settings.h"
#include "app/ui/ui_main_frame.h"
#include "assets/model.h"
#include "assets/model_loader.h"
#include "assets/model_manifest.h"
#include "assets/point_list.h"
#include "assets/skeleton_loader.h"
#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/particle_emitter.h"
#include "menus/ui_main_menu.h"
#include "platform/gl_functions.h"
#include "platform/virtual_keys.h"
#include "render/camera.h"
#include "render/entity_pass.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/gl_draw_seam.h"
#include "render/ground_cover_draw.h"
#include "render/ground_strips.h"
#include "render/programs/program_builder.h"
#include "render/snowfall.h"
#include "render/texture_map_pass.h"
#include "save/level_settings.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "tests/support/test_paths.h"
#include "world/gpu_seam.h"
#include "world/terrain_layers.h"
#include "world/world_seams.h"

namespace {

// The processor time of the whole process, the driver's threads with it: on
// a busy machine it holds where the wall time stretches.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frame's wall time and the processor time it took.
struct frameTimes {
    double m_flWall = 0.0;
    double m_flProcessor = 0.0;
};

void lookAtTheMiddle(uiMapView& w)
{
    w.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1280.0f / 720.0f);
    w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(0, 120, 0);
    w.m_vCameraAngles = w.m_vCameraAnglesGoal = vec3(1, 0, 0);
    w.m_flPitch = w.m_flPitchGoal = 0.6f;
    w.m_flZoom = w.m_flZoomGoal = 400.0f;
}

void BM_UpdateCamera(benchmark::State& state)
{
    headlessMapView hw;
    hw.buildGround();
    lookAtTheMiddle(hw.world());
    for (auto _ : state) {
        hw.world().updateCamera();
        benchmark::DoNotOptimize(hw.world().m_aChunks[0].m_bVisible);
    }
}
BENCHMARK(BM_UpdateCamera)->Unit(benchmark::kMicrosecond);

// A building that only counts what it is asked to draw.
class countingBuilding : public ent::building {
public:
    explicit countingBuilding(int mesh = -1) : m_iMesh(mesh) {}
    void draw(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawParts(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawAnimated(const mat4&, const mat4&) override { ++m_iDraws; }
    int getGroundMeshIndex() override { return m_iMesh; }
    int m_iMesh;
    int m_iDraws = 0;
};

class countingEntity : public testEntity {
public:
    explicit countingEntity(kind k) : testEntity(k) {}
    void draw(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawAnimated(const mat4&, const mat4&) override { ++m_iDraws; }
    int m_iDraws = 0;
};

class quietPassState : public entityPassState {
public:
    void beginPass(int) override {}
    void beginLoop(entityLoop, int) override {}
    void markSelected(bool) override {}
    void ghostWithoutSnow(bool) override {}
    void endPass(int) override {}
};

void BM_EntityPass(benchmark::State& state)
{
    headlessMapView hw;
    for (int i = 0; i < 5000; ++i) {
        ent::base* e = i % 4 == 0
                           ? static_cast<ent::base*>(hw.spawn(new countingBuilding, false))
                           : hw.spawn(new countingEntity(i % 2 ? testEntity::CITIZEN : testEntity::AGENT), false);
        e->m_bVisible = e->m_bInShadow = e->m_bInLowShadow = i % 3 != 0;
        e->m_flCameraDistance = static_cast<float>(i % 40) * 100.0f;
    }
    hw.world().mergeNewEntities();
    quietPassState passState;
    const mat4 viewProj, bias;
    for (auto _ : state)
        for (int pass : {RENDER_PASS_SHADOW, RENDER_PASS_LOW_SHADOW, RENDER_PASS_REFLECTION, RENDER_PASS_MAIN})
            runEntityPass(hw.world(), viewProj, bias, pass, passState);
}
BENCHMARK(BM_EntityPass)->Unit(benchmark::kMicrosecond);

class countingMapDraws : public textureMapDraws {
public:
    void begin() override {}
    void beginRoads() override {}
    void drawRoadRange(int, int, int count) override { m_iInstances += count; }
    void beginTrees() override {}
    void drawTreeGroup(int, int count) override { m_iInstances += count; }
    void beginGroundMeshes() override {}
    void drawGroundMesh(const mat4& mvp, int, int vertices) override
    {
        m_iInstances += vertices;
        benchmark::DoNotOptimize(mvp.m[0]);
    }
    void end() override {}
    long m_iInstances = 0;
};

void BM_TextureMapPass(benchmark::State& state)
{
    headlessMapView hw;
    uiMapView& w = hw.world();
    w.m_mTextureMapProjection = makeTextureMapProjection();
    auto* mesh = new pointList;
    mesh->m_bSnowBlock = true;
    for (int k = 0; k < 36; ++k) mesh->m_aPoints.push(vec3(static_cast<float>(k), 0.0f, 0.0f));
    w.m_assets.m_aPointLists.push(mesh);
    for (int i = 0; i < 400; ++i) hw.spawn(new countingBuilding(0), false);
    w.mergeNewEntities();
    // 40,000 trees in full groups of 100, spread over the chunks in view.
    hw.buildChunks();
    for (int g = 0; g < 400; ++g) {
        pointerBucket group;
        group.m_iFirstSlot = g * 100;
        for (int k = 0; k < 100; ++k) group.m_aItems.push(nullptr);
        w.m_aChunks[g % w.m_aChunks.size()].m_aTreeGroups.push(group);
    }
    w.m_iUploadedLinks = 20000;
    w.m_iPavedLinksCount = 1000;
    w.m_iPlowedLinksCount = 4000;
    countingMapDraws draws;
    for (auto _ : state) runTextureMapPass(w, draws);
    benchmark::DoNotOptimize(draws.m_iInstances);
}
BENCHMARK(BM_TextureMapPass)->Unit(benchmark::kMicrosecond);

// A building shown as one of the game's own models.
class placeholderBuilding : public testEntity {
public:
    explicit placeholderBuilding(int model) : testEntity(BUILDING), m_iModel(model) {}
    void draw(const mat4& viewProj, const mat4& shadowBias) override
    {
        static const chunk_array<float> level{0.0f};
        gpMap->drawModel(m_iModel, level, viewProj, shadowBias, m_matWorld, -1, 1.0f, 1.0f, 0.0f, -1);
    }
    int m_iModel;
};

// The first building model of the static list, which the entity pass draws from.
int firstBuildingModel(uiMapView& w)
{
    for (const char* name : manifestNames(manifestList::models))
        if (std::string(name).rfind("building_", 0) == 0) return w.m_assets.getModelIndex(str(name));
    return -1;
}

// A citizen, or in every fifth place a cow of the farm.
ent::base* spawnAgent(headlessMapView& hw, int index, const vec3& at, ent::base* farm)
{
    ent::base* e = nullptr;
    if (index % 5 == 4) {
        auto* cow = new ent::cow();
        cow->m_pHome = farm;
        e = hw.spawn(cow, false);
    } else {
        auto* c = new ent::citizen();
        c->loadResources(at, nullptr, index % 2);
        c->m_flAge = 30.0f;
        e = hw.spawn(c, false);
    }
    e->setPosition(at);
    return e;
}

// Level06 on an offscreen 1280 x 720 context with everything a frame needs,
// and the town standing around the start camera.
class gpuTown {
public:
    static constexpr int WIDTH = 1280, HEIGHT = 720;

    bool build(std::string& error)
    {
        if (const std::string glError = m_gl.open(WIDTH, HEIGHT); !glError.empty()) return fail(error, glError);
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        m_saved = gSettings;
        gSettings.iShadowQuality = 1;
        gSettings.bBloom = true;
        gSettings.bMultisampling = true;
        m_world = std::make_unique<headlessMapView>();
        uiMapView& w = m_world->world();
        modelLoadFailure failure;
        if (!loadAllModels(w.m_assets, failure)) return fail(error, failure.m_sFile + ": " + failure.m_sReason);
        std::string skeletons;
        if (!loadSkeletons(w.m_assets, skeletons)) return fail(error, skeletons);
        for (model* m : w.m_assets.m_aModels) m->m_iTexture = w.loadTexture(m->m_sTexture, false, false);
        GLint maxTexture = 0, maxSamples = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        w.m_renderLimits = {std::min(maxTexture, 16384), maxSamples, WIDTH, HEIGHT};
        w.createShadowFBO();
        w.createPrograms();
        w.m_iTerrainTextureArray = terrainLayers::buildTextureArray(w.m_seams.gpu(), layerFiltering::trilinear);
        w.createDefaultTextures();
        w.generateModelSnowMaps();
        w.createFrameBuffers();
        m_pDraw = std::make_unique<glDrawSeam>(w);
        m_pSeam = std::make_unique<scopedSeam<drawSeam>>(w.m_seams, *m_pDraw);
        w.placeCameraForLevel(vec3(0.0f, 20.0f, 0.0f));
        w.updateCamera();
        raiseTown();
        return true;
    }

    ~gpuTown()
    {
        m_pSeam.reset();
        m_pDraw.reset();
        m_world.reset();
        ent::citizen::forgetModels();
        gSettings = m_saved;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

    // The town's buildings and people shown or hidden, and the ground with
    // them; what a benchmark adds keeps its own flags.
    void show(bool town)
    {
        uiMapView& w = m_world->world();
        w.updateCamera();
        for (ent::base* e : m_aTown) e->m_bVisible = e->m_bInShadow = e->m_bInLowShadow = town;
        if (!town)
            for (terrainChunk& c : w.m_aChunks) c.m_bVisible = false;
    }

    uiMapView& world() { return m_world->world(); }
    headlessMapView& headless() { return *m_world; }

    double frameSeconds()
    {
        const auto start = std::chrono::steady_clock::now();
        m_world->world().renderFrame();
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    static bool fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }

    // On a grid around the camera's target: every fourth place a building,
    // the rest citizens, with a cow in every fifth of theirs.
    void raiseTown()
    {
        uiMapView& w = m_world->world();
        const int house = firstBuildingModel(w);
        ent::base* farm = nullptr;
        int buildings = 0, people = 0;
        for (int i = 0; buildings < 300 || people < 1000; ++i) {
            const vec3 at(static_cast<float>(i % 40 - 20) * 40.0f, 20.0f, static_cast<float>(i / 40 - 16) * 40.0f);
            ent::base* e = nullptr;
            if (i % 4 == 0 && buildings < 300) {
                e = m_world->spawn(new placeholderBuilding(house), false);
                if (!farm) farm = e;
                ++buildings;
            } else if (people < 1000) {
                e = spawnAgent(*m_world, people++, at, farm);
            } else {
                continue;
            }
            e->setPosition(at);
            e->m_flCameraDistance = 500.0f;
            m_aTown.push_back(e);
        }
        w.mergeNewEntities();
    }

    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
    settings m_saved;
    std::unique_ptr<headlessMapView> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
    std::vector<ent::base*> m_aTown;
};

// Each iteration draws the empty frame and the town frame; the counters
// give both and their ratio.
// Building the town (models, programs, textures and 1,300 entities) takes
// far longer than its frames, so both comparisons share one, built when the
// first of them runs.
gpuTown* sharedTown(std::string& error)
{
    static std::unique_ptr<gpuTown> town;
    static std::string failure;
    if (!town && failure.empty()) {
        town = std::make_unique<gpuTown>();
        if (!town->build(failure)) town.reset();
    }
    error = failure;
    return town.get();
}

void BM_TownFrameAgainstEmpty(benchmark::State& state)
{
    std::string error;
    gpuTown* shared = sharedTown(error);
    if (!shared) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpuTown& town = *shared;
    double empty = 0.0, full = 0.0;
    for (auto _ : state) {
        town.show(false);
        empty += town.frameSeconds();
        town.show(true);
        full += town.frameSeconds();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = empty / frames * 1000.0;
    state.counters["town_ms"] = full / frames * 1000.0;
    state.counters["town_to_empty"] = empty > 0.0 ? full / empty : 0.0;
}
BENCHMARK(BM_TownFrameAgainstEmpty)->Unit(benchmark::kMillisecond);

// Fifty chimneys of 100 puffs each in front of the camera, December's
// snowfall and a ghost on striped ground, against the same frame without
// them.
void BM_EffectsFrameAgainstEmpty(benchmark::State& state)
{
    std::string error;
    gpuTown* shared = sharedTown(error);
    if (!shared) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpuTown& town = *shared;
    uiMapView& w = town.world();
    std::vector<ent::particle_emitter*> chimneys;
    for (int i = 0; i < 50; ++i) {
        auto* e = new ent::particle_emitter();
        e->m_vPos = vec3(static_cast<float>(i % 10 - 5) * 60.0f, 60.0f, static_cast<float>(i / 10 - 2) * 60.0f);
        town.headless().spawn(e, false);
        e->setup(e->m_vPos, 100);
        for (int k = 0; k < e->m_iClaimed; ++k) {
            particle& puff = w.m_aParticles[e->m_iFirstInstance + k];
            puff.m_vPos = e->m_vPos + vec3(0.0f, static_cast<float>(k) * 2.0f, 0.0f);
            puff.m_flSize = 20.0f;
            puff.m_flAlpha = 0.5f;
        }
        w.m_seams.gpu().bufferSubData(w.m_iParticleVBO, e->m_iFirstInstance * sizeof(particle),
                                      e->m_iClaimed * sizeof(particle), &w.m_aParticles[e->m_iFirstInstance]);
        chimneys.push_back(e);
    }
    w.mergeNewEntities();
    if (w.m_iSnowflakeInstances < 0) w.m_iSnowflakeInstances = w.addParticleInstances(vec3(), kSnowflakeCount);
    testEntity ghost(testEntity::BUILDING);
    const chunk_array<vec3> plot{vec3(-60, 0, -60), vec3(60, 0, -60), vec3(60, 0, 60), vec3(-60, 0, 60)};
    double empty = 0.0, full = 0.0;
    for (auto _ : state) {
        town.show(false);
        for (ent::particle_emitter* e : chimneys) e->m_bVisible = false;
        w.m_flSnowfall = 0.0f;
        w.m_pHover = nullptr;
        w.m_iHoverStage = 0;
        empty += town.frameSeconds();
        town.show(false);
        for (ent::particle_emitter* e : chimneys) e->m_bVisible = true;
        w.m_flSnowfall = 1.0f;
        w.m_pHover = &ghost;
        w.m_iHoverStage = 1;
        w.m_bShowOccupiedSpace = true;
        setGhostSpace(w, &ghost, {plot}, {});
        full += town.frameSeconds();
    }
    w.m_pHover = nullptr;
    clearGhostSpace(w);
    // The shared town goes back to its buildings and people alone.
    w.m_flSnowfall = 0.0f;
    for (ent::particle_emitter* e : chimneys) e->m_bVisible = false;
    const double frames = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = empty / frames * 1000.0;
    state.counters["effects_ms"] = full / frames * 1000.0;
    state.counters["effects_to_empty"] = empty > 0.0 ? full / empty : 0.0;
}
BENCHMARK(BM_EffectsFrameAgainstEmpty)->Unit(benchmark::kMillisecond);

// Puts back the full default of each setting named in a comma-separated
// list over the first-start settings, to cost one setting at a time:
// "bMultisampling", "iShadowQuality", "iReflectionQuality", "bAnisotropic",
// "bBloom", "iTextureQuality" and "grass".
void restoreNamedDefaults(const char* names)
{
    if (!names) return;
    const settings defaults;
    const std::string list = std::string(",") + names + ",";
    const auto named = [&](const char* name) { return list.find(std::string(",") + name + ",") != std::string::npos; };
    if (named("bMultisampling")) gSettings.bMultisampling = defaults.bMultisampling;
    if (named("iShadowQuality")) gSettings.iShadowQuality = defaults.iShadowQuality;
    if (named("iReflectionQuality")) gSettings.iReflectionQuality = defaults.iReflectionQuality;
    if (named("bAnisotropic")) gSettings.bAnisotropic = defaults.bAnisotropic;
    if (named("bBloom")) gSettings.bBloom = defaults.bBloom;
    if (named("iTextureQuality")) gSettings.iTextureQuality = defaults.iTextureQuality;
    if (named("grass")) gbDrawGrass = true;
    std::printf("\nfirst-start settings with the defaults of: %s\n", names);
}

// Level06 as the game starts it, on an offscreen context of the frame's
// size, with the frames a new player meets on the way to a town.
class levelFrames {
public:
    static constexpr int WIDTH = 1280, HEIGHT = 720;

    bool open(bool fullSettings, std::string& error)
    {
        if (const std::string glError = m_gl.open(WIDTH, HEIGHT); !glError.empty()) return fail(error, glError);
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        m_saved = gSettings;
        m_bSavedGrass = gbDrawGrass;
        gSettings = settings();
        if (!fullSettings) {
            const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            applySoftwareRendererRule(gSettings, false, renderer);
            gbDrawGrass = denseGroundCoverFits(false, renderer);
            restoreNamedDefaults(std::getenv("VADREL_FRAME_DEFAULTS"));
        }
        // The interface with its fonts, so the world makes the game's own
        // menu, which the player opens over a level with Escape.
        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = m_ui.m_iRenderWidth = WIDTH;
        m_ui.m_iScreenHeight = m_ui.m_iRenderHeight = HEIGHT;
        m_ui.m_flUIScale = 1.0f;
        // The limits the game reads from its context once the window is
        // made, capped as the game caps them: without them the world would
        // size its shadow maps to one texel and its scene target to one
        // sample, and the full defaults would be timed without either.
        GLint maxTexture = 0, maxSamples = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        m_ui.m_iMaxTextureSize = std::min(maxTexture, 16384);
        m_ui.m_iMaxSamples = std::min(maxSamples, 8);
        std::printf("\nmax texture size %d, max samples %d\n", m_ui.m_iMaxTextureSize, m_ui.m_iMaxSamples);
        m_ui.createInterface();
        m_ui.addCursor(str("arrow"));
        m_ui.addCursor(str("wait"));
        m_world = std::make_unique<headlessMapView>();
        uiMapView& w = m_world->world();
        m_world->input().m_vScreen = vec2(WIDTH, HEIGHT);
        w.m_pRootBox = m_ui.m_pRoot;
        w.m_fnProcessorCount = [] { return 2; };
        modelLoadFailure failure;
        if (!loadAllModels(w.m_assets, failure)) return fail(error, failure.m_sFile + ": " + failure.m_sReason);
        for (model* m : w.m_assets.m_aModels) m->m_iTexture = w.loadTexture(m->m_sTexture, true, false);
        w.init();
        return true;
    }

    // As the player starts it from the menu, which closes.
    bool startLevel(std::string& error)
    {
        auto* menu = dynamic_cast<uiMainMenu*>(m_world->world().m_pMainMenu);
        if (!menu) return fail(error, "the world made no menu");
        menu->startLevel(str("level06"));
        if (!m_world->world().m_bLevelStarted) return fail(error, "level06 did not start");
        return true;
    }

    // Escape over the running level opens the menu and pauses the level;
    // on the menu's title page it closes it again.
    void pressEscape() { m_world->world().onKeyDown(VK_ESCAPE); }

    void foundCamp()
    {
        uiMapView& w = m_world->world();
        w.spawnCamp(w.m_pLevel->m_vStart);
        w.mergeNewEntities();
    }

    // 300 of the game's building models on a grid around the start, and
    // as many agents as asked for between them.
    void raiseTown(int agents = 0)
    {
        uiMapView& w = m_world->world();
        const int house = firstBuildingModel(w);
        const vec3 start = w.m_pLevel->m_vStart;
        ent::base* farm = nullptr;
        for (int i = 0; i < 300; ++i) {
            const vec3 at(start.x + static_cast<float>(i % 20 - 10) * 60.0f, 0.0f,
                          start.z + static_cast<float>(i / 20 - 7) * 60.0f);
            ent::base* e = m_world->spawn(new placeholderBuilding(house), false);
            e->setPosition(vec3(at.x, w.getTerrainHeight(at, true), at.z));
            if (!farm) farm = e;
        }
        for (int i = 0; i < agents; ++i) {
            const vec3 at(start.x + (static_cast<float>(i % 40) - 19.5f) * 30.0f, 0.0f,
                          start.z + (static_cast<float>(i / 40) - 12.5f) * 30.0f);
            spawnAgent(*m_world, i, vec3(at.x, w.getTerrainHeight(at, true), at.z), farm);
        }
        w.mergeNewEntities();
    }

    double frameSeconds() { return timesOfFrame().m_flWall; }

    // The camera eases towards its goals for some seconds after a stage
    // begins; the player then looks at a still view, which the passes are
    // timed in.
    void settleCamera()
    {
        uiMapView& w = m_world->world();
        for (int i = 0; i < 10000; ++i) {
            const mat4 before = w.m_matViewProj;
            const vec3 eye = w.m_vEyePos;
            w.updateCamera();
            if (std::equal(std::begin(before.m), std::end(before.m), std::begin(w.m_matViewProj.m)) &&
                eye == w.m_vEyePos)
                return;
        }
    }

    frameTimes timesOfFrame()
    {
        uiMapView& w = m_world->world();
        w.updateCamera();
        w.updateViewFlags();
        return timesOfDrawing();
    }

    // One frame with every pass timed, and its times.
    std::vector<framePassCost> timedFrame(frameTimes& times)
    {
        return timed([&] { times = timesOfFrame(); });
    }

    // A frame of the running game: the world's tick of a slow frame's
    // length (its wear fading, its seasons moving on, the camera eased
    // toward a goal the player scrolled a little), then the drawing. The
    // tick is not timed.
    frameTimes runningFrame()
    {
        constexpr double SLOW_FRAME_SECONDS = 0.5;
        uiMapView& w = m_world->world();
        w.m_vCameraTargetGoal += vec3(SCROLL_PER_FRAME, 0.0f, 0.0f);
        m_world->tick(1, SLOW_FRAME_SECONDS);
        w.updateViewFlags();
        return timesOfDrawing();
    }

    uiMapView& world() { return m_world->world(); }

    std::vector<framePassCost> timedRunningFrame(frameTimes& times)
    {
        return timed([&] { times = runningFrame(); });
    }

    ~levelFrames()
    {
        m_world.reset();
        gpMorvena = nullptr;
        ent::citizen::forgetModels();
        gSettings = m_saved;
        gbDrawGrass = m_bSavedGrass;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

private:
    // The world's drawing alone, waited for: its wall and processor time.
    frameTimes timesOfDrawing()
    {
        const double processorStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        m_world->world().renderFrame();
        glFinish();
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                processSeconds() - processorStart};
    }

    template <typename Frame>
    static std::vector<framePassCost> timed(Frame&& frame)
    {
        framePassTimer timer;
        timer.begin();
        frame();
        return timer.end();
    }
    static constexpr float SCROLL_PER_FRAME = 40.0f;

    static bool fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }

    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
    settings m_saved;
    bool m_bSavedGrass = true;
    morvena m_ui;
    std::unique_ptr<headlessMapView> m_world;
};

// Averages a few frames of each stage; the first frame of a stage, which
// uploads and compiles what it first meets, is left out unless it is the
// only one asked for.
double averageFrame(levelFrames& frames, int count)
{
    const double first = frames.frameSeconds();
    if (count <= 0) return first;
    double total = 0.0;
    for (int i = 0; i < count; ++i) total += frames.frameSeconds();
    return total / count;
}

void BM_LevelFrames(benchmark::State& state)
{
    levelFrames frames;
    std::string error;
    if (!frames.open(state.range(0) != 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int count = std::getenv("VADREL_LEVEL_FRAMES") ? std::atoi(std::getenv("VADREL_LEVEL_FRAMES")) : 3;
    double menu = 0.0, empty = 0.0, camp = 0.0, town = 0.0;
    for (auto _ : state) {
        menu = averageFrame(frames, count);
        if (!frames.startLevel(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        empty = averageFrame(frames, count);
        frames.foundCamp();
        camp = averageFrame(frames, count);
        frames.raiseTown();
        town = averageFrame(frames, count);
    }
    state.counters["menu_ms"] = menu * 1000.0;
    state.counters["empty_ms"] = empty * 1000.0;
    state.counters["camp_ms"] = camp * 1000.0;
    state.counters["town_ms"] = town * 1000.0;
    state.counters["menu_to_empty"] = empty > 0.0 ? menu / empty : 0.0;
    state.counters["camp_to_empty"] = empty > 0.0 ? camp / empty : 0.0;
    state.counters["town_to_empty"] = empty > 0.0 ? town / empty : 0.0;
}
// One pass of the whole way: starting the level twice would only repeat it.
BENCHMARK(BM_LevelFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference frame: a clear and one full-screen triangle reading a
// texture, into the window's buffer of the frame's size.
class referenceQuad {
public:
    bool open(std::string& error)
    {
        static const char* vertex = R"(#version 430 core
out vec2 v_vCoord;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_vCoord = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
        static const char* fragment = R"(#version 430 core
in vec2 v_vCoord;
uniform sampler2D u_texture;
out vec4 outColor;
void main() { outColor = texture(u_texture, v_vCoord); }
)";
        try {
            m_iProgram = buildProgram("reference quad", vertex, fragment);
        } catch (const programBuildError& e) {
            error = e.what();
            return false;
        }
        setSamplerUnit(m_iProgram, "u_texture", 0);
        glGenVertexArrays(1, &m_iVAO);
        std::vector<uint32_t> texels(256 * 256);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xff000000u;
        glGenTextures(1, &m_iTexture);
        glBindTexture(GL_TEXTURE_2D, m_iTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return true;
    }

    // The average times of a few reference frames.
    frameTimes seconds(int width, int height)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(m_iProgram);
        glBindVertexArray(m_iVAO);
        bindTextureToUnit(0, GL_TEXTURE_2D, m_iTexture);
        draw();
        constexpr int frames = 5;
        const double processorStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) draw();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double processor = processSeconds() - processorStart;
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
        return {total / frames, processor / frames};
    }

private:
    static void draw()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
    }

    uint32_t m_iProgram = 0, m_iVAO = 0, m_iTexture = 0;
};

// The processor column is the frame's alone: the pass timer keeps wall and
// GPU times, and the timed frame's processor time stands on its last row.
void printPassTable(const char* frame, double goalQuads, const frameTimes& untimed, const frameTimes& timed,
                    const frameTimes& quad, const std::vector<framePassCost>& passes)
{
    const double quadMs = quad.m_flWall * 1000.0;
    std::printf("\n%s: %.1f quads (goal %.0f), %.1f ms wall, %.1f ms processor (%.1f processor quads)\n", frame,
                untimed.m_flWall / quad.m_flWall, goalQuads, untimed.m_flWall * 1000.0, untimed.m_flProcessor * 1000.0,
                untimed.m_flProcessor / quad.m_flProcessor);
    std::printf("  %-44s %12s %14s %10s %10s %8s %12s\n", "pass", "target px", "pixels touched", "GPU ms", "wall ms",
                "quads", "processor ms");
    double gpu = 0.0, wall = 0.0;
    for (const framePassCost& p : passes) {
        std::printf("  %-44s %12lld %14lld %10.2f %10.2f %8.2f %12s\n", p.m_sPass.c_str(),
                    static_cast<long long>(p.m_iTargetPixels), static_cast<long long>(p.m_iPixelsTouched),
                    p.m_flMilliseconds, p.m_flWallMilliseconds, p.m_flWallMilliseconds / quadMs, "");
        gpu += p.m_flMilliseconds;
        wall += p.m_flWallMilliseconds;
    }
    std::printf("  %-44s %12s %14s %10.2f %10.2f %8.2f %12.2f\n", "(the passes together)", "", "", gpu, wall,
                wall / quadMs, timed.m_flProcessor * 1000.0);
}

// One frame of a stage costs several times another on a busy machine; the
// median of a few holds where one frame does not.
frameTimes medianOfUntimedFrames(levelFrames& frames)
{
    constexpr int count = 5;
    std::vector<double> wall, processor;
    for (int i = 0; i < count; ++i) {
        const frameTimes t = frames.timesOfFrame();
        wall.push_back(t.m_flWall);
        processor.push_back(t.m_flProcessor);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(processor.begin(), processor.end());
    return {wall[count / 2], processor[count / 2]};
}

void BM_FramePasses(benchmark::State& state)
{
    levelFrames frames;
    std::string error;
    referenceQuad quad;
    const bool fullSettings = state.range(0) != 0;
    if (!frames.open(fullSettings, error) || !quad.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (fullSettings) std::printf("\nwith the full defaults\n");
    struct stage {
        const char* name;
        double goal;
        double quads = 0.0;
        double processorQuads = 0.0;
    } stages[] = {{"no level, behind the main menu", 3.0},
                  {"empty level, behind the menu opened over it", 20.0},
                  {"founded camp", 30.0},
                  {"town of 300 buildings and 1,000 agents", 50.0}};
    for (auto _ : state) {
        const frameTimes quadTimes = quad.seconds(levelFrames::WIDTH, levelFrames::HEIGHT);
        const double quadSeconds = quadTimes.m_flWall;
        std::printf("\nreference frame (clear and one textured full-screen triangle, %d x %d): %.2f ms wall, "
                    "%.2f ms processor\n",
                    levelFrames::WIDTH, levelFrames::HEIGHT, quadSeconds * 1000.0, quadTimes.m_flProcessor * 1000.0);
        for (int i = 0; i < 4; ++i) {
            if (i == 1 && !frames.startLevel(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (i == 1 || i == 2) frames.pressEscape();
            if (i == 2) frames.foundCamp();
            if (i == 3) frames.raiseTown(1000);
            frames.settleCamera();
            // The first frame of a stage uploads and compiles what it meets.
            frames.frameSeconds();
            // The table is of a frame after the untimed ones: the frames
            // right after a stage begins still fault in the memory of the
            // targets it made, several quads on the kept picture's copy.
            const frameTimes untimed = medianOfUntimedFrames(frames);
            frameTimes timed;
            const std::vector<framePassCost> passes = frames.timedFrame(timed);
            stages[i].quads = untimed.m_flWall / quadSeconds;
            stages[i].processorQuads = untimed.m_flProcessor / quadTimes.m_flProcessor;
            printPassTable(stages[i].name, stages[i].goal, untimed, timed, quadTimes, passes);
        }
        state.counters["quad_ms"] = quadSeconds * 1000.0;
    }
    state.counters["no_level_quads"] = stages[0].quads;
    state.counters["menu_quads"] = stages[1].quads;
    state.counters["camp_quads"] = stages[2].quads;
    state.counters["town_quads"] = stages[3].quads;
    state.counters["no_level_processor_quads"] = stages[0].processorQuads;
    state.counters["menu_processor_quads"] = stages[1].processorQuads;
    state.counters["camp_processor_quads"] = stages[2].processorQuads;
    state.counters["town_processor_quads"] = stages[3].processorQuads;
}
BENCHMARK(BM_FramePasses)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

double passWallMilliseconds(const std::vector<framePassCost>& passes, const std::string& name)
{
    for (const framePassCost& p : passes)
        if (p.m_sPass == name) return p.m_flWallMilliseconds;
    return 0.0;
}

// The founded camp as the game runs it (BM_FramePasses draws its frames
// still): each frame ticks the world and scrolls the camera a little
// before it is drawn, with the first-start settings. The pass table of the
// second frame, its texture map pass ("texture_map_ms", nothing to draw
// again when the ground is as it was), the mean of the frames after it and
// how many of them drew the texture map again ("later_map_draws"), and the
// pass of a frame made to draw it again ("redrawn_map_ms").
void BM_RunningCampFrames(benchmark::State& state)
{
    levelFrames frames;
    std::string error;
    referenceQuad quad;
    if (!frames.open(false, error) || !quad.open(error) || !frames.startLevel(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    frames.foundCamp();
    const int count = std::getenv("VADREL_LEVEL_FRAMES") ? std::atoi(std::getenv("VADREL_LEVEL_FRAMES")) : 3;
    frameTimes second;
    double later = 0.0, textureMap = 0.0;
    int laterMapDraws = 0;
    double redrawnMap = 0.0;
    for (auto _ : state) {
        const frameTimes quadTimes = quad.seconds(levelFrames::WIDTH, levelFrames::HEIGHT);
        // The first frame uploads and compiles what it meets.
        frames.runningFrame();
        const std::vector<framePassCost> passes = frames.timedRunningFrame(second);
        textureMap = passWallMilliseconds(passes, "texture map");
        printPassTable("founded camp, running", 30.0, second, second, quadTimes, passes);
        later = 0.0;
        const int drawnBefore = frames.world().m_iTextureMapDraws;
        for (int i = 0; i < count; ++i) later += frames.runningFrame().m_flWall;
        later /= std::max(count, 1);
        laterMapDraws = frames.world().m_iTextureMapDraws - drawnBefore;
        // What a frame costs whose map is drawn again: the marks of the trees
        // around the view, every road link and every trodden ground.
        frames.world().m_bTextureMapDrawn = false;
        frameTimes redrawn;
        redrawnMap = passWallMilliseconds(frames.timedRunningFrame(redrawn), "texture map");
    }
    state.counters["second_frame_ms"] = second.m_flWall * 1000.0;
    state.counters["texture_map_ms"] = textureMap;
    state.counters["later_frame_ms"] = later * 1000.0;
    state.counters["later_map_draws"] = laterMapDraws;
    state.counters["redrawn_map_ms"] = redrawnMap;
}
BENCHMARK(BM_RunningCampFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The ground drawn by the terrain draw and read back: it lies at the heights
// of its elevation image seen from above and from the side, far fans and
// near strips tile without gaps, the border band and the footprints show
// where they belong (no selection in the reflection), and a pit sinks with
// its dig amount.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/program_builder.h"
#include "render/programs/terrain_program.h"
#include "render/terrain/pit_patches.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/gpu_seam.h"

namespace {

constexpr int READBACK_SIDE = 128;
// Red 51 and 109 of the height image: the low and the raised ground.
constexpr float LOW_GROUND = 51.0f / 255.0f * 350.0f - 50.0f;
constexpr float HIGH_GROUND = 109.0f / 255.0f * 350.0f - 50.0f;
// Depth from above covers heights -400..400.
constexpr float READBACK_DEPTH_RANGE = 400.0f;

// Seen straight down: x to the right, z upwards, height into depth.
mat4 groundFromAbove(const vec2& centre, float half)
{
    mat4 m;
    m.m[0] = 1.0f / half;
    m.m[12] = -centre.x / half;
    m.m[5] = 0.0f;
    m.m[9] = 1.0f / half;
    m.m[13] = -centre.y / half;
    m.m[6] = -1.0f / READBACK_DEPTH_RANGE;
    m.m[10] = 0.0f;
    return m;
}

// Seen along z through a slab 2 x SIDE_SLAB deep around z = 0: x to the right,
// heights -50..350 upwards. Flat ground seen exactly edge-on has no area, so
// the view leans forward by at most SIDE_LEAN units of height over the slab.
constexpr float SIDE_SLAB = 100.0f;
constexpr float SIDE_LEAN = 2.0f;
mat4 groundFromTheSide(float centreX, float half)
{
    mat4 m;
    m.m[0] = 1.0f / half;
    m.m[12] = -centreX / half;
    m.m[5] = 1.0f / 200.0f;
    m.m[9] = SIDE_LEAN / SIDE_SLAB / 200.0f;
    m.m[13] = -150.0f / 200.0f;
    m.m[10] = 1.0f / SIDE_SLAB;
    return m;
}

int readbackPixel(float coordinate, float centre, float half)
{
    return std::clamp(static_cast<int>((coordinate - centre) / half * 0.5f * READBACK_SIDE + READBACK_SIDE * 0.5f), 0,
                      READBACK_SIDE - 1);
}

class outlinedBuilding : public ent::building {
public:
    chunk_array<chunk_array<vec3>> m_aOutlines;
    bool m_bQuad = false;
    vec2 m_aQuad[4];
    chunk_array<chunk_array<vec3>> getGroundOutlines() override { return m_aOutlines; }
    bool getOutlineCorners(vec2 (&corners)[4]) override
    {
        if (!m_bQuad) return false;
        std::copy(m_aQuad, m_aQuad + 4, corners);
        return true;
    }
};

// What a test may change of a shared world's drawing.
struct drawingState {
    uint32_t m_iTerrainTextureArray = 0;
    uint32_t m_aiTextureMap[2] = {};
    float m_flSnowAmount = 0.0f, m_flFallAmount = 0.0f;
    int m_iSnowMelting = 0;
    paintedChunks m_aPaintedChunks;
    vec3 m_vMouseTerrainPos;
};

// Copies those fields either way: into the kept state after the world is
// made, and back before each test.
template <class To, class From>
void copyDrawingState(To& to, const From& from)
{
    to.m_iTerrainTextureArray = from.m_iTerrainTextureArray;
    to.m_aiTextureMap[0] = from.m_aiTextureMap[0];
    to.m_aiTextureMap[1] = from.m_aiTextureMap[1];
    to.m_flSnowAmount = from.m_flSnowAmount;
    to.m_flFallAmount = from.m_flFallAmount;
    to.m_iSnowMelting = from.m_iSnowMelting;
    to.m_aPaintedChunks = from.m_aPaintedChunks;
    to.m_vMouseTerrainPos = from.m_vMouseTerrainPos;
}

class TerrainReadbackGL : public offscreenGLTest {
protected:
    bool failOnGLErrors() const override { return true; }
    // Making the world and its terrain programs is most of each test's cost:
    // the suite's tests share one, on one context, and each starts from the
    // drawing state the world was made with.
    bool keepsContextForSuite() const override { return true; }

    static void TearDownTestSuite()
    {
        s_world.reset();
        s_level.reset();
        closeSuiteContext();
    }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        if (!s_world) makeWorld();
        ASSERT_NE(world().m_iTerrainProgram, 0u);
        restoreDrawingState();
        makeTarget();
        makePitHeightTexture();
    }

    void TearDown() override
    {
        glDeleteFramebuffers(1, &m_iFBO);
        glDeleteTextures(2, m_aiTextures);
        glDeleteTextures(1, &m_iPitTexture);
        offscreenGLTest::TearDown();
    }

    // Low ground, raised from x = 0 on.
    static void makeWorld()
    {
        s_level = std::make_unique<levelFixture>("vadrel_terrain_readback_gl_test");
        s_level->writeDefaultLevel("testlevel");
        content::Image height(terrain::MAP_SIDE, terrain::MAP_SIDE, 3, {51, 255, 0, 255});
        height.fillRect(0, 0, terrain::MAP_SIDE, terrain::MAP_SIDE / 2, {109, 255, 0, 255});
        s_level->write("maps/testlevel_heightmap.png", height);
        s_world = std::make_unique<headlessMapView>();
        uiMapView& w = s_world->world();
        w.m_sMapFolder = s_level->folder();
        w.m_sMapLevel = "testlevel";
        w.createMapProgram();
        w.createTerrainProgram();
        copyDrawingState(s_made, w);
    }

    // What a test may change of the shared world's drawing, as it was made.
    static void restoreDrawingState()
    {
        uiMapView& w = s_world->world();
        copyDrawingState(w, s_made);
        w.m_aDrawnChunkOrder.clear();
        w.m_pSelected = nullptr;
        w.m_sHoverType = str("");
        w.m_iEditorTool = 0;
    }

    static uiMapView& world() { return s_world->world(); }

    void makeTarget()
    {
        glGenTextures(2, m_aiTextures);
        glBindTexture(GL_TEXTURE_2D, m_aiTextures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, READBACK_SIDE, READBACK_SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, m_aiTextures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, READBACK_SIDE, READBACK_SIDE, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        for (GLuint t : m_aiTextures) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glGenFramebuffers(1, &m_iFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, m_iFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_aiTextures[0], 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_aiTextures[1], 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // A pit shape of full depth everywhere, facing up.
    void makePitHeightTexture()
    {
        const uint8_t texel[4] = {128, 128, 128, 255};
        glGenTextures(1, &m_iPitTexture);
        glBindTexture(GL_TEXTURE_2D, m_iPitTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    // Every chunk visible; with `optimize` every other one is far and drawn as a fan.
    void placeChunks(bool optimize, bool checkerboard)
    {
        for (terrainChunk& c : world().m_aChunks) {
            c.m_bVisible = true;
            c.m_flMinHeight = 10.0f;
            c.m_flCameraDist = checkerboard && (c.m_iCellX + c.m_iCellZ) % 2 ? 5000.0f : 0.0f;
        }
        splitChunksByDetail(world().m_aChunks, optimize, *m_pLists);
        m_iNear = m_pLists->m_iNearCount;
        m_iFar = m_pLists->m_iFarCount;
        glBindBuffer(GL_ARRAY_BUFFER, world().m_iTerrainPatchInstanceVBO);
        glBufferSubData(GL_ARRAY_BUFFER, BACKGROUND_PATCHES * sizeof(vec2), (m_iNear + m_iFar) * sizeof(vec2),
                        m_pLists->m_aOrigins);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void beginFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_iFBO);
        glViewport(0, 0, READBACK_SIDE, READBACK_SIDE);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, world().m_iElevationTexture);
        bindTextureToUnit(TERRAIN_UNIT_PIT_HEIGHT, GL_TEXTURE_2D, m_iPitTexture);
    }

    void drawGround(const mat4& viewProj, int pass)
    {
        beginFrame();
        world().drawTerrain(m_iNear, m_iFar, viewProj, pass);
        glFinish();
    }

    std::vector<float> depths()
    {
        std::vector<float> d(READBACK_SIDE * READBACK_SIDE);
        glReadPixels(0, 0, READBACK_SIDE, READBACK_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return d;
    }
    std::vector<uint8_t> colours()
    {
        std::vector<uint8_t> c(READBACK_SIDE * READBACK_SIDE * 4);
        glReadPixels(0, 0, READBACK_SIDE, READBACK_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    }
    static float heightFromAbove(float depth) { return -(depth * 2.0f - 1.0f) * READBACK_DEPTH_RANGE; }

    static inline std::unique_ptr<levelFixture> s_level;
    static inline std::unique_ptr<headlessMapView> s_world;
    static inline drawingState s_made;
    std::unique_ptr<chunkDetailLists> m_pLists = std::make_unique<chunkDetailLists>();
    int m_iNear = 0, m_iFar = 0;
    GLuint m_iFBO = 0;
    GLuint m_aiTextures[2] = {};
    GLuint m_iPitTexture = 0;
};

TEST_F(TerrainReadbackGL, GroundLiesAtItsHeightsFromAboveAndFromTheSide)
{
    placeChunks(false, false);
    ASSERT_EQ(m_iNear, terrain::CHUNK_COUNT);
    const float half = 4000.0f;
    drawGround(groundFromAbove(vec2(0.0f, 0.0f), half), RENDER_PASS_MAIN);
    const std::vector<float> above = depths();
    for (float z : {-3000.0f, 0.0f, 2500.0f}) {
        const int row = readbackPixel(z, 0.0f, half);
        EXPECT_NEAR(heightFromAbove(above[row * READBACK_SIDE + readbackPixel(-2000.0f, 0.0f, half)]), LOW_GROUND, 0.5f)
            << z;
        EXPECT_NEAR(heightFromAbove(above[row * READBACK_SIDE + readbackPixel(2000.0f, 0.0f, half)]), HIGH_GROUND, 0.5f)
            << z;
    }

    // From the side the top of the ground in each column is the ground's height.
    drawGround(groundFromTheSide(0.0f, half), RENDER_PASS_MAIN);
    const std::vector<float> side = depths();
    const auto topOfColumn = [&](float x) {
        const int column = readbackPixel(x, 0.0f, half);
        int top = -1;
        for (int row = 0; row < READBACK_SIDE; ++row)
            if (side[row * READBACK_SIDE + column] < 1.0f) top = row;
        return ((top + 1.0f) / READBACK_SIDE * 2.0f - 1.0f) * 200.0f + 150.0f;
    };
    const float pixelHeight = 400.0f / READBACK_SIDE;
    EXPECT_NEAR(topOfColumn(-2000.0f), LOW_GROUND, pixelHeight + SIDE_LEAN);
    EXPECT_NEAR(topOfColumn(2000.0f), HIGH_GROUND, pixelHeight + SIDE_LEAN);
}

TEST_F(TerrainReadbackGL, FarFansAndNearStripsTileTheGroundWithoutGaps)
{
    placeChunks(true, true);
    ASSERT_GT(m_iNear, 0);
    ASSERT_GT(m_iFar, 0);
    // Four chunks around a corner where two near and two far ones meet.
    const vec2 corner(terrain::GRID_ORIGIN + 10 * terrain::CHUNK_SIZE, terrain::GRID_ORIGIN + 10 * terrain::CHUNK_SIZE);
    drawGround(groundFromAbove(corner, terrain::CHUNK_SIZE), RENDER_PASS_MAIN);
    const std::vector<float> d = depths();
    int holes = 0;
    for (float depth : d) {
        holes += depth >= 1.0f;
        if (depth < 1.0f) {
            EXPECT_NEAR(heightFromAbove(depth), LOW_GROUND, 0.5f);
        }
    }
    EXPECT_EQ(holes, 0);
}

struct footprintCase {
    const char* name;
    std::function<void(uiMapView&, headlessMapView&)> set;
    vec2 on;  // on the outline: strongly highlighted
    vec2 off; // clear of it: untouched
    bool inReflection;
};

TEST_F(TerrainReadbackGL, FootprintsShowWhereTheyBelongAndNoSelectionInTheReflection)
{
    placeChunks(false, false);
    // Fine enough that the outline, a few units wide, covers whole pixels.
    const float half = 100.0f;
    // clang-format off
    const footprintCase cases[] = {
        {"camp ghost: ring of 140 drawn at 280, 50 towards -z", [](uiMapView& w, headlessMapView&) {
             w.m_sHoverType = str("building_camp_hover");
             w.m_vMouseTerrainPos = vec3(-2000.0f, LOW_GROUND, -1950.0f);
         }, vec2(-1720.0f, -2000.0f), vec2(-1650.0f, -2000.0f), true},
        {"editor brush: ring at twice the half width, tint to its depth", [](uiMapView& w, headlessMapView&) {
             w.m_iEditorTool = 1;
             w.m_vMouseTerrainPos = vec3(-2000.0f, LOW_GROUND, -2000.0f);
         }, vec2(-2000.0f, -1850.0f), vec2(-2000.0f, -1760.0f), true},
        {"selected field: its four corners", [](uiMapView& w, headlessMapView& hw) {
             auto* b = hw.spawn(new outlinedBuilding);
             b->setPosition(vec3(-2000.0f, LOW_GROUND, -2000.0f));
             b->m_bQuad = true;
             b->m_aQuad[0] = vec2(-2150.0f, -2150.0f);
             b->m_aQuad[1] = vec2(-1850.0f, -2150.0f);
             b->m_aQuad[2] = vec2(-1850.0f, -1850.0f);
             b->m_aQuad[3] = vec2(-2150.0f, -1850.0f);
             w.m_pSelected = b;
         }, vec2(-2000.0f, -2150.0f), vec2(-2000.0f, -2230.0f), false},
        {"selected building: its footprint box", [](uiMapView& w, headlessMapView& hw) {
             auto* b = hw.spawn(new outlinedBuilding);
             b->setPosition(vec3(-2000.0f, LOW_GROUND, -2000.0f));
             chunk_array<vec3> box;
             for (const vec2& p : {vec2(-100, -60), vec2(100, -60), vec2(100, 60), vec2(-100, 60)})
                 box.push(vec3(-2000.0f + p.x, LOW_GROUND, -2000.0f + p.y));
             b->m_aOutlines.push(box);
             w.m_pSelected = b;
         }, vec2(-1900.0f, -2000.0f), vec2(-1830.0f, -2000.0f), false},
    };
    // clang-format on
    for (int pass : {RENDER_PASS_MAIN, RENDER_PASS_REFLECTION}) {
        for (const footprintCase& c : cases) {
            const vec2 centre = c.on;
            const mat4 view = groundFromAbove(centre, half);
            drawGround(view, pass);
            const std::vector<uint8_t> plain = colours();
            headlessMapView& hw = *s_world;
            c.set(world(), hw);
            drawGround(view, pass);
            const std::vector<uint8_t> shown = colours();
            world().m_pSelected = nullptr;
            world().m_sHoverType = str("");
            world().m_iEditorTool = 0;
            // The strongest change near a point (the outline is a few units wide).
            const auto change = [&](const vec2& p) {
                int most = 0;
                const int px = readbackPixel(p.x, centre.x, half), py = readbackPixel(p.y, centre.y, half);
                for (int y = std::max(0, py - 2); y <= std::min(READBACK_SIDE - 1, py + 2); ++y)
                    for (int x = std::max(0, px - 2); x <= std::min(READBACK_SIDE - 1, px + 2); ++x)
                        for (int k = 0; k < 3; ++k) {
                            const int i = (y * READBACK_SIDE + x) * 4 + k;
                            most = std::max(most, std::abs(shown[i] - plain[i]));
                        }
                return most;
            };
            const bool expected = pass == RENDER_PASS_MAIN || c.inReflection;
            if (expected)
                EXPECT_GT(change(c.on), 40) << c.name << " in pass " << pass;
            else
                EXPECT_LE(change(c.on), 1) << c.name << " in pass " << pass;
            EXPECT_LE(change(c.off), 1) << c.name << " in pass " << pass;
        }
    }
}

// Paved links mark the second texture-map layer; the ground shows road there.
TEST_F(TerrainReadbackGL, APavedMarkInTheSecondLayerShowsAsRoad)
{
    placeChunks(false, false);
    // Grey ground layers without noise, a red road layer.
    constexpr int LAYERS = 16, ROAD_LAYER = 4, NOISE_LAYER = 6;
    std::vector<uint8_t> layers(LAYERS * 4, 128);
    for (int i = 0; i < LAYERS; ++i) layers[i * 4 + 3] = i == NOISE_LAYER ? 0 : 255;
    layers[ROAD_LAYER * 4 + 1] = layers[ROAD_LAYER * 4 + 2] = 0;
    layers[ROAD_LAYER * 4] = 255;
    GLuint array = 0, paint[2] = {};
    glGenTextures(1, &array);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, LAYERS, 0, GL_RGBA, GL_UNSIGNED_BYTE, layers.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenTextures(2, paint);
    const uint8_t clear[4] = {0, 0, 0, 0};
    for (GLuint t : paint) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    const uint32_t ownArray = world().m_iTerrainTextureArray;
    const uint32_t ownMaps[2] = {world().m_aiTextureMap[0], world().m_aiTextureMap[1]};
    world().m_iTerrainTextureArray = array;
    world().m_aiTextureMap[0] = paint[0];
    world().m_aiTextureMap[1] = paint[1];

    const vec2 centre(-2000.0f, -2000.0f);
    const auto redness = [&] {
        drawGround(groundFromAbove(centre, 100.0f), RENDER_PASS_MAIN);
        const std::vector<uint8_t> c = colours();
        const int i = ((READBACK_SIDE / 2) * READBACK_SIDE + READBACK_SIDE / 2) * 4;
        return static_cast<int>(c[i]) - static_cast<int>(c[i + 1]);
    };
    const int plain = redness();
    const uint8_t paved[4] = {0, 0, 255, 255};
    glBindTexture(GL_TEXTURE_2D, paint[1]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, paved);
    const int road = redness();

    world().m_iTerrainTextureArray = ownArray;
    world().m_aiTextureMap[0] = ownMaps[0];
    world().m_aiTextureMap[1] = ownMaps[1];
    glDeleteTextures(1, &array);
    glDeleteTextures(2, paint);
    EXPECT_NEAR(plain, 0, 2) << "unmarked ground keeps its own colour";
    EXPECT_GT(road, plain + 60) << "paved ground takes the road's colour";
}

TEST_F(TerrainReadbackGL, BorderBandLiesJustOutsideThePlayableSquare)
{
    placeChunks(false, false);
    const vec2 centre(5000.0f, -2000.0f);
    const float half = 40.0f;
    drawGround(groundFromAbove(centre, half), RENDER_PASS_MAIN);
    const std::vector<uint8_t> c = colours();
    const auto redness = [&](float x) {
        const int i = (readbackPixel(centre.y, centre.y, half) * READBACK_SIDE + readbackPixel(x, centre.x, half)) * 4;
        return static_cast<int>(c[i]) - static_cast<int>(c[i + 1]);
    };
    const int inside = redness(4980.0f), outside = redness(5030.0f);
    int band = -255;
    for (float x = 5000.0f; x <= 5012.0f; x += 0.5f) band = std::max(band, redness(x));
    EXPECT_GT(band, inside + 20);
    EXPECT_GT(band, outside + 20);
    EXPECT_NEAR(inside, outside, 2);
}

TEST_F(TerrainReadbackGL, APitSinksWithItsDigAmountAndMeetsTheGroundUndug)
{
    // The hole model: two cells each way.
    auto* hole = new model(0, 0, 0, str(""), str("pit_hole.tst"));
    const float step = terrain::CELL_SIZE;
    for (const vec2& c : {vec2(-step, -step), vec2(step, -step), vec2(step, step), vec2(-step, step)}) {
        modelVertex v;
        v.position = vec3(c.x, 0.0f, c.y);
        hole->m_aVertices.push(v);
    }
    world().m_assets.m_aModels.push(hole);
    const int count = digTerrainPit(world(), vec3(-2000.0f, LOW_GROUND, -2000.0f), 0.0f);
    ASSERT_GT(count, 0);
    const pitPatch& first = world().aTextureMapRecords[0];
    const vec2 cell(first.m_aCorner[0] + terrain::CELL_SIZE * 0.5f, first.m_aCorner[1] + terrain::CELL_SIZE * 0.5f);
    const float half = 20.0f;
    for (float amount : {0.0f, 0.5f, 1.0f}) {
        setPitPatchAmount(world(), 0, count, amount);
        beginFrame();
        world().drawTerrainPits(groundFromAbove(cell, half), RENDER_PASS_MAIN);
        glFinish();
        const std::vector<float> d = depths();
        EXPECT_NEAR(heightFromAbove(d[(READBACK_SIDE / 2) * READBACK_SIDE + READBACK_SIDE / 2]),
                    LOW_GROUND - 10.0f * amount, 0.3f)
            << amount;
    }
    // The suite's other tests see the ground undug.
    removePitPatches(world(), 0, count);
}

// A texture of `side` texels a side: random layers for the ground, or the
// texture map's with marks in the middle texels of the chosen chunks only.
GLuint randomLayers(int side, int layers)
{
    std::vector<uint8_t> texels(static_cast<size_t>(side * side * layers * 4));
    uint32_t seed = 12345;
    for (uint8_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = static_cast<uint8_t>(seed >> 24);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, side, side, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return id;
}

constexpr int MARK_TEXELS_PER_CHUNK = 4;
// The colour of each chunk's marks; black leaves it unmarked.
using markColour = std::array<uint8_t, 3>;
GLuint markedTextureMap(const std::function<markColour(int, int)>& colourOf)
{
    constexpr int side = terrain::CHUNKS_PER_SIDE * MARK_TEXELS_PER_CHUNK;
    std::vector<uint8_t> texels(static_cast<size_t>(side * side * 4), 0);
    for (int cx = 0; cx < terrain::CHUNKS_PER_SIDE; ++cx)
        for (int cz = 0; cz < terrain::CHUNKS_PER_SIDE; ++cz) {
            const markColour colour = colourOf(cx, cz);
            if (colour == markColour{0, 0, 0}) continue;
            const uint8_t r = colour[0], g = colour[1], b = colour[2];
            // The map's rows run from the north: chunk row cz is texel row 31 - cz.
            const int row = (terrain::CHUNKS_PER_SIDE - 1 - cz) * MARK_TEXELS_PER_CHUNK;
            for (int y = row + 1; y < row + 3; ++y)
                for (int x = cx * MARK_TEXELS_PER_CHUNK + 1; x < cx * MARK_TEXELS_PER_CHUNK + 3; ++x) {
                    uint8_t* t = &texels[static_cast<size_t>((y * side + x) * 4)];
                    t[0] = r, t[1] = g, t[2] = b, t[3] = 255;
                }
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

// Each run of chunks drawn with the program of its case shows the pixels the
// general program shows, in every season: what a case leaves out weighs
// nothing where it draws (no marks off the marked chunks, no kind of mark
// where only others lie: furrows, roads and leaves each in the channels
// they are drawn into, no water layers
// on high ground, no snow without snow, no grass out of its season, no
// outline without one, no red band away from the play area's edge).
TEST_F(TerrainReadbackGL, EveryCaseDrawsTheGeneralProgramsPixels)
{
    uiMapView& w = world();
    w.updateChunkHeightBounds();
    placeChunks(false, false);
    const GLuint layers = randomLayers(32, 15);
    w.m_iTerrainTextureArray = layers;
    // Chunks unmarked, furrowed, with roads, with leaves, and with all three.
    enum markKind { NONE, FURROWS, ROADS, LEAVES, ALL };
    const auto kindAt = [](int cx, int cz) { return static_cast<markKind>((cx + 2 * cz) % 5); };
    const auto has = [&](int cx, int cz, markKind k) { return kindAt(cx, cz) == k || kindAt(cx, cz) == ALL; };
    w.m_aiTextureMap[0] = markedTextureMap([&](int cx, int cz) {
        return markColour{static_cast<uint8_t>(has(cx, cz, FURROWS) ? 200 : 0),
                          static_cast<uint8_t>(has(cx, cz, ROADS) ? 120 : 0),
                          static_cast<uint8_t>(has(cx, cz, ROADS) ? 255 : 0)};
    });
    w.m_aiTextureMap[1] = markedTextureMap([&](int cx, int cz) {
        return markColour{static_cast<uint8_t>(has(cx, cz, LEAVES) ? 255 : 0), 0,
                          static_cast<uint8_t>(has(cx, cz, ROADS) ? 200 : 0)};
    });
    w.m_aPaintedChunks = paintedChunks();
    for (int cx = 0; cx < terrain::CHUNKS_PER_SIDE; ++cx)
        for (int cz = 0; cz < terrain::CHUNKS_PER_SIDE; ++cz) {
            const size_t chunk = static_cast<size_t>(cx * terrain::CHUNKS_PER_SIDE + cz);
            w.m_aPaintedChunks.m_aFurrows.set(chunk, has(cx, cz, FURROWS));
            w.m_aPaintedChunks.m_aRoads.set(chunk, has(cx, cz, ROADS));
            w.m_aPaintedChunks.m_aLeaves.set(chunk, has(cx, cz, LEAVES));
        }
    // Low ground west of x = 0, dry ground east of it, with the shore
    // between; and the play area's north-east corner, where its red band
    // runs, with the camp's ghost ring over it.
    const struct {
        const char* name;
        vec2 centre;
        float half;
        bool ghost;
    } views[] = {{"the shore", vec2(0.0f, 0.0f), 2500.0f, false}, {"the corner", vec2(5000.0f, 5000.0f), 300.0f, true}};
    const struct {
        const char* season;
        float snow, fall;
        int melting;
    } seasons[] = {{"summer", 0.0f, 0.0f, 0},     {"autumn", 0.0f, 0.5f, 0}, {"late autumn", 0.0f, 1.0f, 0},
                   {"first snow", 0.5f, 1.0f, 0}, {"thaw", 0.5f, 0.0f, 1},   {"deep winter", 1.0f, 0.0f, 0}};
    for (const auto& v : views)
        for (const auto& season : seasons) {
            SCOPED_TRACE(std::string(v.name) + ", " + season.season);
            const mat4 view = groundFromAbove(v.centre, v.half);
            w.m_sHoverType = str(v.ghost ? "building_camp_hover" : "");
            w.m_vMouseTerrainPos = vec3(4900.0f, HIGH_GROUND, 4950.0f);
            w.m_flSnowAmount = season.snow;
            w.m_flFallAmount = season.fall;
            w.m_iSnowMelting = season.melting;
            w.m_aDrawnChunkOrder.clear();
            drawGround(view, RENDER_PASS_MAIN);
            const std::vector<uint8_t> general = colours();
            w.m_aDrawnChunkOrder.assign(m_pLists->m_aChunks, m_pLists->m_aChunks + m_iNear + m_iFar);
            drawGround(view, RENDER_PASS_MAIN);
            const std::vector<uint8_t> cases = colours();
            int differing = 0, worst = 0;
            for (size_t i = 0; i < general.size(); ++i) {
                const int d = std::abs(static_cast<int>(general[i]) - static_cast<int>(cases[i]));
                differing += d > 1 ? 1 : 0;
                worst = std::max(worst, d);
            }
            EXPECT_EQ(differing, 0) << "largest difference " << worst;
        }
    w.m_sHoverType = str("");
    // The view held marked and unmarked, wet and dry chunks.
    int wet = 0, dry = 0;
    for (const terrainChunk& c : w.m_aChunks) (c.m_flLowestGround < terrainCase::DRY_GROUND ? wet : dry) += 1;
    EXPECT_GT(wet, 0);
    EXPECT_GT(dry, 0);
    glDeleteTextures(1, &layers);
    glDeleteTextures(2, w.m_aiTextureMap);
}

} // namespace

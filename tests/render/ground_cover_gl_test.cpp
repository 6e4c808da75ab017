#include <gtest/gtest.h>

#include <vector>

#include "platform/gl_functions.h"
#include "render/crop_draw.h"
#include "render/frame_render.h"
#include "render/ground_cover_draw.h"
#include "render/model_buffers.h"
#include "render/terrain/plant_instances.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/field_instances.h"
#include "world/gpu_seam.h"

namespace {

// x 0..20 and y 0..20 of the world fill the window; z only moves the depth.
mat4 sideView()
{
    mat4 m;
    m[0] = 0.1f;
    m[5] = 0.1f;
    // Small enough that even z 625, the far side of the visible chunk, moves the depth by only
    // 0.0625, so distance does not push a plant out of the clip range.
    m[10] = 0.0001f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    return m;
}

GLuint solidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    const unsigned char texel[4] = {r, g, b, a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// The elevation texture of ground at one height everywhere.
GLuint flatElevation(float height)
{
    // Ground at 2 is stored as 52 / 350 = 0.149 and ground at 12 as 62 / 350 = 0.177; the range 0
    // to 1 stands for -50 to 300.
    const float red = (height + 50.0f) / 350.0f;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 1, 1, 0, GL_RED, GL_FLOAT, &red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// An owner whose crops are one run of the crop buffer.
class cropOwner : public testEntity {
public:
    cropOwner() : testEntity(BUILDING) {}
    bool isGrainField() const override { return true; }
    void drawCrops(const mat4& viewProj, const mat4& shadowBias) override
    {
        // The state is noted at the moment of the draw, since the pass may change it again before
        // the test can look.
        m_bCoverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE) == GL_TRUE;
        drawCropRun(*gpMap, m_look, m_iFirst, m_iCount, viewProj, shadowBias);
    }
    cropLook m_look;
    int m_iFirst = 0;
    int m_iCount = 0;
    bool m_bCoverage = false;
};

// The ground cover programs in an offscreen context over quads that stand
// for the crop, plant, grass and flower models.
class GroundCoverGL : public offscreenGLTest {
protected:
    int windowSide() const override { return 40; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        // The quads need the GL functions for their textures, and all of them must be in the asset
        // arrays before createModelBuffers() is given those arrays.
        addQuad("crop.tst", 4, 10, solidTexture(0, 200, 0));
        addCross("plant_cane.tst", 6, 0);
        addCross("latattya.tst", 2, solidTexture(250, 250, 250));
        addQuad("grass_cluster.tst", 2, 3, solidTexture(40, 160, 40));
        createModelBuffers(w().m_assets, w().m_modelBuffers);
        w().makeLitShadowMaps();
        h.buildChunks();
        // Cell 16 starts at world 0 on both axes, so the strip the view shows lies in this one
        // chunk.
        for (terrainChunk& c : w().m_aChunks) c.m_bVisible = c.m_iCellX == 16 && c.m_iCellZ == 16;
        m_iClearGround = solidTexture(0, 0, 0, 0);
        m_iRoad = solidTexture(0, 0, 128, 255);
        w().m_aiTextureMap[0] = w().m_aiTextureMap[1] = m_iClearGround;
        w().m_iElevationTexture = flatElevation(2.0f);
        w().m_aPlantPoints = std::make_unique<terrainVertex[]>(8);
        w().m_flGreenAmount = 1.0f;
        w().m_bDrawTrees = false;
        w().createFieldProgram();
        w().createPlantsProgram();
        w().createGrassProgram();
    }

    uiMapView& w() { return h.world(); }

    // A quad standing across the view from x0 to x0 + width, height high.
    void addQuad(const char* name, float x0, float height, GLuint texture)
    {
        worldAssets& a = w().m_assets;
        // Both sizes are taken before anything is pushed. The six indices count from 0 within the
        // quad, and baseVertex shifts them: with empty arrays a first quad gets 0 and 0, and the
        // next model starts at index 6 and vertex 4.
        const int firstIndex = a.m_aModelIndices.size();
        const int baseVertex = a.m_aModelVertices.size();
        const float width = 4.0f;
        const vec3 corners[4] = {{x0, 0, 0}, {x0 + width, 0, 0}, {x0 + width, height, 0}, {x0, height, 0}};
        const vec2 uvs[4] = {{0.1f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}};
        for (int i = 0; i < 4; ++i) {
            modelVertex v;
            v.position = corners[i];
            v.normal = vec3(0, 0, 1);
            v.tc = uvs[i];
            a.m_aModelVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) a.m_aModelIndices.push(i);
        auto* m = new model(firstIndex, baseVertex, 6, str(""), str(name));
        m->m_iTexture = static_cast<int>(texture);
        a.m_aModels.push(m);
    }

    // Two quads crossed on the vertical axis: whatever a wild plant's turn,
    // it covers the pixels over its own place.
    void addCross(const char* name, float height, GLuint texture)
    {
        worldAssets& a = w().m_assets;
        const int firstIndex = a.m_aModelIndices.size();
        const int baseVertex = a.m_aModelVertices.size();
        // Each quad reaches 2 to either side. At the worst turn, 45 degrees, both still span 2 x
        // 0.707 = 1.41 to each side as seen from the front, so a sample at the plant's own x hits
        // one.
        const vec3 corners[8] = {{-2, 0, 0}, {2, 0, 0}, {2, height, 0}, {-2, height, 0},
                                 {0, 0, -2}, {0, 0, 2}, {0, height, 2}, {0, height, -2}};
        const vec2 uvs[4] = {{0.1f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}};
        for (int i = 0; i < 8; ++i) {
            modelVertex v;
            v.position = corners[i];
            v.normal = i < 4 ? vec3(0, 0, 1) : vec3(1, 0, 0);
            v.tc = uvs[i % 4];
            a.m_aModelVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) a.m_aModelIndices.push(i);
        auto* m = new model(firstIndex, baseVertex, 12, str(""), str(name));
        m->m_iTexture = static_cast<int>(texture);
        a.m_aModels.push(m);
    }

    // Only records the point; createPlants() has to run afterwards before it can be drawn.
    void addPlantPoint(const vec3& at) { w().m_aPlantPoints[w().m_iPlantPointCount++].m_vPosition = at; }

    void drawPass(int pass = RENDER_PASS_MAIN)
    {
        glViewport(0, 0, windowSide(), windowSide());
        // In bytes this is 51, 102, 153, the colour cleared() tests for, so the two must change
        // together.
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without a depth test a missing plant cannot be blamed on something in front of it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 view = sideView();
        w().drawGroundCover(view, mat4(), pass);
        glFinish();
    }

    // The pixel over world point (x, y).
    static std::vector<int> at(float x, float y)
    {
        unsigned char rgba[4] = {};
        // The window has two pixels per world unit: world point (6, 2) is pixel (12, 4).
        glReadPixels(static_cast<int>(x * 2.0f), static_cast<int>(y * 2.0f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static bool cleared(const std::vector<int>& p) { return p[0] == 51 && p[1] == 102 && p[2] == 153; }

    headlessMapView h;
    GLuint m_iClearGround = 0;
    GLuint m_iRoad = 0;
};

TEST_F(GroundCoverGL, CropsAreDrawnOverTheirRunWithScaleRipenessAndBlossom)
{
    auto* owner = h.spawn(new cropOwner());
    w().m_aBuildings.push(owner);
    fieldInstance plants[2];
    plants[0].m_vPos = vec3(0, 0, 0);
    plants[1].m_vPos = vec3(10, 0, 0);
    const fieldInstance other[1] = {};
    // One foreign record takes place 0, so the owner's run starts at 1 and the draw has to respect
    // a first record other than 0.
    ASSERT_EQ(reserveFieldRun(w(), other, 1), 0);
    owner->m_iFirst = reserveFieldRun(w(), plants, 2);
    owner->m_iCount = 2;
    owner->m_look.m_iModel = w().m_assets.getModelIndex(str("crop.tst"));
    owner->m_look.m_iGreenTexture = static_cast<int>(solidTexture(0, 200, 0));
    owner->m_look.m_iRipeTexture = static_cast<int>(solidTexture(200, 200, 0));
    owner->m_look.m_iBlossomTexture = static_cast<int>(solidTexture(255, 0, 255));
    // The model is 10 high, so at half height the crop ends at 5: the sample at y 2 hits it and
    // the one at y 7 passes above. The plant at x 10 covers x 14 to 18.
    owner->m_look.m_vScale = vec3(1.0f, 0.5f, 1.0f);
    gSettings.bMultisampling = false;

    drawPass();
    // Both plants of the run, half as high as the model.
    const std::vector<int> green = at(6, 2);
    EXPECT_FALSE(cleared(green));
    EXPECT_LT(green[0], 10);
    // The bounds are loose because the light may darken the texture's 200; they only need to tell
    // the green, ripe and blossom textures apart.
    EXPECT_GT(green[1], 90);
    EXPECT_FALSE(cleared(at(16, 2)));
    EXPECT_TRUE(cleared(at(6, 7)));
    EXPECT_TRUE(cleared(at(1, 2))); // the record before the run is not drawn
    EXPECT_FALSE(owner->m_bCoverage);

    owner->m_look.m_flRipeness = 1.0f;
    gSettings.bMultisampling = true;
    drawPass();
    EXPECT_GT(at(6, 2)[0], 90);
    EXPECT_TRUE(owner->m_bCoverage);

    // The blossom texture has blue and no green, while the ripe one has green and no blue, so the
    // two checks below show that full blossom replaces the crop's colour.
    owner->m_look.m_flBlossom = 1.0f;
    drawPass();
    const std::vector<int> blossom = at(6, 2);
    EXPECT_GT(blossom[2], 90);
    EXPECT_LT(blossom[1], 10);
}

TEST_F(GroundCoverGL, ReedsStandOnTheGroundButNotOnRoadsAndLiliesFloatAtTheirHeight)
{
    // The reed model is 6 high, so on ground at 2 it spans y 2 to 8.
    addPlantPoint(vec3(6, 2.0f, 100));    // a reed on the ground at 2
    addPlantPoint(vec3(14, -30.0f, 100)); // a lily on deep water
    w().createPlants();
    drawPass();
    EXPECT_FALSE(cleared(at(6, 5)));
    EXPECT_TRUE(cleared(at(6, 1))); // below the ground it stands on
    EXPECT_FALSE(cleared(at(14, 1.5f)));
    // The lily model is 2 high; standing on the ground at 2 it would span 2 to 4 and cover this
    // sample.
    EXPECT_TRUE(cleared(at(14, 3.5f))); // the ground's height does not lift it

    w().m_aiTextureMap[0] = m_iRoad;
    drawPass();
    EXPECT_TRUE(cleared(at(6, 5)));
    EXPECT_TRUE(cleared(at(14, 1.5f)));

    // Paved roads mark the second layer.
    w().m_aiTextureMap[0] = m_iClearGround;
    w().m_aiTextureMap[1] = m_iRoad;
    drawPass();
    EXPECT_TRUE(cleared(at(6, 5))) << "a reed on a paved road";
}

TEST_F(GroundCoverGL, GrassGrowsOnHighGroundOnlyAndNotOnRoadsOrInTheShadowMap)
{
    // The grass model is 3 high, so on ground at 12 it spans 12 to 15: the sample at 13.5 lies
    // inside and the one at 10 below its foot.
    w().m_iElevationTexture = flatElevation(12.0f);
    drawPass();
    // The first row of the grid stands at x 2..6 on ground at 12.
    EXPECT_FALSE(cleared(at(4, 13.5f)));
    EXPECT_TRUE(cleared(at(4, 10.0f)));

    drawPass(RENDER_PASS_SHADOW);
    EXPECT_TRUE(cleared(at(4, 13.5f)));

    w().m_aiTextureMap[1] = m_iRoad;
    drawPass();
    EXPECT_TRUE(cleared(at(4, 13.5f)));

    w().m_aiTextureMap[1] = m_iClearGround;
    w().m_iElevationTexture = flatElevation(0.5f);
    drawPass();
    // Grass on ground at 0.5 would reach up to 3.5, so the samples at 1.5 and 3 would meet it. The
    // negative height is clamped to the window's bottom row.
    for (float y : {-4.0f, 0.2f, 1.5f, 3.0f}) EXPECT_TRUE(cleared(at(4, std::max(0.0f, y)))) << y;
}

} // namespace

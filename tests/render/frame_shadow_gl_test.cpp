// A frame of a small scene read back: a tall box standing on a ground plate,
// both entities drawn by the entity pass, seen from above. The box is where
// the camera puts it, and its shadow falls on the plate only with shadows on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/render_targets.h"
#include "settings/settings.h"
#include "tests/render/object_program_fixture.h"
#include "tests/support/test_paths.h"
#include "tools/content_kit/png_writer.h"
#include "world/terrain/view_matrices.h"

namespace {

// A box of the given half sizes standing on the origin, every face wound
// counter-clockwise seen from outside.
modelFile box(const std::string& texture, float halfX, float height, float halfZ)
{
    modelFile m;
    m.sTexture = texture;
    const vec3 centre(0.0f, height * 0.5f, 0.0f);
    const vec3 x(halfX, 0, 0), y(0, height * 0.5f, 0), z(0, 0, halfZ);
    const vec3 faces[6][2] = {{z, x}, {x * -1.0f, z}, {y, z}, {z, y}, {x, y}, {y, x}};
    const vec3 offsets[6] = {y, y * -1.0f, x, x * -1.0f, z, z * -1.0f};
    for (int f = 0; f < 6; ++f) {
        const vec3 c = centre + offsets[f];
        const vec3 &u = faces[f][0], &v = faces[f][1];
        const vec3 n = offsets[f].normalized();
        const int b = static_cast<int>(m.aVertices.size());
        // Texture coordinates across each face give the shader its tangent frame.
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int corner = 0;
        for (const vec3& p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
            modelFileVertex vertex;
            vertex.vPosition = {p.x, p.y, p.z};
            vertex.flU = uvs[corner][0];
            vertex.flV = uvs[corner++][1];
            vertex.vNormal = {n.x, n.y, n.z};
            m.aVertices.push_back(vertex);
        }
        m.aIndices.insert(m.aIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return m;
}

class modelEntity : public testEntity {
public:
    modelEntity(int model, const vec3& at) : testEntity(BUILDING), m_iModel(model) { m_vPos = at; }
    void draw(const mat4& viewProj, const mat4& shadowBias) override
    {
        mat4 at;
        at[12] = m_vPos.x, at[13] = m_vPos.y, at[14] = m_vPos.z;
        const chunk_array<float> flat{0.0f};
        gpMap->drawModel(m_iModel, flat, viewProj, shadowBias, at, -1, 1.0f, 1.0f, 0.0f, -1);
    }
    int m_iModel;
};

class FrameShadowGL : public object_test::world {
protected:
    void TearDown() override
    {
        gSettings = m_saved;
        object_test::world::TearDown();
    }

    // The plate and the box, the targets and a camera 800 units above the
    // box looking down, with the sun's matrices as the camera makes them.
    void buildScene(int shadowQuality, bool bloom = false)
    {
        gSettings.iShadowQuality = shadowQuality;
        gSettings.bBloom = bloom;
        gSettings.bMultisampling = false;
        writeTexture("plate.png", 230, 230, 230);
        writeTexture("box.png", 40, 40, 200);
        addModel("plate.tst", box("plate.png", 600.0f, 2.0f, 600.0f));
        addModel("box.tst", box("box.png", 40.0f, 300.0f, 40.0f));
        buildPrograms();
        uiMapView& w = map();
        w.m_pInput = std::make_unique<scriptedTickInput>();
        static_cast<scriptedTickInput&>(*w.m_pInput).m_vScreen = vec2(kSide, kSide);
        w.m_renderLimits = {1024, 0, kSide, kSide};
        w.createShadowFBO();
        w.createFrameBuffers();
        for (auto [model, at] : {std::pair{"plate.tst", vec3(0, 18, 0)}, std::pair{"box.tst", vec3(0, 20, 0)}})
            m_pBox = standModel(model, at);
        w.m_vEyePos = vec3(0.0f, 820.0f, 0.01f);
        makeLookAt(&w.m_mView, w.m_vEyePos, m_vTarget, vec3(0.0f, 0.0f, -1.0f));
        w.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1.0f);
        w.m_matViewProj = w.m_mProjection * w.m_mView;
        lightFrom(gvLightDir);
        w.renderFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }

    ent::base* standModel(const char* model, const vec3& at)
    {
        auto* e = m_world->spawn(new modelEntity(modelIndex(model), at));
        e->m_bVisible = e->m_bInShadow = e->m_bInLowShadow = true;
        e->m_flCameraDistance = 800.0f;
        return e;
    }

    // The sun's matrices as the camera makes them around the scene.
    void lightFrom(const vec3& direction)
    {
        uiMapView& w = map();
        w.m_mLightViewProjection = camera::lightProjection(gflShadowMapSize, gflShadowMapDepth) *
                                   camera::snappedLightView(direction, m_vTarget, gflShadowMapSize);
        w.m_mLowLightViewProjection = camera::wholeMapLightViewProjection(direction);
        w.m_mShadowBias = camera::shadowBias(w.m_mLightViewProjection);
        w.m_mLowShadowBias = camera::shadowBias(w.m_mLowLightViewProjection);
    }

    // The window pixel a point of the world lands on.
    std::array<int, 3> pixelOf(const vec3& p)
    {
        const vec4 clip = map().m_matViewProj.transform(p);
        const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSide);
        const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kSide);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    int brightnessAt(const vec3& p)
    {
        const std::array<int, 3> c = pixelOf(p);
        return c[0] + c[1] + c[2];
    }
    // The box is blue, the plate grey.
    bool boxColourAt(const vec3& p)
    {
        const std::array<int, 3> c = pixelOf(p);
        return c[2] > c[0] + 40;
    }

    void keepFrame(const char* name)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(kSide * kSide * 4));
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(kSide, kSide, 3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint8_t* p = &rgba[static_cast<size_t>(((kSide - 1 - y) * kSide + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, std::string(name) + ".png", image));
    }

    const vec3 m_vTarget = vec3(0.0f, 20.0f, 0.0f);
    settings m_saved = gSettings;
    ent::base* m_pBox = nullptr;
};

// What a frame leaves in both shadow maps and shows in the window.
struct shadowFrame {
    std::vector<float> m_aNear, m_aFar;
    std::vector<uint8_t> m_aWindow;
    bool operator==(const shadowFrame&) const = default;
};

std::vector<float> depthsOf(uint32_t fbo, int side)
{
    std::vector<float> depths(static_cast<size_t>(side * side));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, side, side, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return depths;
}

shadowFrame drawShadowFrame(uiMapView& w, int windowSide)
{
    w.renderFrame();
    shadowFrame frame;
    frame.m_aNear = depthsOf(w.m_iShadowFBO, nearShadowMapSide(w.m_renderLimits.iMaxTextureSize, 1));
    frame.m_aFar = depthsOf(w.m_iLowShadowFBO, farShadowMapSide(w.m_renderLimits.iMaxTextureSize));
    frame.m_aWindow.resize(static_cast<size_t>(windowSide * windowSide * 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowSide, windowSide, GL_RGBA, GL_UNSIGNED_BYTE, frame.m_aWindow.data());
    return frame;
}

// The frame with both maps drawn again whatever they hold.
shadowFrame drawFreshShadowFrame(uiMapView& w, int windowSide)
{
    w.m_keptNearShadow.m_bHeld = w.m_keptFarShadow.m_bHeld = false;
    return drawShadowFrame(w, windowSide);
}

// The sun stands towards +x and +z, so the box's shadow falls towards -x
// and -z on the plate; the other side stays lit either way.
TEST_F(FrameShadowGL, ATallBoxCastsItsShadowOnlyWithShadowsOn)
{
    const vec3 shaded(-60.0f, 20.0f, -85.0f), lit(60.0f, 20.0f, 85.0f);
    int withShadows[2] = {}, without[2] = {};
    {
        buildScene(1);
        EXPECT_TRUE(boxColourAt(vec3(0.0f, 320.0f, 0.0f)));
        keepFrame("frame_box_shadow");
        withShadows[0] = brightnessAt(shaded);
        withShadows[1] = brightnessAt(lit);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    TearDown();
    SetUp();
    {
        buildScene(0);
        EXPECT_TRUE(boxColourAt(vec3(0.0f, 320.0f, 0.0f)));
        without[0] = brightnessAt(shaded);
        without[1] = brightnessAt(lit);
    }
    EXPECT_LT(withShadows[0] + 60, without[0]) << "no shadow beside the box";
    EXPECT_NEAR(withShadows[1], without[1], 30) << "a shadow where the sun shines";
    EXPECT_NEAR(without[0], without[1], 30) << "without shadows both sides are lit alike";
}

// Without multisampling the post pass reads the scene where it was drawn:
// the window shows the same box and plate as a frame without the post pass.
TEST_F(FrameShadowGL, ThePostPassShowsASingleSampleSceneAsDrawn)
{
    const vec3 top(0.0f, 320.0f, 0.0f), plate(60.0f, 20.0f, 85.0f);
    buildScene(0, true);
    ASSERT_NE(map().m_iBloomFBO, 0u);
    EXPECT_TRUE(boxColourAt(top));
    const int withPost = brightnessAt(plate);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    TearDown();
    SetUp();
    buildScene(0, false);
    EXPECT_NEAR(withPost, brightnessAt(plate), 30);
}

// A timed frame lists its passes in the order they ran, each within its
// section, with the target it drew into and the pixels it touched; once the
// timer has ended the frame's marks time nothing.
TEST_F(FrameShadowGL, ATimedFrameListsItsPassesWithTheirTargetsAndPixels)
{
    buildScene(1);
    framePassTimer timer;
    timer.begin();
    map().renderFrame();
    const std::vector<framePassCost> passes = timer.end();
    const auto find = [&](const std::string& name) {
        return std::find_if(passes.begin(), passes.end(), [&](const framePassCost& p) { return p.m_sPass == name; });
    };
    const auto shadowEntities = find("near shadow map / shadow entities");
    const auto sky = find("main scene / sky");
    const auto entities = find("main scene / entities");
    ASSERT_NE(shadowEntities, passes.end());
    ASSERT_NE(sky, passes.end());
    ASSERT_NE(entities, passes.end());
    EXPECT_LT(shadowEntities, sky);
    EXPECT_LT(sky, entities);
    const int64_t side = nearShadowMapSide(1024, 1);
    EXPECT_EQ(shadowEntities->m_iTargetPixels, side * side);
    EXPECT_EQ(entities->m_iTargetPixels, kSide * kSide);
    EXPECT_GT(shadowEntities->m_iPixelsTouched, 0);
    EXPECT_GT(entities->m_iPixelsTouched, 0);
    for (const framePassCost& p : passes) EXPECT_GT(p.m_flWallMilliseconds, 0.0) << p.m_sPass;
    markFramePass("after the end");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The next frame, its maps drawn again, reuses the first one's queries
    // and reads the same.
    map().m_keptNearShadow.m_bHeld = map().m_keptFarShadow.m_bHeld = false;
    timer.begin();
    map().renderFrame();
    const std::vector<framePassCost> again = timer.end();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(again.size(), passes.size());
    for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(again[i].m_sPass, passes[i].m_sPass);
        EXPECT_EQ(again[i].m_iTargetPixels, passes[i].m_iTargetPixels) << passes[i].m_sPass;
        EXPECT_EQ(again[i].m_iPixelsTouched, passes[i].m_iPixelsTouched) << passes[i].m_sPass;
    }
}

// A reflection of the sky alone is drawn again only when the view or the
// sky's season changed.
TEST_F(FrameShadowGL, ASkyOnlyReflectionIsDrawnAgainOnlyWhenTheViewOrTheSkyChanged)
{
    gSettings.iReflectionQuality = 0;
    buildScene(0);
    uiMapView& w = map();
    const auto reflectionDrawn = [&] {
        framePassTimer timer;
        timer.begin();
        w.renderFrame();
        const std::vector<framePassCost> passes = timer.end();
        return std::any_of(passes.begin(), passes.end(),
                           [](const framePassCost& p) { return p.m_sPass == "reflection / sky"; });
    };
    EXPECT_FALSE(reflectionDrawn()) << "the view of the frame before";
    w.m_vEyePos = vec3(100.0f, 820.0f, 0.01f);
    makeLookAt(&w.m_mView, w.m_vEyePos, vec3(0.0f, 20.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f));
    w.m_matViewProj = w.m_mProjection * w.m_mView;
    EXPECT_TRUE(reflectionDrawn()) << "the camera moved";
    EXPECT_FALSE(reflectionDrawn());
    w.m_flFallAmount = 0.5f;
    EXPECT_TRUE(reflectionDrawn()) << "autumn in the sky";
    gSettings.iReflectionQuality = 1;
    EXPECT_TRUE(reflectionDrawn()) << "a full reflection";
    EXPECT_TRUE(reflectionDrawn()) << "a full reflection every frame";
}

// A still scene keeps both shadow maps, and the frame shows what drawing
// them again would; each change of what they are drawn from draws them
// again, and a map kept past it would show the old shadow.
TEST_F(FrameShadowGL, AShadowMapIsKeptOnlyWhileWhatItIsDrawnFromStaysTheSame)
{
    buildScene(1);
    uiMapView& w = map();
    const keptShadowMap &nearMap = w.m_keptNearShadow, &farMap = w.m_keptFarShadow;
    // The first frame's texture map counts as a change of the ground, which
    // the second frame's maps are drawn again for.
    w.renderFrame();
    ASSERT_EQ(nearMap.m_iDraws, 2);
    ASSERT_EQ(farMap.m_iDraws, 2);
    const shadowFrame kept = drawShadowFrame(w, kSide);
    EXPECT_EQ(nearMap.m_iDraws, 2) << "a still scene";
    EXPECT_EQ(farMap.m_iDraws, 2) << "a still scene";
    EXPECT_TRUE(kept == drawFreshShadowFrame(w, kSide)) << "the kept maps differ from those drawn again";

    // Each change stays for the rows after it.
    struct change {
        const char* name;
        std::function<void()> apply;
        bool nearMap, farMap;
    };
    const std::vector<change> changes = {
        {"the box moved", [&] { m_pBox->m_vPos.x += 40.0f; }, true, true},
        {"a second box stands", [&] { standModel("box.tst", vec3(150.0f, 20.0f, 0.0f)); }, true, true},
        {"the sun moved", [&] { lightFrom(vec3(0.6f, 0.7f, 0.2f).normalized()); }, true, true},
        {"the camera moved", [&] { w.m_matViewProj[12] += 0.25f; }, true, true},
        {"the game's time ran on", [&] { w.m_dYearTime += 1.0; }, true, true},
        {"the clock ran on under casters that may move with it", [&] { w.m_pClock->advance(0.5); }, true, true},
        {"the ground changed", [&] { ++w.m_iGroundChanges; }, true, true},
        {"the box came nearer than the far map reaches", [&] { m_pBox->m_flCameraDistance = 400.0f; }, false, true},
        {"the box left the near map's light", [&] { m_pBox->m_bInShadow = false; }, true, false},
        {"the maps were made again", [&] { w.createShadowFBO(); }, true, true},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.name);
        const int nearDraws = nearMap.m_iDraws, farDraws = farMap.m_iDraws;
        c.apply();
        const shadowFrame drawn = drawShadowFrame(w, kSide);
        EXPECT_EQ(nearMap.m_iDraws, nearDraws + (c.nearMap ? 1 : 0));
        EXPECT_EQ(farMap.m_iDraws, farDraws + (c.farMap ? 1 : 0));
        EXPECT_TRUE(drawn == drawFreshShadowFrame(w, kSide)) << "the kept maps differ from those drawn again";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

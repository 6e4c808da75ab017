/*
 * Draws the water and foam shader programs into a small offscreen framebuffer and checks pixels
 * read back from its colour and glow targets. Textures of a single texel stand in for most shader
 * inputs, so a sample gives the same value wherever it is taken and the result can be predicted.
 * The water tests share a fixture that fills a headless world with these textures and a camera;
 * each test then changes one or two inputs, draws, and reads pixels. The GL context, extensions,
 * targets and program must be ready, in that order, before anything is drawn. The foam test builds
 * its own geometry and uniforms instead.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gl_functions.h"
#include "render/programs/water_program.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr int kWaterSide = 64;

using rgba = std::array<uint8_t, 4>;

// Pixels must hold side * side * 4 bytes, since GL reads that many from the pointer. The new
// texture stays bound to the active texture unit, which the foam test relies on.
GLuint flatTexture2D(int side, const std::vector<uint8_t>& pixels)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

GLuint flatTexture2D(rgba c) { return flatTexture2D(1, {c[0], c[1], c[2], c[3]}); }

// A one-texel depth map compared with "less or equal", as the passes make them.
GLuint depthMap(float depth)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Sampling now returns the result of a comparison instead of the depth. With a stored 1.0 a
    // reference of 0 passes and counts as lit; with 0.5 any reference beyond 0.5 fails.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

// A colour target and a glow target, as the main pass writes them.
class TwoTargetGLTest : public offscreenGLTest {
protected:
    // Leaves the framebuffer bound, so later clears, draws and reads go to it without binding it
    // again.
    void makeTargets()
    {
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        for (int i = 0; i < 2; ++i) {
            glGenTextures(1, &m_targets[i]);
            glBindTexture(GL_TEXTURE_2D, m_targets[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWaterSide, kWaterSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D,
                                   m_targets[i], 0);
        }
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        // Without this call only the first attachment would be written, and the glow target would
        // receive neither the clear nor the shader's second output.
        glDrawBuffers(2, both);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWaterSide, kWaterSide);
    }

    void clearTargets()
    {
        // With blending off the targets hold the shader's own colour and alpha, which lets the
        // tests read alpha as a plain value.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0.0f, 1.0f, 0.0f, 0.0f); // green: nothing drawn here
        // Clears both targets, as both are draw buffers. Alpha 0 also tells an untouched pixel
        // from the opaque black that water without a glint writes to the glow.
        glClear(GL_COLOR_BUFFER_BIT);
    }

    rgba texel(int target, int x, int y)
    {
        // Reads come from one attachment at a time, so it is chosen anew for each call. Rows count
        // from the bottom.
        glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + target));
        rgba c{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
        return c;
    }

    GLuint m_fbo = 0, m_targets[2] = {};
};

// The water plane over flat test textures: a height for the whole ground, a
// reflection picture with a red box in the middle of the screen on blue, lit
// shadow maps and an empty reflection depth.
class WaterProgram : public TwoTargetGLTest {
protected:
    void SetUp() override
    {
        TwoTargetGLTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so the failure
        // must be checked before GL is used here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        makeTargets();
        w().createWaterProgram();
        ASSERT_NE(w().m_iWaterProgram, 0u);
        glGenTextures(1, &m_elevation);
        setGroundHeight(-30.0f);
        w().m_iElevationTexture = m_elevation;
        w().m_iWaterNormalTexture = static_cast<int>(flatTexture2D({128, 128, 0, 255}));
        std::vector<uint8_t> reflection;
        for (int y = 0; y < kWaterSide; ++y)
            for (int x = 0; x < kWaterSide; ++x) {
                // Texels 24 to 39 form the box, so a pixel at (32, 32) lies inside it and one at
                // (4, 4) outside. The picture is as large as the targets.
                const bool box = x >= 24 && x < 40 && y >= 24 && y < 40;
                for (uint8_t v : {uint8_t(box ? 220 : 0), uint8_t(0), uint8_t(box ? 0 : 220), uint8_t(255)})
                    reflection.push_back(v);
            }
        w().m_iReflectionTexture = flatTexture2D(kWaterSide, reflection);
        w().m_iShadowMap = depthMap(1.0f);
        w().m_iLowShadowMap = depthMap(1.0f);
        w().m_iReflectionDepth = depthMap(1.0f);
        makeSnowLayer();
        // Every point onto the one texel of the shadow maps, at depth 0: lit.
        mat4 onto;
        for (float& v : onto.m) v = 0.0f;
        // Column-major order puts the translation in elements 12 to 14, so any point becomes (0.5,
        // 0.5, 0, 1).
        onto.m[12] = onto.m[13] = 0.5f;
        onto.m[15] = 1.0f;
        w().m_mShadowBias = onto;
        w().m_mLowShadowBias = onto;
        // The eye is shifted slightly in z because looking exactly straight down would be parallel
        // to the up vector, leaving the view no sideways axis.
        lookFrom(vec3(0, 200, 1), vec3(0, 0, 0));
        glUseProgram(w().m_iWaterProgram);
        // Uniforms belong to the program in use, so glUseProgram comes first; the value then lasts
        // through the later draws.
        glUniform2f(w().m_waterLocations.m_iViewport, kWaterSide, kWaterSide);
    }

    uiMapView& w() { return h.world(); }

    void setGroundHeight(float height)
    {
        // Maps heights -50 to 300 onto 0 to 1: -30 gives 20 / 350, about 0.057, and 10 gives 60 /
        // 350, about 0.171. The same texture is refilled each time, so the world's handle to it
        // stays valid.
        const float red = (height + 50.0f) / 350.0f;
        glBindTexture(GL_TEXTURE_2D, m_elevation);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 1, 1, 0, GL_RED, GL_FLOAT, &red);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    void makeSnowLayer()
    {
        GLuint array = 0;
        glGenTextures(1, &array);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 6, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const uint8_t snow[4] = {200, 205, 215, 255};
        // Only layer 5 receives a colour; the other five are allocated with undefined contents.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 5, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, snow);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        w().m_iTerrainTextureArray = array;
    }

    void lookFrom(const vec3& eye, const vec3& at)
    {
        mat4 projection, look;
        makePerspective(&projection, 40.0f, 1.0f, 1.0f, 2000.0f);
        makeLookAt(&look, eye, at, vec3(0, 1, 0));
        // The eye position and the matrix must describe the same camera, so both are set together.
        w().m_vEyePos = eye;
        w().m_matViewProj = projection * look;
    }

    // Reads one pixel of a fresh frame. Both targets keep that frame, so a following texel() call
    // can inspect the other one without drawing again.
    rgba draw(int target, int x = kWaterSide / 2, int y = kWaterSide / 2)
    {
        clearTargets();
        w().drawWater();
        return texel(target, x, y);
    }

    headlessMapView h;
    GLuint m_elevation = 0;
};

TEST_F(WaterProgram, IsDiscardedOverLandAndFadesAtTheShore)
{
    struct Case {
        float ground;
        int alphaLow, alphaHigh;
    };
    // Deep water shows its reflectivity (about a quarter seen from above).
    for (const Case& c : {Case{-30.0f, 55, 75}, Case{-2.0f, 25, 50}, Case{-0.5f, 8, 24}}) {
        SCOPED_TRACE(c.ground);
        setGroundHeight(c.ground);
        const rgba water = draw(0);
        EXPECT_EQ(water[1], 0) << "the water, not the cleared green";
        EXPECT_GE(water[3], c.alphaLow);
        EXPECT_LE(water[3], c.alphaHigh);
    }
    setGroundHeight(10.0f);
    EXPECT_EQ(draw(0), (rgba{0, 255, 0, 0})) << "land keeps what was drawn before";
    // The glow target must stay green as well: a discarded fragment writes to neither target.
    EXPECT_EQ(texel(1, 32, 32), (rgba{0, 255, 0, 0}));
}

TEST_F(WaterProgram, ReflectsThePictureBehindItAndGlintsOnlyIntoTheGlow)
{
    const rgba middle = draw(0);
    EXPECT_GT(middle[0], 200) << "the box shows in the middle";
    EXPECT_LT(middle[2], 20);
    const rgba edge = texel(0, 4, 4);
    EXPECT_GT(edge[2], 200) << "the blue around it at the edge";
    EXPECT_LT(edge[0], 20);
    EXPECT_EQ(texel(1, 32, 32), (rgba{0, 0, 0, 255})) << "no glint seen from straight above";

    // Seen where the sun mirrors, with fine ripples all up: a glint, in the
    // glow target only.
    w().m_iWaterNormalTexture = static_cast<int>(flatTexture2D({255, 255, 0, 255}));
    // The eye is 200 from the origin and 30 degrees above the water. Its view ray, mirrored by a
    // level surface, leaves along about (0.5, 0.5, 0.707).
    lookFrom(vec3(-100.0f, 100.0f, -141.42f), vec3(0, 0, 0));
    EXPECT_EQ(draw(1), (rgba{255, 255, 255, 255}));
    const rgba colour = texel(0, 32, 32);
    EXPECT_FALSE(colour[0] > 250 && colour[1] > 250 && colour[2] > 250) << "the colour target keeps the water";
    // Something reflected in front of the mirror point hides the glint.
    w().m_iReflectionDepth = depthMap(0.5f);
    // Opaque black, not the cleared green, shows that the water was still drawn and only the glint
    // has gone.
    EXPECT_EQ(draw(1), (rgba{0, 0, 0, 255}));
}

TEST_F(WaterProgram, FullSnowCoversTheWaterWithoutReflectionOrGlint)
{
    w().m_iWaterNormalTexture = static_cast<int>(flatTexture2D({255, 255, 0, 255}));
    // The same ripples and camera that give a glint in the test above, so its absence here comes
    // from the snow.
    lookFrom(vec3(-100.0f, 100.0f, -141.42f), vec3(0, 0, 0));
    w().m_flSnowAmount = 1.0f;
    const rgba snow = draw(0);
    EXPECT_GT(snow[0], 180);
    EXPECT_NEAR(snow[0], snow[2], 30) << "white snow, no red box";
    // Bare deep water has an alpha of about 64, so a value near 255 means the snow hides what lies
    // below.
    EXPECT_GT(snow[3], 250);
    EXPECT_EQ(texel(1, 32, 32), (rgba{0, 0, 0, 255})) << "no glint under snow";
}

// The selected object's outline drawn on the water, in each of its shapes:
// a turned box, a ring and a quadrilateral, centred under the camera.
TEST_F(WaterProgram, OutlinesTheSelectionInEachShape)
{
    lookFrom(vec3(0, 50, 0.1f), vec3(0, 0, 0));
    const waterLocations& l = w().m_waterLocations;
    // Returns the number of bright green pixels and the green of the middle one. drawWater() runs
    // first for the state it leaves bound, since the second draw sets up no vertices itself; that
    // draw repeats the water with the outline uniforms applied.
    const auto outlined = [&](int mode) {
        clearTargets();
        w().drawWater();
        glUniform1i(l.m_iShowBuildingBox, mode);
        glUniform2f(l.m_iBuildingCenter, 0.0f, 0.0f);
        glUniform2f(l.m_iBuildingSize, 12.0f, 12.0f);
        glUniform2f(l.m_iBuildingOffset, 0.0f, 0.0f);
        // Sine 0 and cosine 1 mean no turn; the two must always describe the same angle.
        glUniform1f(l.m_iBuildingAngleSin, 0.0f);
        glUniform1f(l.m_iBuildingAngleCos, 1.0f);
        const float quad[8] = {-6, -6, 6, -6, 6, 6, -6, 6};
        glUniform2fv(l.m_iBuildingPoints, 4, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<uint8_t> pixels(kWaterSide * kWaterSide * 4);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, kWaterSide, kWaterSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int bright = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            bright += pixels[i + 1] > 120; // the water's own colours carry no green
        return std::pair(bright, texel(0, kWaterSide / 2, kWaterSide / 2)[1]);
    };
    // This also proves that the water fills the view, because any cleared pixel left over would
    // count with its green of 255.
    EXPECT_EQ(outlined(0).first, 0) << "nothing selected";
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        const auto [bright, middle] = outlined(mode);
        EXPECT_GT(bright, 8) << "an outline shows";
        EXPECT_LT(bright, kWaterSide * kWaterSide / 4) << "as a line, not a fill";
        EXPECT_GT(middle, 0) << "the inside is tinted";
        EXPECT_LE(middle, 120) << "but only faintly";
    }
}

// Foam around objects in water: only the mesh of bone 0 foams, fading to
// nothing toward the other bones.
class FoamProgram : public TwoTargetGLTest {};

// Draws one screen-filling strip whose bone index changes from 0 at the left to 1 at the right,
// then compares the alpha at three points along the middle row.
TEST_F(FoamProgram, FoamsOnBoneZeroAndFadesTowardTheOtherBones)
{
    ASSERT_TRUE(initExtensions());
    makeTargets();
    headlessMapView h;
    uiMapView& w = h.world();
    w.createFoamProgram();
    ASSERT_NE(w.m_iFoamProgram, 0u);
    // The byte offsets given to GL below follow this layout: position at 0, normal at 12, texture
    // coordinates at 24, bone at 32, with a stride of 36. A change here must be carried over
    // there.
    struct vertex {
        float x, y, z, nx, ny, nz, u, v;
        uint32_t bone;
    };
    // The left edge of the screen on bone 0, the right on bone 1.
    const vertex quad[4] = {{-1, -1, 0, 0, 1, 0, 0, 0, 0},
                            {1, -1, 0, 0, 1, 0, 1, 0, 1},
                            {-1, 1, 0, 0, 1, 0, 0, 1, 0},
                            {1, 1, 0, 0, 1, 0, 1, 1, 1}};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<const void*>(24));
    glEnableVertexAttribArray(3);
    // The integer form passes the bone index on unconverted, as an integer shader input requires;
    // glVertexAttribPointer would turn it into a float.
    glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, sizeof(vertex), reinterpret_cast<const void*>(32));
    glUseProgram(w.m_iFoamProgram);
    const mat4 identity, onto = [] {
        mat4 m;
        for (float& v : m.m) v = 0.0f;
        m.m[12] = m.m[13] = 0.5f;
        m.m[15] = 1.0f;
        return m;
    }();
    // With an identity matrix the corner positions are already clip coordinates, so the strip
    // covers the whole target.
    glUniformMatrix4fv(glGetUniformLocation(w.m_iFoamProgram, "MVP"), 1, GL_FALSE, identity.m);
    glUniformMatrix4fv(glGetUniformLocation(w.m_iFoamProgram, "biasMVP"), 1, GL_FALSE, onto.m);
    glUniform1f(glGetUniformLocation(w.m_iFoamProgram, "u_flTime"), 0.0f);
    glUniform1f(glGetUniformLocation(w.m_iFoamProgram, "u_flAlpha"), 1.0f);
    // The unit is selected before each helper call because the helper binds to the active one. No
    // sampler uniform is set here, so the program must read the foam picture from unit 0 and the
    // depth map from unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, flatTexture2D({200, 200, 200, 255}));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depthMap(1.0f));
    glActiveTexture(GL_TEXTURE0);
    clearTargets();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Pixel centres lie at 0.5 / 64, 32.5 / 64 and 63.5 / 64 of the width. A linear fade from 76.5
    // gives about 75.9, 37.7 and 0.6, within the tolerances below.
    const int left = texel(0, 0, 32)[3], middle = texel(0, 32, 32)[3], right = texel(0, 63, 32)[3];
    EXPECT_NEAR(left, 0.3 * 255, 6) << "full foam on bone 0";
    EXPECT_NEAR(middle, 0.15 * 255, 6) << "half way to bone 1";
    EXPECT_LE(right, 4) << "none on bone 1";
    EXPECT_GT(left, middle);
    EXPECT_GT(middle, right);
}

} // namespace

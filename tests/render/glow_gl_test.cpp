#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gl_functions.h"
#include "render/programs/screen_overlay_program.h"
#include "tests/render/world_gl_fixture.h"

namespace {

constexpr int kGlowSide = 16;
constexpr int kBright = 8;

// The post pass of a 16-pixel frame: a scene and a glow target made as the
// frame's intermediate targets are (linear filtering, clamped), drawn over
// the window by the world's screen overlay program.
class GlowPostPass : public worldGLTest {
protected:
    int windowSide() const override { return kGlowSide; }

    void SetUp() override
    {
        worldGLTest::SetUp();
        if (HasFatalFailure()) return;
        uiMapView& w = world();
        w.m_renderLimits.iRenderWidth = w.m_renderLimits.iRenderHeight = kGlowSide;
        w.createScreenOverlayProgram();
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        if (!m_textures.empty()) glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
        worldGLTest::TearDown();
    }

    // A grey target with one pixel of the given red.
    GLuint target(unsigned char grey, unsigned char brightRed)
    {
        std::vector<unsigned char> texels(kGlowSide * kGlowSide * 4, grey);
        unsigned char* bright = &texels[(kBright * kGlowSide + kBright) * 4];
        bright[0] = brightRed;
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kGlowSide, kGlowSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_textures.push_back(t);
        return t;
    }

    void drawOverlay(GLuint scene, GLuint glow, int mode)
    {
        uiMapView& w = world();
        glUseProgram(w.m_iScreenOverlayProgram);
        glUniform1i(glGetUniformLocation(w.m_iScreenOverlayProgram, "u_iMode"), mode);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glow);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene);
        glBindVertexArray(w.m_iScreenQuadVAO);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
    }

    // Red of a window pixel, counted from the bright pixel.
    static int red(int dx, int dy)
    {
        unsigned char rgba[4] = {};
        glReadPixels(kBright + dx, kBright + dy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    std::vector<GLuint> m_textures;
};

// With linear filtering the four half-step taps each take a quarter of the
// pixels they fall between, so the bright pixel counts 6 + 4 x 1/4 at itself,
// 2 + 2 x 1/4 beside it and 1 + 1/4 across the corner; the sum is scaled by
// the gain 0.04 and added twice over the scene.
TEST_F(GlowPostPass, OneBrightPixelGlowsOverTheSceneAndFadesWithinOneStep)
{
    const struct {
        const char* where;
        int dx, dy;
        float taps;
    } cases[] = {
        {"the bright pixel", 0, 0, 7.0f},  {"beside it", 1, 0, 2.5f},      {"below it", 0, -1, 2.5f},
        {"across a corner", -1, 1, 1.25f}, {"two steps away", 2, 0, 0.0f}, {"a knight's move away", 2, 1, 0.0f},
    };
    const int grey = 40;
    drawOverlay(target(grey, grey), target(0, 255), SCREEN_OVERLAY_SCENE);
    for (const auto& c : cases)
        EXPECT_NEAR(red(c.dx, c.dy), grey + 2.0f * kGlowGain * c.taps * 255.0f, 3.0f) << c.where;
    EXPECT_NEAR(red(-6, -6), grey, 1) << "the scene shows through unchanged far from the glow";
}

// The glow-only mode draws white with the glow of the scene unit as its
// opacity, so blended over black it leaves the glow itself.
TEST_F(GlowPostPass, TheGlowOnlyModeDrawsWhiteAtTheGlowsOpacity)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawOverlay(target(0, 255), target(0, 0), SCREEN_OVERLAY_GLOW_ONLY);
    EXPECT_NEAR(red(0, 0), kGlowGain * 7.0f * 255.0f, 3.0f);
    EXPECT_NEAR(red(1, 0), kGlowGain * 2.5f * 255.0f, 3.0f);
    EXPECT_EQ(red(3, 3), 0);

    // A bright patch saturates at 22 x 0.04.
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    drawOverlay(target(255, 255), target(0, 0), SCREEN_OVERLAY_GLOW_ONLY);
    EXPECT_NEAR(red(-4, -4), 0.88f * 255.0f, 3.0f);
}

} // namespace

/*
 * Makes the world's shadow maps and frame buffers in an offscreen context, then asks GL what was
 * really created. The fixture loads the GL functions, saves the global settings and gives the
 * world small render limits. Tests change the settings or limits first, call createShadowFBO() or
 * createFrameBuffers(), and then compare sizes, formats, sample counts and completeness. The query
 * helpers unbind what they bind, because expectContextHandedBack() expects frame buffer 0, texture
 * unit 0 and no pending GL error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/render_targets.h"
#include "render/texture_map_pass.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

// Used both for what GL reports and for what a row expects. Zero samples stands for a texture
// without multisampling.
struct textureShape {
    int iWidth = 0;
    int iHeight = 0;
    int iInternalFormat = 0;
    int iSamples = 0;
};

// Reads level 0. The sample count is asked only of a multisample texture and stays 0 otherwise,
// which is what the single-sample rows expect. The binding is cleared at the end, so an earlier
// binding on this target is lost.
textureShape shapeOf(GLenum target, uint32_t texture)
{
    textureShape shape;
    glBindTexture(target, texture);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &shape.iWidth);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &shape.iHeight);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &shape.iInternalFormat);
    if (target == GL_TEXTURE_2D_MULTISAMPLE) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &shape.iSamples);
    glBindTexture(target, 0);
    return shape;
}

// For plain 2D textures only; a multisample texture cannot be bound to this target.
int parameterOf(uint32_t texture, GLenum which)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLenum statusOf(uint32_t fbo)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status;
}

class RenderTargets : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        // The settings are global to the process, so they are copied here and put back in
        // TearDown(); otherwise one test's quality would carry over to the next.
        m_saved = gSettings;
        // Small enough for the software rasteriser, real enough to size by.
        world().m_renderLimits = {1024, 0, 64, 48};
        // Fills the 0 left above with the real limit of the context, so multisampled targets ask
        // for no more samples than it can give.
        glGetIntegerv(GL_MAX_SAMPLES, &world().m_renderLimits.iMaxSamples);
    }
    void TearDown() override
    {
        gSettings = m_saved;
        // One test turns verbose logging on, and this keeps it from reaching the others even if
        // that test stops early.
        gbVerbose = false;
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world.world(); }

    // What the makers leave behind for whatever is set up next.
    void expectContextHandedBack()
    {
        // Starts at -1 so that a query which writes nothing cannot pass for the expected 0.
        GLint value = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
        EXPECT_EQ(value, 0);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE0);
        // Reads the error flag last, so it also covers the two queries above.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    headlessMapView m_world;
    settings m_saved;
};

// Plain arithmetic with no context. The near map's side is three quarters of the texture limit
// divided by the quality, the far map's a quarter of the limit, and both stop at the cap.
TEST(RenderTargetSizes, ShadowMapsFollowQualityAndTheCappedTextureLimit)
{
    // The largest texture a context offers would make the near map 12288
    // texels a side; no map passes the cap.
    EXPECT_EQ(nearShadowMapSide(16384, 1), kMaxShadowMapSide);
    // 16384 * 3 / 4 / 2 is 6144, and that too comes out as the cap.
    EXPECT_EQ(nearShadowMapSide(16384, 2), kMaxShadowMapSide);
    EXPECT_EQ(farShadowMapSide(32768), kMaxShadowMapSide);
    // A quarter of 16384 is 4096 and passes unchanged, while 32768 would give 8192 and is cut.
    EXPECT_EQ(farShadowMapSide(16384), 4096);
    EXPECT_EQ(nearShadowMapSide(4096, 1), 3072);
    // 8192 * 3 / 4 = 6144, and a third of that is 2048.
    EXPECT_EQ(nearShadowMapSide(8192, 3), 2048);
    // Shadow quality is held between 0 and 2, and a reflection quality above the range becomes 1.
    EXPECT_EQ(shadowQualityInRange(-4), 0);
    EXPECT_EQ(shadowQualityInRange(7), 2);
    EXPECT_EQ(reflectionQualityInRange(5), 1);
    // A quality far beyond the menu's still leaves a map to draw into.
    EXPECT_EQ(nearShadowMapSide(1024, 100000), 1);
    // Zero means no multisampling, whether the setting is off or the context offers no samples.
    EXPECT_EQ(bloomSamples(true, 4), 4);
    EXPECT_EQ(bloomSamples(false, 4), 0);
    EXPECT_EQ(bloomSamples(true, 0), 0);
}

// At every quality the programs find two depth maps that compare on lookup;
// with shadows on both have a complete, colourless frame buffer at their size.
TEST_F(RenderTargets, ShadowMapsAreCompleteAtEveryQuality)
{
    // The sides follow from the fixture's limit of 1024: 768 is three quarters of it, 384 half of
    // that, and 256 a quarter at either quality. With shadows off the maps shrink to one texel but
    // still exist, so the programs have something to sample.
    struct row {
        int iQuality;
        int iNearSide;
        int iFarSide;
        bool bFrameBuffers;
    };
    const row rows[] = {
        {-1, 1, 1, false}, // a hand-edited settings file: shadows off
        {0, 1, 1, false},
        {1, 768, 256, true},
        {2, 384, 256, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("quality " + std::to_string(r.iQuality));
        // A new map view for each row, so that no texture or frame buffer of an earlier quality is
        // mistaken for this one's.
        headlessMapView fresh;
        uiMapView& w = fresh.world();
        w.m_renderLimits = world().m_renderLimits;
        gSettings.iShadowQuality = r.iQuality;
        w.createShadowFBO();

        const textureShape nearMap = shapeOf(GL_TEXTURE_2D, w.m_iShadowMap);
        const textureShape farMap = shapeOf(GL_TEXTURE_2D, w.m_iLowShadowMap);
        EXPECT_EQ(nearMap.iWidth, r.iNearSide);
        EXPECT_EQ(nearMap.iHeight, r.iNearSide);
        EXPECT_EQ(farMap.iWidth, r.iFarSide);
        EXPECT_EQ(farMap.iHeight, r.iFarSide);
        for (uint32_t map : {w.m_iShadowMap, w.m_iLowShadowMap}) {
            EXPECT_EQ(shapeOf(GL_TEXTURE_2D, map).iInternalFormat, GL_DEPTH_COMPONENT32);
            EXPECT_EQ(parameterOf(map, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
            EXPECT_EQ(parameterOf(map, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
            // The maps have a single level. With GL's default maximum level, a filter that uses
            // mipmaps would make such a texture incomplete.
            EXPECT_EQ(parameterOf(map, GL_TEXTURE_MAX_LEVEL), 0);
        }
        EXPECT_EQ(w.m_iShadowFBO != 0, r.bFrameBuffers);
        EXPECT_EQ(w.m_iLowShadowFBO != 0, r.bFrameBuffers);
        if (r.bFrameBuffers) {
            // A lookup outside the near map gets the border value instead of repeating the depth
            // at its edge.
            EXPECT_EQ(parameterOf(w.m_iShadowMap, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
            for (uint32_t fbo : {w.m_iShadowFBO, w.m_iLowShadowFBO}) {
                EXPECT_EQ(statusOf(fbo), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
                // The draw buffer is part of the frame buffer's own state, so the frame buffer has
                // to be bound while it is queried.
                glBindFramebuffer(GL_FRAMEBUFFER, fbo);
                GLint drawBuffer = -1;
                glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                // These frame buffers hold depth alone, so drawing must not aim at a colour
                // attachment.
                EXPECT_EQ(drawBuffer, GL_NONE);
            }
        }
        expectContextHandedBack();
    }
}

// However large a texture the context claims to take, the shadow maps stop
// at the cap and are complete: the near map once asked for 12288 texels a
// side (576 MiB in software GL) at the default settings.
TEST_F(RenderTargets, ShadowMapsStopAtTheCapHoweverLargeTheContextLimit)
{
    gSettings.iShadowQuality = 1;
    // 1 << 20 is 1048576, which uncapped would give a near map of 786432 texels a side and a far
    // map of 262144. Both are thus well past the cap.
    world().m_renderLimits.iMaxTextureSize = 1 << 20;
    world().createShadowFBO();

    EXPECT_NE(world().m_iShadowFBO, 0u);
    EXPECT_NE(world().m_iLowShadowFBO, 0u);
    EXPECT_EQ(shapeOf(GL_TEXTURE_2D, world().m_iShadowMap).iWidth, kMaxShadowMapSide);
    EXPECT_EQ(shapeOf(GL_TEXTURE_2D, world().m_iLowShadowMap).iWidth, kMaxShadowMapSide);
    expectContextHandedBack();
}

// Every other target, with and without multisampling: complete, at its size
// and format, both colour attachments drawn where two are attached.
TEST_F(RenderTargets, EveryFrameBufferIsCompleteAtItsSizeAndFormat)
{
    const int maxSamples = world().m_renderLimits.iMaxSamples;
    for (bool multisampling : {true, false}) {
        SCOPED_TRACE(multisampling ? "multisampling" : "single-sample");
        headlessMapView fresh;
        uiMapView& w = fresh.world();
        // The limits are copied from the fixture's world, because that is where SetUp() put the
        // small size and the real sample count.
        w.m_renderLimits = world().m_renderLimits;
        gSettings.bMultisampling = multisampling;
        w.createFrameBuffers();
        // Checked at once, before the queries below bind anything themselves.
        expectContextHandedBack();

        // A context without multisampling reports no samples, and the bloom textures are then
        // expected as plain 2D even with the setting on. The target has to be right, since a
        // texture cannot be bound to another kind than its own.
        const int samples = multisampling ? maxSamples : 0;
        const GLenum bloomTarget = samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        struct row {
            const char* szName;
            GLenum eTarget;
            uint32_t iTexture;
            textureShape shape;
        };
        // Reflection, bloom and intermediate targets follow the render size of 64 by 48. The
        // texture map, the minimap and the map shot have sides of their own that do not depend on
        // it.
        const row rows[] = {
            {"reflection", GL_TEXTURE_2D, w.m_iReflectionTexture, {64, 48, GL_RGB8, 0}},
            {"reflection depth", GL_TEXTURE_2D, w.m_iReflectionDepth, {64, 48, GL_DEPTH_COMPONENT32, 0}},
            {"texture map 0", GL_TEXTURE_2D, w.m_aiTextureMap[0], {4096, 4096, GL_RGBA8, 0}},
            {"texture map 1", GL_TEXTURE_2D, w.m_aiTextureMap[1], {4096, 4096, GL_RGBA8, 0}},
            {"bloom 0", bloomTarget, w.m_aiBloomTextures[0], {64, 48, GL_RGB8, samples}},
            {"bloom 1", bloomTarget, w.m_aiBloomTextures[1], {64, 48, GL_RGB8, samples}},
            {"intermediate 0", GL_TEXTURE_2D, w.m_aiIntermediateTextures[0], {64, 48, GL_RGBA8, 0}},
            {"intermediate 1", GL_TEXTURE_2D, w.m_aiIntermediateTextures[1], {64, 48, GL_RGBA8, 0}},
            {"minimap", GL_TEXTURE_2D, w.m_iMinimapTexture, {1024, 1024, GL_RGBA8, 0}},
            {"map shot", GL_TEXTURE_2D, w.m_iMapShotTexture, {512, 512, GL_RGBA8, 0}},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.szName);
            ASSERT_NE(r.iTexture, 0u);
            const textureShape shape = shapeOf(r.eTarget, r.iTexture);
            EXPECT_EQ(shape.iWidth, r.shape.iWidth);
            EXPECT_EQ(shape.iHeight, r.shape.iHeight);
            EXPECT_EQ(shape.iInternalFormat, r.shape.iInternalFormat);
            EXPECT_EQ(shape.iSamples, r.shape.iSamples);
        }
        EXPECT_EQ(parameterOf(w.m_iReflectionDepth, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
        // The texture map's layers repeat past their edges, while the minimap must not bring in
        // its opposite side there.
        EXPECT_EQ(parameterOf(w.m_aiTextureMap[0], GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameterOf(w.m_iMinimapTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

        GLint depthSamples = -1;
        glBindRenderbuffer(GL_RENDERBUFFER, w.m_iBloomDepthBuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // GL calls a frame buffer complete only if all its attachments have the same number of
        // samples, so the depth buffer must match the bloom textures.
        EXPECT_EQ(depthSamples, samples);

        for (uint32_t fbo : {w.m_iWaterFBO, w.m_iTextureMapFBO, w.m_iBloomFBO, w.m_iIntermediateFBO, w.m_iMinimapFBO,
                             w.m_iMapShotFBO}) {
            // Stops here on 0, which names the default frame buffer and would have the status
            // query answer for the wrong one.
            ASSERT_NE(fbo, 0u);
            EXPECT_EQ(statusOf(fbo), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        for (uint32_t fbo : {w.m_iTextureMapFBO, w.m_iBloomFBO}) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            GLint second = 0;
            // The second draw buffer is off by default. Without it the shader's second output
            // would be dropped, although the frame buffer would still count as complete.
            glGetIntegerv(GL_DRAW_BUFFER1, &second);
            EXPECT_EQ(second, GL_COLOR_ATTACHMENT1);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        expectContextHandedBack();
    }
}

// The texture map's layers are made at half their side at any lower texture
// quality, and its frame buffer stays complete.
TEST_F(RenderTargets, TheTextureMapHalvesItsSideAtALowerTextureQuality)
{
    // Qualities 0 and 1 keep the full side. From 2 on it is halved once only, so 8 still gives
    // 2048 and not less.
    const struct {
        int quality, side;
    } cases[] = {{1, 4096}, {0, 4096}, {2, 2048}, {8, 2048}};
    for (const auto& c : cases) EXPECT_EQ(textureMap::sideFor(c.quality), c.side) << c.quality;

    headlessMapView fresh;
    uiMapView& w = fresh.world();
    w.m_renderLimits = world().m_renderLimits;
    gSettings.iTextureQuality = 2;
    w.createFrameBuffers();
    // Both layers are checked, since they are attached to the one frame buffer tested below.
    for (uint32_t layer : w.m_aiTextureMap) {
        const textureShape shape = shapeOf(GL_TEXTURE_2D, layer);
        EXPECT_EQ(shape.iWidth, 2048);
        EXPECT_EQ(shape.iHeight, 2048);
    }
    EXPECT_EQ(statusOf(w.m_iTextureMapFBO), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    expectContextHandedBack();
}

// A window that starts with no area (minimised at launch) gives targets that
// cannot be complete: each is logged and dropped, the fixed-size ones are
// still made, and the game carries on.
TEST_F(RenderTargets, AnEmptyRenderSizeDropsOnlyTheTargetsSizedByIt)
{
    world().m_renderLimits.iRenderWidth = 0;
    world().m_renderLimits.iRenderHeight = 0;
    // Has to be on before the makers run, because the test looks for their error line in the
    // captured output.
    gbVerbose = true;
    testing::internal::CaptureStdout();
    world().createFrameBuffers();
    const std::string log = testing::internal::GetCapturedStdout();
    // The failed targets may leave several GL errors, and each call returns only one. They are all
    // drained, or the final check for a clean error flag would fail on them.
    while (glGetError() != GL_NO_ERROR) {
    }

    EXPECT_NE(log.find("ERROR: intermediate fbo failed"), std::string::npos) << log;
    // Dropped means the identifiers are back at 0, for the textures and the depth buffer as well
    // as the frame buffers.
    EXPECT_EQ(world().m_iWaterFBO, 0u);
    EXPECT_EQ(world().m_iReflectionTexture, 0u);
    EXPECT_EQ(world().m_iBloomFBO, 0u);
    EXPECT_EQ(world().m_iBloomDepthBuffer, 0u);
    EXPECT_EQ(world().m_iIntermediateFBO, 0u);
    // These three have fixed sizes, so an empty window must not affect them even though they are
    // made in the same call.
    EXPECT_EQ(statusOf(world().m_iTextureMapFBO), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(statusOf(world().m_iMinimapFBO), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(statusOf(world().m_iMapShotFBO), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    expectContextHandedBack();
}

} // namespace

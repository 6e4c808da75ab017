// The portrait program over a few hand-made layers, read back: ink adds up,
// hair covers what lies beneath, a moustache 90 %, and the opacity scales
// it all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gl_functions.h"
#include "render/face_parts.h"
#include "render/programs/portrait_program.h"
#include "tests/render/world_gl_fixture.h"

namespace {

constexpr int kPortraitWindow = 16;

// Each name is the index of a layer in the texture array: layer() uploads to it and the faces
// below pass it to the program. A kind given -1 is left out.
enum testLayer { INK_HALF, INK_FULL, NOTHING, HAIR_COVER, MOUSTACHE_COVER, INK_QUARTER };

class PortraitProgram : public worldGLTest {
protected:
    int windowSide() const override { return kPortraitWindow; }
    void SetUp() override
    {
        worldGLTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it is asked for
        // here before anything touches the context.
        if (HasFatalFailure()) return;
        uiMapView& w = world();
        w.m_aPortraitParts.clear();
        // Must come before the layer() calls, which write into the world's portrait texture array
        // and need its storage to be there.
        w.createPortraitProgram();
        layer(INK_HALF, 128, 0);
        layer(INK_FULL, 255, 0);
        layer(NOTHING, 0, 0);
        layer(HAIR_COVER, 0, 255);
        layer(MOUSTACHE_COVER, 0, 255);
        layer(INK_QUARTER, 64, 0);
    }
    void layer(int n, unsigned char ink, unsigned char cover)
    {
        // Two bytes a texel, ink in red and cover in green. The whole layer gets one value, so the
        // centre pixel does not depend on where the texture is sampled.
        std::vector<unsigned char> texels(static_cast<size_t>(kFaceSide) * kFaceSide * 2);
        for (size_t i = 0; i < texels.size(); i += 2) {
            texels[i] = ink;
            texels[i + 1] = cover;
        }
        glBindTexture(GL_TEXTURE_2D_ARRAY, m_world->world().m_iPortraitTextureArray);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, n, kFaceSide, kFaceSide, 1, GL_RG, GL_UNSIGNED_BYTE,
                        texels.data());
        // The upload writes level 0 only. A face shrunk to a 16 pixel window may be sampled from a
        // smaller level, which would still hold the old contents.
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    }
    // The ink over white, as the red of the centre pixel.
    int draw(const int layers[facePart::KIND_COUNT], float opacity)
    {
        const uiMapView& w = m_world->world();
        glViewport(0, 0, kPortraitWindow, kPortraitWindow);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Over the white clear colour, black ink of opacity a leaves 255 * (1 - a) in red. Taking
        // that from 255 gives the ink back: half opacity reads as about 128.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(w.m_iPortraitProgram);
        for (int k = 0; k < facePart::KIND_COUNT; ++k) glUniform1i(w.m_portraitLocations.m_aiLayers[k], layers[k]);
        glUniform4f(w.m_portraitLocations.m_iRect, 0, 0, 1, 1);
        // Doubles the wrinkles' ink, so the quarter layer's 64 is expected as 128.
        glUniform1f(w.m_portraitLocations.m_iWrinklesAmount, 2.0f);
        glUniform1f(w.m_portraitLocations.m_iOpacity, opacity);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, w.m_iPortraitTextureArray);
        glBindVertexArray(w.m_iPortraitVAO);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        unsigned char pixel[4] = {};
        glReadPixels(kPortraitWindow / 2, kPortraitWindow / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return 255 - pixel[0];
    }
};

TEST_F(PortraitProgram, InkAddsUpAndHairAndMoustacheCoverWhatLiesBeneath)
{
    // Kinds: neck, head, hair, eyes, nose, lips, moustache, wrinkles, eyebrows.
    struct face {
        const char* what;
        int layers[facePart::KIND_COUNT];
        float opacity;
        // Expected ink from 0 to 255, met within 3 to allow for rounding. Full ink under a
        // moustache keeps a tenth, 25.5, hence 26; neck and eyebrows at 64 apiece add up to 128.
        int ink;
    };
    // clang-format off
    const face faces[] = {
        {"head alone, optional parts off", {-1, INK_HALF, NOTHING, NOTHING, NOTHING, NOTHING, -1, -1, -1}, 1.0f, 128},
        {"hair's mask covers the head", {-1, INK_FULL, HAIR_COVER, NOTHING, NOTHING, NOTHING, -1, -1, -1}, 1.0f, 0},
        {"moustache covers 90 %", {-1, INK_FULL, NOTHING, NOTHING, NOTHING, NOTHING, MOUSTACHE_COVER, -1, -1}, 1.0f, 26},
        {"wrinkles scaled", {-1, NOTHING, NOTHING, NOTHING, NOTHING, NOTHING, -1, INK_QUARTER, -1}, 1.0f, 128},
        {"neck and eyebrows add", {INK_QUARTER, NOTHING, NOTHING, NOTHING, NOTHING, NOTHING, -1, -1, INK_QUARTER},
         1.0f, 128},
        {"no opacity, no portrait", {-1, INK_FULL, NOTHING, NOTHING, NOTHING, NOTHING, -1, -1, -1}, 0.0f, 0},
    };
    // clang-format on
    for (const face& f : faces) EXPECT_NEAR(draw(f.layers, f.opacity), f.ink, 3) << f.what;
}

} // namespace

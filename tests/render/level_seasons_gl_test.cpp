// The generated level06 as a new player first sees it, drawn in each season
// by the whole frame on an offscreen context: the world made as the game
// makes it (models, their textures, init), the level started, the time of
// year set. Each frame is kept as a PNG under the build tree for a person to
// look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "menus/settings.h"
#include "platform/gl_functions.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/gpu_seam.h"

namespace {

constexpr int kSeasonFrameSide = 256;

class Level06Seasons : public offscreenGLTest {
protected:
    int windowSide() const override { return kSeasonFrameSide; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(initExtensions());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_saved = gSettings;
        // One sample a pixel keeps the software driver quick; the passes stay.
        gSettings.bMultisampling = false;
        // The mirrored pass draws the whole visible ground once more, which
        // doubles the software driver's work; the water tests read the
        // reflection back on their own small scene.
        gSettings.iReflectionQuality = 0;
    }

    void TearDown() override
    {
        gSettings = m_saved;
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }

    // The frame's pixels, top row first, and how many of them show the
    // magenta of the checkerboard that stands in for a missing picture.
    int readFrame(content::Image& picture)
    {
        std::vector<uint8_t> rgba(kSeasonFrameSide * kSeasonFrameSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kSeasonFrameSide, kSeasonFrameSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int magenta = 0;
        for (int y = 0; y < kSeasonFrameSide; ++y)
            for (int x = 0; x < kSeasonFrameSide; ++x) {
                const uint8_t* p = &rgba[((kSeasonFrameSide - 1 - y) * kSeasonFrameSide + x) * 4];
                picture.set(x, y, {p[0], p[1], p[2], 255});
                magenta += p[0] > p[1] + 80 && p[2] > p[1] + 80;
            }
        return magenta;
    }

    std::filesystem::path m_previous;
    settings m_saved;
};

TEST_F(Level06Seasons, IsDrawnInEverySeasonWithoutAGLErrorOrAMissingPicture)
{
    // Tree records, road links and the rest reach the GPU as in the game.
    glGpuSeam gpu;
    scopedGpuSeam useGpu(gpu);
    headlessWorld h;
    uiMapView& w = h.world();
    h.input().m_vScreen = vec2(kSeasonFrameSide, kSeasonFrameSide);
    w.m_fnProcessorCount = [] { return 2; };
    modelLoadFailure failure;
    ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
    const int checkerboard = w.loadTexture(str("_checkerboard.png"), false, false);
    for (model* m : w.m_assets.m_aModels) {
        m->m_iTexture = w.loadTexture(m->m_sTexture, true, false);
        EXPECT_NE(m->m_iTexture, checkerboard) << m->m_sName.c_str() << " has no texture";
    }
    w.init();
    ASSERT_TRUE(w.startLevel(str("level06"), true, 0));
    ASSERT_GT(w.m_iTreeCount, 0) << "the level's forests stand";
    for (const treeSpecies& s : w.m_aTreeSpecies)
        EXPECT_NE(s.m_iTextureArray, 0u) << s.m_sModel.c_str();
    w.updateCamera();

    const std::filesystem::path frames = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "level06_seasons";
    constexpr double month = uiMapView::YEAR_LENGTH / 12.0;
    const struct {
        const char* name;
        double yearTime;
    } seasons[] = {{"spring", 4.3 * month}, {"summer", 6.5 * month}, {"autumn", 9.4 * month}, {"winter", 0.6 * month}};
    for (const auto& season : seasons) {
        SCOPED_TRACE(season.name);
        w.m_dYearTime = season.yearTime;
        w.updateSeasons();
        while (glGetError() != GL_NO_ERROR) {
        }
        w.renderFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        content::Image picture(kSeasonFrameSide, kSeasonFrameSide, 3);
        EXPECT_EQ(readFrame(picture), 0) << "checkerboard texels in the frame";
        EXPECT_TRUE(content::writePng(frames, std::string("level06_") + season.name + ".png", picture));
    }
    EXPECT_EQ(w.m_flSnowAmount, 1.0f) << "the last frame is winter's";
}

} // namespace

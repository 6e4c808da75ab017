/*
 * Draws the minimap with a real GL context in a small offscreen window and reads the results back.
 * One test generates the map from a level on disk and follows it into the texture and the preview
 * file; the other draws the overlay onto a white window and looks at single pixels. The programs,
 * and for the generated map the framebuffer too, have to be created before anything is drawn. Both
 * tests also check that face culling is on again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/gl_functions.h"
#include "render/minimap.h"
#include "tests/render/level_map_fixture.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

constexpr int kMinimapWindow = 64;

class MinimapGL : public offscreenGLTest {
protected:
    int windowSide() const override { return kMinimapWindow; }
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A fatal failure in the base only returns from the base's own function, so it must be
        // asked for here before GL functions are loaded for a context that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }
};

// The paper map is drawn from the level's ground and kept for the level list
// the first time only; the window's own viewport comes back.
TEST_F(MinimapGL, TheLevelStartDrawsTheMapAndKeepsItsPreviewOnce)
{
    levelFixture level("vadrel_minimap_gl_test");
    level.writeDefaultLevel("testlevel");
    headlessMapView hw;
    uiMapView& world = hw.world();
    // The folder and the level name together decide where the preview goes: maps/testlevel.minimap
    // below the folder.
    world.m_sMapFolder = level.folder();
    world.m_sMapLevel = "testlevel";
    world.createMapProgram();
    world.createMinimapFBO();
    world.createMinimapProgram();
    ASSERT_NE(world.m_iMinimapFBO, 0u);
    // Sets a known viewport, so the check at the end can tell whether drawing the map put it back.
    glViewport(0, 0, kMinimapWindow, kMinimapWindow);
    world.generateMinimap();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::filesystem::path cache = std::filesystem::path(level.folder().c_str()) / "maps/testlevel.minimap";
    ASSERT_TRUE(std::filesystem::exists(cache));
    // 4 bytes of header and 3145728 bytes of pixels.
    EXPECT_EQ(std::filesystem::file_size(cache), 3145732u);
    const auto written = std::filesystem::last_write_time(cache);

    // Four bytes a texel, because the texture is read back as RGBA; the alpha of the centre texel
    // then tells whether ground was drawn there.
    std::vector<uint8_t> texels(static_cast<size_t>(kMinimapImageSide) * kMinimapImageSide * 4);
    glBindTexture(GL_TEXTURE_2D, world.m_iMinimapTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The ground covers the whole world square: its centre is painted.
    const size_t centre = (static_cast<size_t>(kMinimapImageSide / 2) * kMinimapImageSide + kMinimapImageSide / 2) * 4;
    EXPECT_GT(texels[centre + 3], 0);

    // The second call finds the preview in place and must leave its write time alone.
    world.generateMinimap();
    EXPECT_EQ(std::filesystem::last_write_time(cache), written);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kMinimapWindow);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// The buildings' ground and the wedge land inside the map area only.
TEST_F(MinimapGL, OutlinesAndTheWedgeStayInsideTheMapArea)
{
    headlessMapView hw;
    uiMapView& world = hw.world();
    world.createMinimapProgram();
    occupiedSpace hall;
    // The outline spans the full width in x but only z from -5000 to -2500.
    for (const vec3& p : {vec3(-5000, 0, -5000), vec3(5000, 0, -5000), vec3(5000, 0, -2500), vec3(-5000, 0, -2500)})
        hall.m_aPolygon.push(p);
    world.m_aOccupiedSpace.push(hall);
    world.m_vCameraTargetGoal = vec3(0, 0, 0);

    glViewport(0, 0, kMinimapWindow, kMinimapWindow);
    glDisable(GL_DEPTH_TEST);
    // On a white background any pixel that is touched shows up as not white.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A 32-pixel area at the window's top-left corner.
    drawMinimapOverlay(world, vec2(0, 0), vec2(32, 32), kMinimapWindow);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    std::vector<uint8_t> pixels(kMinimapWindow * kMinimapWindow * 4);
    glReadPixels(0, 0, kMinimapWindow, kMinimapWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const auto at = [&](int x, int yFromTop) {
        // GL returns the bottom row first, so the row is flipped: 0 from the top is row 63 of the
        // 64.
        return &pixels[(static_cast<size_t>(kMinimapWindow - 1 - yFromTop) * kMinimapWindow + x) * 4];
    };
    int drawnOutside = 0, red = 0;
    for (int y = 0; y < kMinimapWindow; ++y)
        for (int x = 0; x < kMinimapWindow; ++x) {
            const uint8_t* p = at(x, y);
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            // The area covers pixels 0 to 31 each way, so 32 is the first that must stay white.
            if ((x >= 32 || y >= 32) && !white) ++drawnOutside;
            // Red has to exceed green by more than 40, so white, black and grey pixels do not
            // count as the wedge.
            if (x < 32 && y < 32 && p[0] > p[1] + 40) ++red;
        }
    EXPECT_EQ(drawnOutside, 0);
    EXPECT_GT(red, 0);
    // The hall's ground is the top quarter of the map (north up), in black.
    EXPECT_EQ(at(16, 2)[0], 0);
    // A point inside the map area but well below the outline's quarter, which ends after 8 of the
    // 32 rows, keeps its white green channel.
    EXPECT_EQ(at(4, 28)[1], 255);
}

} // namespace

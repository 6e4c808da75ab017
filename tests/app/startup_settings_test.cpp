/*
 * Checks the choices made at startup from the settings and the machine: the window size, whether
 * the dense ground cover is drawn, and the size of the render target. Each test is a table of
 * inputs and expected results, and no window is opened. In the first two tests the answer also
 * depends on whether a settings file was opened.
 */
#include "app/startup_settings.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const displaySize kDisplay{1920, 1080};
// Same width as the display but 40 pixels less in height, so it is the height that tells the two
// apart.
const displaySize kWorkArea{1920, 1040};

TEST(StartupSettings, WindowedGamesUseTheWorkAreaOnlyWithASettingsFile)
{
    settings windowed;
    windowed.bFullscreen = false;
    // Left at its defaults, which the third case expects to behave as fullscreen.
    settings fullscreen;
    struct {
        // A reference, so the settings objects have to outlive the table; both are declared before
        // it.
        const settings& values;
        bool opened;
        displaySize expected;
    } cases[] = {{windowed, true, kWorkArea}, {windowed, false, kDisplay}, {fullscreen, true, kDisplay}};
    for (const auto& c : cases) {
        displaySize size = windowSizeForSettings(c.values, c.opened, kDisplay, kWorkArea);
        EXPECT_EQ(size.iWidth, c.expected.iWidth);
        EXPECT_EQ(size.iHeight, c.expected.iHeight);
    }
}

// The grass and flowers near the camera are left out on a first start on a
// processor-drawn driver, and the log says so; a settings file brings them back.
TEST(StartupSettings, SoftwareRendererLeavesTheGrassOutOnlyOnAFirstStart)
{
    struct {
        const char* renderer;
        bool opened;
        bool drawn;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
                 {"llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
                 {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false, true}};
    gbVerbose = true;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(denseGroundCoverFits(c.opened, c.renderer), c.drawn) << c.renderer;
        const std::string log = testing::internal::GetCapturedStdout();
        // The message has to appear exactly when the cover is left out: silence in the first case
        // or a message in the other two fails.
        EXPECT_EQ(log.find("grass and meadow flowers") != std::string::npos, !c.drawn) << log;
    }
    gbVerbose = false;
}

TEST(StartupSettings, RenderSizeFollowsBloomAndStaysUsable)
{
    // Not a number fails every ordered comparison, so an ordinary range check can let it through;
    // here it must end as the smallest size.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        bool bloom;
        float coefficient;
        int width, height;
    } cases[] = {
        {true, 1.0f, 1920, 1080},  {true, 0.5f, 960, 540},      {false, 0.5f, 1920, 1080}, {true, 0.75f, 1440, 810},
        {true, 0.0f, 1, 1},        {true, -2.0f, 1, 1},         {true, nan, 1, 1},         {true, 0.0001f, 1, 1},
        {true, inf, 16384, 16384}, {true, 1e30f, 16384, 16384},
    };
    // With bloom the display size is multiplied by the coefficient, 1920 * 0.75 = 1440 and 1080 *
    // 0.75 = 810, and each side is kept within 1 to 16384. So 1920 * 0.0001 = 0.192 becomes 1.
    // Without bloom the coefficient is ignored.
    for (const auto& c : cases) {
        settings values;
        values.bBloom = c.bloom;
        values.flResolutionCoef = c.coefficient;
        displaySize size = renderSizeForSettings(values, kDisplay);
        EXPECT_EQ(size.iWidth, c.width) << c.coefficient;
        EXPECT_EQ(size.iHeight, c.height) << c.coefficient;
    }
}

} // namespace

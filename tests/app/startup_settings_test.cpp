#include "app/startup_settings.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const displaySize kDisplay{1920, 1080};
const displaySize kWorkArea{1920, 1040};

TEST(StartupSettings, WindowedGamesUseTheWorkAreaOnlyWithASettingsFile)
{
    settings windowed;
    windowed.bFullscreen = false;
    settings fullscreen;
    struct {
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

// A first start on a processor-drawn driver starts with multisampling,
// shadows, the reflection and the grass and flowers off and logs each; a
// settings file the player wrote, or a real GPU, keeps every value.
TEST(StartupSettings, SoftwareRendererLowersTheDearSettingsOnlyOnAFirstStart)
{
    struct {
        const char* renderer;
        bool opened;
        bool lowered;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
                 {"llvmpipe (LLVM 15.0.6, 256 bits)", true, false},
                 {"Mesa DRI Intel(R) Software Rasterizer", false, true},
                 {"SOFTPIPE", false, true},
                 {"GDI Generic", false, true},
                 {"Google SwiftShader", false, true},
                 {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false, false},
                 {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false, false},
                 {"", false, false}};
    gbVerbose = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        settings values;
        testing::internal::CaptureStdout();
        const bool applied = applySoftwareRendererRule(values, c.opened, c.renderer);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(applied, c.lowered);
        settings expected;
        if (c.lowered) {
            expected.bMultisampling = false;
            expected.iShadowQuality = 0;
            expected.iReflectionQuality = 0;
        }
        EXPECT_TRUE(values == expected);
        for (const char* name : {"bMultisampling", "iShadowQuality", "iReflectionQuality"})
            EXPECT_EQ(log.find(std::string(name) + " lowered to 0") != std::string::npos, c.lowered) << log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(denseGroundCoverFits(c.opened, c.renderer), !c.lowered);
        const std::string grassLog = testing::internal::GetCapturedStdout();
        EXPECT_EQ(grassLog.find("grass and meadow flowers") != std::string::npos, c.lowered) << grassLog;
    }
    // A setting already off is not reported.
    settings partly;
    partly.iShadowQuality = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(applySoftwareRendererRule(partly, false, "llvmpipe"));
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_EQ(log.find("iShadowQuality"), std::string::npos) << log;
    EXPECT_NE(log.find("bMultisampling lowered to 0"), std::string::npos) << log;
}

TEST(StartupSettings, IntelRuleOnlyOnAFirstStartWithExactlyIntel)
{
    struct {
        const char* vendor;
        bool opened;
        bool bloomAfter;
    } cases[] = {{"Intel", false, false}, {"Intel", true, true}, {"Intel Open Source Technology Center", false, true},
                 {"intel", false, true},  {"Mesa", false, true}, {nullptr, false, true}};
    gbVerbose = true;
    for (const auto& c : cases) {
        settings values;
        testing::internal::CaptureStdout();
        bool applied = applyIntelRule(values, c.opened, c.vendor);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(values.bBloom, c.bloomAfter) << (c.vendor ? c.vendor : "null");
        EXPECT_EQ(applied, !c.bloomAfter);
        EXPECT_EQ(log, applied ? "Intel GPU detected, reverting bBloom to 0\n" : "");
    }
}

TEST(StartupSettings, RenderSizeFollowsBloomAndStaysUsable)
{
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

/*
 * Tests the rules that adjust default settings on a first start: one for software renderers, one
 * for a graphics vendor and one for the screen size. Each test runs a table of inputs through a
 * rule and checks its return value, the changed settings and the log text. The opened argument
 * stands for a settings file that was already there, and with it set the rules must leave the
 * values alone.
 */
#include "settings/first_start.h"

#include "core/log.h"
#include "tests/support/captured_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A first start on a processor-drawn driver starts with multisampling,
// shadows, the reflection, anisotropic filtering and bloom off and logs
// each; a
// settings file the player wrote, or a real GPU, keeps every value.
TEST(FirstStart, SoftwareRendererLowersTheDearSettingsOnlyOnAFirstStart)
{
    // The names cover traps for a text search: SOFTPIPE is in capitals, and the Radeon string
    // contains LLVM although it is a real GPU. An empty name counts as no software renderer.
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
    // The checks read the log from standard output, so verbose logging is on for the loop and goes
    // off again after the last capture.
    gbVerbose = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        settings values;
        // Googletest allows one capture of standard output at a time, so each start must be paired
        // with a GetCapturedStdout call before the next round.
        testing::internal::CaptureStdout();
        const bool applied = applySoftwareRendererRule(values, c.opened, c.renderer);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(applied, c.lowered);
        settings expected;
        if (c.lowered) {
            expected.bMultisampling = false;
            expected.iShadowQuality = 0;
            expected.iReflectionQuality = 0;
            expected.bAnisotropic = false;
            expected.bBloom = false;
            // A larger number means a lower texture quality, so lowering moves this value up to 2,
            // while the other settings go to 0 or false.
            expected.iTextureQuality = 2;
        }
        // Comparing the whole struct also catches a change to a setting the rule should not touch.
        EXPECT_TRUE(values == expected);
        for (const char* name : {"bMultisampling", "iShadowQuality", "iReflectionQuality", "bAnisotropic", "bBloom"})
            EXPECT_EQ(log.find(std::string(name) + " lowered to 0") != std::string::npos, c.lowered) << log;
        EXPECT_EQ(log.find("iTextureQuality lowered to 2") != std::string::npos, c.lowered) << log;
    }
    // A setting already off is not reported.
    settings partly;
    // With shadows already at 0 and texture quality at 4, beyond the rule's 2, neither may be
    // changed or logged. Multisampling is still at its default, so the rule applies and returns
    // true.
    partly.iShadowQuality = 0;
    // A player's lower texture quality is never raised.
    partly.iTextureQuality = 4;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(applySoftwareRendererRule(partly, false, "llvmpipe"));
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_EQ(log.find("iShadowQuality"), std::string::npos) << log;
    EXPECT_EQ(partly.iTextureQuality, 4);
    EXPECT_EQ(log.find("iTextureQuality"), std::string::npos) << log;
    EXPECT_NE(log.find("bMultisampling lowered to 0"), std::string::npos) << log;
}

TEST(FirstStart, IntelRuleOnlyOnAFirstStartWithExactlyIntel)
{
    // Only the exact text "Intel" matches: a longer vendor name, lower case and a null pointer all
    // leave bloom on.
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
        // The whole log is compared, so a rule that does not apply must print nothing at all.
        EXPECT_EQ(log, applied ? "Intel GPU detected, reverting bBloom to 0\n" : "");
    }
}

} // namespace

namespace {

// A first start takes the largest UI scale at which the panels fit the
// screen; a settings file keeps the player's scale, whatever the screen.
TEST(FirstStart, TheUiScaleFitsThePanelsToTheScreenOnlyOnAFirstStart)
{
    // Either side can be the limit: at height 900, going from width 1600 to 1440 drops the scale
    // from 1.0 to 0.9, and at width 1280, going from height 1024 to 800 drops it from 0.9 to 0.8.
    // Even 1024 x 600 gets no less than 0.8.
    const struct {
        int width, height;
        float fitting;
    } screens[] = {{1920, 1080, 1.0f}, {1600, 900, 1.0f}, {1440, 900, 0.9f}, {1280, 1024, 0.9f},
                   {1280, 800, 0.8f},  {1366, 768, 0.8f}, {1024, 600, 0.8f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        EXPECT_FLOAT_EQ(uiScaleFittingScreen(s.width, s.height), s.fitting);
        settings first;
        // The rule reports true only when it lowers the scale, so a screen that fits at 1.0 gives
        // false and no log line.
        const std::string log =
            capturedLogOf([&] { EXPECT_EQ(applyScreenFitRule(first, false, s.width, s.height), s.fitting < 1.0f); });
        EXPECT_FLOAT_EQ(first.flUIScale, s.fitting);
        EXPECT_EQ(log.find("flUIScale lowered") != std::string::npos, s.fitting < 1.0f) << log;
        settings written;
        EXPECT_FALSE(applyScreenFitRule(written, true, s.width, s.height));
        EXPECT_FLOAT_EQ(written.flUIScale, 1.0f);
    }
    // The fitting scale is where the panels first fit.
    EXPECT_TRUE(hudFitsScreen(1280, 800, 0.8f));
    // One step above the accepted 0.8 must fail, which shows that 0.8 is the largest fitting step
    // for 1280 x 800.
    EXPECT_FALSE(hudFitsScreen(1280, 800, 0.9f));
}

} // namespace

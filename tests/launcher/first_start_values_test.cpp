/*
 * Runs applyFirstStartValues over descriptions of machines and compares the options it sets and
 * the note it returns. No real driver or screen is asked, so the result depends on the table
 * alone.
 */
#include "launcher/first_start_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With no settings file the launcher takes what the game's first start
// takes on the machine it describes, and its note names each reason.
TEST(FirstStartValues, TheGamesFirstStartRulesDecideAndTheNoteSaysWhy)
{
    const auto machine = [](const char* vendor, const char* renderer, int width, int height) {
        machineFacts m;
        m.bDriverKnown = true;
        m.sVendor = vendor;
        m.sRenderer = renderer;
        m.iScreenWidth = width;
        m.iScreenHeight = height;
        return m;
    };
    // bDriverKnown is left at its default here, and the problem text takes the place of vendor and
    // renderer. The row expects the same options as for the full-HD GPU, so an unknown driver
    // lowers nothing.
    machineFacts unasked;
    unasked.sDriverProblem = "no GLX on this display";
    unasked.iScreenWidth = 1920;
    unasked.iScreenHeight = 1080;
    const struct {
        const char* what;
        machineFacts machine;
        bool multisampling;
        int shadows;
        bool bloom;
        float uiScale;
        std::string said;
    } rows[] = {
        {"a GPU on a full-HD screen", machine("NVIDIA Corporation", "NVIDIA GeForce GTX 1060/PCIe/SSE2", 1920, 1080),
         true, 1, true, 1.0f, ""},
        {"the software driver", machine("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", 1920, 1080), false, 0, false, 1.0f,
         "\"llvmpipe (LLVM 15.0.6, 256 bits)\", draws on the processor"},
        {"an Intel GPU", machine("Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1920, 1080), true, 1, false, 1.0f,
         "On an Intel GPU bloom starts off"},
        {"a small screen", machine("AMD", "AMD Radeon RX 6600", 1280, 800), true, 1, true, 0.8f,
         "On the 1280 x 800 screen the panels fit at a UI scale of 80%"},
        {"a driver that could not be asked", unasked, true, 1, true, 1.0f,
         "could not be asked (no GLX on this display)"},
    };
    // Each row starts from a fresh settings record, so no value carries over from the machine
    // before.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        settings values;
        const std::string note = applyFirstStartValues(values, r.machine);
        EXPECT_EQ(values.bMultisampling, r.multisampling);
        EXPECT_EQ(values.iShadowQuality, r.shadows);
        // Reflections share the shadows column: both are 0 with the software driver and 1 in the
        // other rows. The Intel row differs from the first GPU only in bloom, the small screen
        // only in its UI scale.
        EXPECT_EQ(values.iReflectionQuality, r.shadows);
        EXPECT_EQ(values.bBloom, r.bloom);
        EXPECT_FLOAT_EQ(values.flUIScale, r.uiScale);
        EXPECT_NE(note.find("no settings file yet"), std::string::npos) << note;
        EXPECT_NE(note.find(r.said), std::string::npos) << note;
    }
}

} // namespace

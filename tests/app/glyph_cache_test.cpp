/*
 * Checks how font characters become square bitmap cells, how each font caches its glyphs, and
 * which sizes the interface fonts take at different UI scales. In the fixture a counting function
 * stands in for the texture upload, so no GL is needed and the count shows how many glyphs were
 * really made. The fixture owns the FreeType library and the fonts opened from it. Its fonts come
 * from the game folder when present and from the system's DejaVu set otherwise, so the checks
 * avoid exact glyph shapes.
 */
#include "app/glyph_cache.h"
#include "app/morvena.h"
#include "core/log.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// The fallback path is not checked for existence; if both fonts are absent, the load in loadFont
// fails the test.
std::string fontPath(const char* gameName, const char* debianName)
{
    std::string inGame = std::string(testGameDir()) + "/fonts/" + gameName;
    if (std::filesystem::exists(inGame)) return inGame;
    return std::string("/usr/share/fonts/truetype/dejavu/") + debianName;
}

int gUploads = 0;
// Ids start at 1, so no glyph gets 0, which is not a texture name in GL. The counter is global and
// SetUp resets it for each test.
unsigned int countingUpload(const glyphCell&) { return static_cast<unsigned int>(++gUploads); }

class GlyphCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&m_library), 0);
        gUploads = 0;
    }
    void TearDown() override
    {
        // FT_Done_FreeType also discards the faces opened from the library, so the fonts must let
        // go of theirs first.
        m_fonts.clear();
        FT_Done_FreeType(m_library);
    }
    // Each font is held by pointer, so the returned reference stays good when a later call makes
    // the vector grow. The load uses EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    font& loadFont(int pixels, int nominal, float scale, const char* game = "Arsenal-Regular.ttf",
                   const char* debian = "DejaVuSans.ttf")
    {
        m_fonts.push_back(std::make_unique<font>());
        font& f = *m_fonts.back();
        f.setUploader(countingUpload);
        EXPECT_TRUE(f.load(m_library, fontPath(game, debian).c_str(), pixels, pixels, nominal, scale));
        return f;
    }

    FT_Library m_library = nullptr;
    std::vector<std::unique_ptr<font>> m_fonts;
};

TEST(GlyphCell, SideFollowsNominalSizeAndScale)
{
    struct row {
        int nominal;
        float scale;
        int side;
    } rows[] = {{12, 1.0f, 16}, {15, 1.0f, 19}, {25, 1.0f, 29}, {18, 1.0f, 22}, {12, 1.5f, 22}, {25, 3.0f, 79}};
    // The rows follow nominal size times scale plus 4: 12 * 1.5 + 4 = 22, and 25 * 3 + 4 = 79.
    for (const row& r : rows) EXPECT_EQ(glyphCellSide(r.nominal, r.scale), r.side) << r.nominal << " at " << r.scale;
}

TEST_F(GlyphCache, EachCharacterIsRenderedOnceAndFoundAgain)
{
    font& f = loadFont(12, 12, 1.0f);
    // A plain find makes nothing and gives null for a character not yet requested.
    EXPECT_EQ(f.find(u'a'), nullptr);
    int advance = f.advanceOf(u'a'); // measuring makes the glyph
    EXPECT_GT(advance, 0);
    const glyph& a = f.get(u'a');
    EXPECT_EQ(a.m_iAdvance, advance);
    EXPECT_EQ(&a, f.find(u'a'));
    f.get(u'ї');
    f.get(u'a');
    // Three requests for the first letter, one of them through advanceOf, cost one upload, and the
    // second letter costs the other.
    EXPECT_EQ(gUploads, 2);
    EXPECT_EQ(f.glyphCount(), 2u);
}

TEST_F(GlyphCache, GlyphSitsOnTheBaselineOfItsCell)
{
    font& f = loadFont(12, 12, 1.0f);
    glyphCell cell;
    ASSERT_TRUE(rasterizeGlyph(f.m_face, u'H', f.cellSide(), cell));
    ASSERT_EQ(cell.side, 16);
    // 'H' stands on the baseline: its rows of ink end where the cell top says.
    int lastInkRow = -1;
    // Rows run from the top of the cell. The threshold of 128 leaves out faint smoothed edges, and
    // the last hit is the lowest row of ink.
    for (int r = 0; r < cell.side; ++r)
        for (int c = 0; c < cell.side; ++c)
            if (cell.pixels[static_cast<size_t>(r * cell.side + c)] > 128) lastInkRow = r;
    EXPECT_GT(cell.top, 4);
    // A cell top of 13 would put the last ink in row 8, with one row of leeway for rounding. The
    // check above keeps the expected row from being negative.
    EXPECT_NEAR(lastInkRow, cell.top - 4 - 1, 1);
}

TEST_F(GlyphCache, MissingCharacterDrawsTheMissingGlyphShape)
{
    font& f = loadFont(15, 15, 1.0f);
    glyphCell missing1, missing2, letter;
    // Two ideographs that these fonts are expected to lack. Equal pixels show that both fall back
    // to one shape, and the later checks show that it is neither a letter nor blank.
    ASSERT_TRUE(rasterizeGlyph(f.m_face, 0x4E00, f.cellSide(), missing1));
    ASSERT_TRUE(rasterizeGlyph(f.m_face, 0x4E01, f.cellSide(), missing2));
    ASSERT_TRUE(rasterizeGlyph(f.m_face, u'B', f.cellSide(), letter));
    EXPECT_EQ(missing1.pixels, missing2.pixels);
    EXPECT_NE(missing1.pixels, letter.pixels);
    EXPECT_TRUE(std::any_of(missing1.pixels.begin(), missing1.pixels.end(), [](unsigned char p) { return p > 0; }));
}

TEST_F(GlyphCache, LargeScaleGetsCellsOfItsOwnSize)
{
    // A scale far beyond what the settings allow still renders into a cell of
    // the glyph's own size.
    font& f = loadFont(152, 25, 6.0f, "Vollkorn-SemiBold.ttf", "DejaVuSerif-Bold.ttf");
    glyphCell cell;
    ASSERT_TRUE(rasterizeGlyph(f.m_face, u'W', f.cellSide(), cell));
    // The side follows the nominal size, 25 * 6 + 4 = 154, and not the 152 pixels the face is
    // loaded at.
    EXPECT_EQ(cell.side, 154);
    EXPECT_EQ(cell.pixels.size(), 154u * 154u);
}

TEST_F(GlyphCache, UnreadableFontFileIsReported)
{
    font f;
    // Two different failures: a path that does not exist, and a readable file that is not a font.
    EXPECT_FALSE(f.load(m_library, "/nonexistent/fonts/none.ttf", 12, 12, 12, 1.0f));
    std::string notAFont = std::string(testSourceDir()) + "/CMakeLists.txt";
    EXPECT_FALSE(f.load(m_library, notAFont.c_str(), 12, 12, 12, 1.0f));
    EXPECT_FALSE(f.isLoaded());
    // A glyph of an unloaded font is empty, not a crash.
    f.setUploader(countingUpload);
    EXPECT_EQ(f.get(u'a').m_iAdvance, 0);
}

// The four fonts of the UI system object, loaded as start-up does from the
// game folder (FreeType only, no GL).
TEST(InterfaceFonts, PixelSizesAndCellsFollowTheUIScale)
{
    struct size {
        int width, height, cell;
    };
    struct row {
        float scale;
        size small, big, title, heading;
    } rows[] = {
        {1.0f, {12, 12, 16}, {17, 17, 19}, {25, 27, 29}, {18, 18, 22}},
        {1.5f, {18, 18, 22}, {24, 24, 26}, {36, 39, 41}, {27, 27, 31}},
    };
    const auto previous = std::filesystem::current_path();
    // The fonts are opened by paths relative to the working directory, such as
    // fonts/Arsenal-Regular.ttf.
    std::filesystem::current_path(testGameDir());
    for (const row& r : rows) {
        morvena ui;
        // The scale must be set before loadFonts, which derives the pixel and cell sizes from it.
        // A new object for each row starts with no fonts loaded.
        ui.m_flUIScale = r.scale;
        ASSERT_TRUE(ui.loadFonts());
        auto expectSize = [&](font& f, const size& want, const char* which) {
            ASSERT_TRUE(f.isLoaded()) << which;
            EXPECT_EQ(f.m_face->size->metrics.x_ppem, want.width) << which << " at " << r.scale;
            EXPECT_EQ(f.m_face->size->metrics.y_ppem, want.height) << which << " at " << r.scale;
            // Fractions are dropped: the title font at 1.5 needs 25 * 1.5 + 4 = 41.5 and gets 41.
            EXPECT_EQ(f.cellSide(), want.cell) << which << " at " << r.scale;
        };
        expectSize(ui.m_fontSmall, r.small, "small");
        expectSize(ui.m_fontBig, r.big, "big");
        expectSize(ui.m_fontTitle, r.title, "title");
        expectSize(ui.m_fontHeading, r.heading, "heading");
    }
    std::filesystem::current_path(previous);
}

TEST(InterfaceFonts, MissingFontFilesAreReported)
{
    tempFolder empty(true);
    gbVerbose = true;
    testing::internal::CaptureStdout();
    morvena ui;
    EXPECT_FALSE(ui.loadFonts());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ERROR: could not open font file fonts/Arsenal-Regular.ttf"), std::string::npos) << log;
    EXPECT_EQ(log.find("fonts loaded"), std::string::npos) << log;
}

TEST(InterfaceFonts, UIScaleFromTheSettingsIsBounded)
{
    struct row {
        float requested, used;
    } rows[] = {{1.0f, 1.0f},         {1.5f, 1.5f},         {0.1f, kMinUIScale},
                {-2.0f, kMinUIScale}, {40.0f, kMaxUIScale}, {std::numeric_limits<float>::infinity(), kMaxUIScale},
                {std::nanf(""), 1.0f}};
    // NaN compares false with everything, so a plain clamp would not reliably catch it; it has to
    // give 1. Infinity gives the upper bound.
    for (const row& r : rows) EXPECT_EQ(boundUIScale(r.requested), r.used) << r.requested;
    // The largest glyph cell at the bound still fits the fonts' design.
    EXPECT_LE(glyphCellSide(25, kMaxUIScale), 96);
}

} // namespace

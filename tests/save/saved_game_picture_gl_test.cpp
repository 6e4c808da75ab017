/*
 * Runs a save with a real offscreen GL context and checks the picture stored in the file. The
 * fixture points the user folder at a temporary one and the working folder at the game's, and puts
 * both back afterwards. The first test starts a level with a camp, saves it, then reads the
 * thumbnail bytes straight from disk and counts kinds of pixels. The second asks for the picture
 * with no target made for it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "core/globals.h"
#include "core/utf.h"
#include "platform/gl_functions.h"
#include "render/minimap.h"
#include "save/level_settings.h"
#include "save/saved_game_items.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"
#include "world/map_view.h"

namespace {

constexpr int kPictureWindow = 64;

class SavedGamePictureGL : public offscreenGLTest {
protected:
    int windowSide() const override { return kPictureWindow; }
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked for here before any GL call.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previousUser = gUserDirectory;
        gUserDirectory = utf8ToWide(str(m_folder.path().string().c_str()));
        std::filesystem::create_directories(m_folder.path() / "save");
        // The paper map's images are read from the game folder, as the game
        // runs.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
    }
    void TearDown() override
    {
        // The path is still empty when SetUp stopped early, and then the working folder was never
        // changed.
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        gUserDirectory = m_previousUser;
        offscreenGLTest::TearDown();
    }

    tempFolder m_folder;
    wstr m_previousUser;
    std::filesystem::path m_previousFolder;
};

// The picture a saved game carries shows the level's map with the camp's
// ground on it, and the screen's frame buffer and viewport come back.
TEST_F(SavedGamePictureGL, TheSavedGameCarriesAPictureOfTheMap)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_sMapFolder = testMapFolder();
    w.m_sMapLevel = "level06";
    w.m_fnProcessorCount = [] { return 3; };
    w.m_fnLevelSeed = [] { return 4242u; };
    w.createMapProgram();
    w.createMinimapProgram();
    w.createMinimapFBO();
    w.createMapShotFBO();
    ASSERT_NE(w.m_iMapShotFBO, 0u);
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    h.tick(5);
    ASSERT_FALSE(w.m_aOccupiedSpace.isEmpty());

    // Sets a known viewport, so that one left at another width by the save shows up below.
    glViewport(0, 0, kPictureWindow, kPictureWindow);
    w.saveGame(wstr(u"picture.save"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kPictureWindow);
    // Starts at -1 because 0, the default frame buffer, is the expected answer: a query that wrote
    // nothing would fail.
    GLint frameBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);

    std::ifstream in(m_folder.path() / "save" / "picture.save", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = static_cast<size_t>(saved::thumbnailOffset(str("level06")));
    // Guards the loop below, which indexes the bytes unchecked up to the picture's end.
    ASSERT_GT(bytes.size(), from + saved::THUMBNAIL_BYTES);
    std::set<uint32_t> colours;
    int opaque = 0, black = 0, paper = 0, water = 0;
    for (size_t i = from; i < from + saved::THUMBNAIL_BYTES; i += 4) {
        // Plain char may be signed: a channel of 200 could read as -56 and spoil the comparisons.
        const auto* p = reinterpret_cast<const unsigned char*>(&bytes[i]);
        colours.insert(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        if (p[3] == 0) continue;
        ++opaque;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
        // The margin of 20 between first and third channel leaves greys and black uncounted: (200,
        // 180, 150) is paper, (100, 100, 100) neither paper nor water.
        if (p[0] > p[2] + 20) ++paper;
        if (p[2] > p[0] + 20) ++water;
    }
    constexpr int pixels = saved::THUMBNAIL_SIDE * saved::THUMBNAIL_SIDE;
    EXPECT_GT(colours.size(), 16u) << "the paper map's shades, not one blank colour";
    EXPECT_EQ(opaque, pixels) << "the map fills the picture";
    EXPECT_GT(black, 0) << "the camp's ground is drawn";
    EXPECT_LT(black, pixels / 10);
    EXPECT_GT(paper, 3 * water) << "the level is land with a river, the land on paper";
}

// Without its frame buffer (no GL context, or a failed target) there is no
// picture to take, and the writer keeps the blank one.
TEST_F(SavedGamePictureGL, NoPictureWithoutTheMapShotTarget)
{
    headlessMapView h;
    std::vector<uint8_t> pixels;
    // The context is live here, but createMapShotFBO was not called on this world.
    EXPECT_FALSE(drawMapShot(h.world(), pixels));
    EXPECT_TRUE(pixels.empty());
}

} // namespace

/*
 * Runs the UI object's cursor list against small cursor files written to a temporary folder, then
 * decodes the game's own startup cursors. In the first group the fixture supplies two good files
 * and one cut short, and each test adds names, selects one and looks at the current cursor, the
 * log or SDL's pointer state. The red value tells which picture was taken: 10 for the 32-pixel
 * one, 20 for the 48-pixel one. The second group uses no UI object and no SDL, just the bytes on
 * disk and the decoder.
 */
#include "app/morvena.h"
#include "core/log.h"
#include "platform/cursor_file.h"
#include "settings/settings.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>

namespace {

// A square, opaque picture, four bytes to a pixel with red first, so aPixels[0] is the red value
// passed in. The hot spot is the middle: side 32 gives 16, side 48 gives 24.
cursorImage solidPicture(int side, uint8_t red)
{
    cursorImage image;
    image.iWidth = image.iHeight = side;
    image.iHotX = side / 2;
    image.iHotY = side / 2;
    for (int i = 0; i < side * side; ++i) image.aPixels.insert(image.aPixels.end(), {red, 0, 0, 255});
    return image;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read straight away.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Cursors need SDL's video but no window. The offscreen driver makes no
// system cursors, so the tests look at the decoded pictures.
class Cursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        auto good = encodeCursorFile({solidPicture(32, 10), solidPicture(48, 20)});
        writeBytes(m_folder / "cursors/cursor_arrow.cur", good);
        writeBytes(m_folder / "cursors/cursor_wait.cur", good);
        // A cursor file's header and its two directory entries take 6 + 2 * 16 = 38 bytes, so the
        // cut file still announces two pictures but ends before their data does.
        good.resize(100); // inside the first picture
        writeBytes(m_folder / "cursors/cursor_text.cur", good);
        gbVerbose = true;
    }
    void TearDown() override
    {
        // The UI object goes before SDL_Quit, so whatever it holds from SDL is given back while
        // SDL is still up.
        m_ui.reset();
        // gSettings is global and the reload test turns bBigCursor on; without this the next test
        // would start with big cursors.
        gSettings = settings();
        SDL_Quit();
    }

    tempFolder m_folder{true};
    // Made together with the fixture, before SetUp runs: the constructor therefore works without
    // SDL's video and without the cursor files.
    std::unique_ptr<morvena> m_ui = std::make_unique<morvena>();
};

// A cursor that fails to load still takes its place in the list, so indexes follow the order of
// the calls: 0 arrow, 1 wait, 2 the cut file, 3 a name with no file.
TEST_F(Cursors, LoadedDamagedAndMissingCursorsAreAllListed)
{
    testing::internal::CaptureStdout();
    for (const char* name : {"arrow", "wait", "text", "move"}) m_ui->addCursor(name);
    std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(m_ui->m_aCursors.size(), 4);
    const namedCursor& arrow = m_ui->m_aCursors[0];
    EXPECT_TRUE(arrow.isLoaded());
    EXPECT_EQ(arrow.m_image.iWidth, 32);
    EXPECT_EQ(arrow.m_image.iHotX, 16);
    EXPECT_EQ(arrow.m_image.aPixels[0], 10) << "the 32-pixel picture of the file";
    EXPECT_TRUE(m_ui->m_aCursors[1].isLoaded());
    EXPECT_FALSE(m_ui->m_aCursors[2].isLoaded());
    EXPECT_FALSE(m_ui->m_aCursors[3].isLoaded());
    EXPECT_NE(log.find("WARNING: cursor text: "), std::string::npos) << log;
    EXPECT_EQ(log.find("move"), std::string::npos) << "a missing file is not damage: " << log;
}

// Two different failures: a name that is not in the list selects the arrow, while a listed name
// without a picture becomes the current cursor and hides the pointer.
TEST_F(Cursors, SetFallsBackToTheArrowAndANullCursorHidesThePointer)
{
    for (const char* name : {"arrow", "wait", "text"}) m_ui->addCursor(name);

    m_ui->setCursor("wait");
    ASSERT_NE(m_ui->m_pCursor, nullptr);
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "wait");

    testing::internal::CaptureStdout();
    m_ui->setCursor("rotate");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cursor not found: rotate"), std::string::npos);
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "arrow");
    // SDL_QUERY reads the pointer's visibility without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    m_ui->setCursor("text");
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "text");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Choosing a cursor that has a picture must also bring the hidden pointer back.
    m_ui->setArrowCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(Cursors, WithoutAnArrowAnUnknownNameChangesNothing)
{
    m_ui->addCursor("wait");
    m_ui->setCursor("wait");
    // The captured text is thrown away; what counts is that neither call moves the current cursor
    // off "wait".
    testing::internal::CaptureStdout();
    m_ui->setCursor("hand");
    m_ui->setArrowCursor();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(m_ui->m_pCursor, nullptr);
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "wait");
}

TEST_F(Cursors, ReloadSwapsEveryCursorAndKeepsTheCurrentShape)
{
    m_ui->addCursor("arrow");
    m_ui->addCursor("wait");
    m_ui->setCursor("wait");

    // The size is picked when the pictures are read, so changing the setting takes effect through
    // reloadCursors().
    gSettings.bBigCursor = true;
    m_ui->reloadCursors();
    for (const namedCursor& cursor : m_ui->m_aCursors) {
        EXPECT_EQ(cursor.m_image.iWidth, 48);
        EXPECT_EQ(cursor.m_image.iHotY, 24);
        EXPECT_EQ(cursor.m_image.aPixels[0], 20) << "the 48-pixel picture of the file";
    }
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "wait");
}

TEST_F(Cursors, CurrentCursorSurvivesTheListGrowing)
{
    m_ui->addCursor("arrow");
    m_ui->setArrowCursor();
    // A pointer into a growing array goes stale once its storage moves, so the current cursor is
    // read again after a hundred more additions.
    for (int i = 0; i < 100; ++i) m_ui->addCursor("wait");
    EXPECT_TRUE(m_ui->m_pCursor->m_sName == "arrow");
}

} // namespace

#include "app/program_entry.h"
#include "tests/support/test_paths.h"

namespace {

// A file that cannot be opened gives an empty vector, which the caller reports under the cursor's
// name.
std::vector<uint8_t> readGameFile(const std::string& name)
{
    std::ifstream in(std::string(testGameDir()) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(GameCursors, EveryStartupCursorHasBothSizesWithItsHotSpot)
{
    for (const char* name : kStartupCursors) {
        auto bytes = readGameFile(std::string("cursors/cursor_") + name + ".cur");
        ASSERT_FALSE(bytes.empty()) << name;
        for (int size : {32, 48}) {
            cursorImage image;
            std::string error;
            ASSERT_TRUE(decodeCursorFile(bytes, size, image, error)) << name << ": " << error;
            EXPECT_EQ(image.iWidth, size) << name;
            EXPECT_LT(image.iHotX, size) << name;
            EXPECT_LT(image.iHotY, size) << name;
            bool visible = false;
            // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. One
            // pixel that is not fully transparent is enough.
            for (size_t i = 3; i < image.aPixels.size(); i += 4) visible = visible || image.aPixels[i] != 0;
            EXPECT_TRUE(visible) << name << " at " << size;
        }
        // Each size is a picture of its own in the file, not a scaled copy.
        EXPECT_EQ(bytes[4], 2) << name;
    }
}

} // namespace

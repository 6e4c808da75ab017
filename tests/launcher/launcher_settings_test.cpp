/*
 * Checks that the launcher and the game can share one settings file. The fixture lets the game's
 * saveSettings write a file, then runs the launcher's path of load, dialog state and save over it,
 * and the tests compare bytes or read the file back. Both sides work on the same globals, so these
 * are reset between writing and loading. The last two tests look at the built program and its
 * desktop entry instead.
 */
#include "launcher/launcher_settings.h"
#include "launcher/launcher_version.h"

#include "settings/settings_reader.h"
#include "settings/settings_writer.h"
#include "tests/settings/settings_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_paths.h"
#include <cstdio>
#include <fstream>

namespace {
class LauncherSettings : public settingsFolderTest {
protected:
    // The game's own save of the given options and bindings, as bytes; the
    // launcher's globals go back to their defaults afterwards.
    std::vector<uint8_t> gameWrites(const settings& values, const chunk_array<hotkey>& bindings)
    {
        // saveSettings takes no arguments and writes what these globals hold. They are reset right
        // after it, so that a later load has to get its values from the file and can't find them
        // still in memory.
        gSavedSettings = values;
        gHotkeys = bindings;
        saveSettings();
        gSettings = settings{};
        gSavedSettings = settings{};
        gHotkeys = initDefaultHotkeys();
        return readFile();
    }

    // One run of the launcher over the file: read, fill the dialog, OK.
    bool launcherOk(const std::function<void(launcherDialogState&)>& edit = {})
    {
        loadSettings();
        launcherDialogState state = dialogStateFromSettings(gSettings);
        // Calling an empty std::function throws, so the default of no edit has to be tested for.
        if (edit) edit(state);
        return saveDialogState(state);
    }

    // Changes options the dialog shows as well as some it only carries along. Shown values are
    // taken from the lists' own items, because one outside them, such as an FPS limit of 144,
    // would be replaced on OK and the byte comparison would fail.
    static settings carriedAndShownChanged()
    {
        settings values;
        values.bAnisotropic = false;
        values.bVSync = false;
        values.iFpsLimit = 59;
        values.iTextureQuality = 4;
        values.iShadowQuality = 0;
        values.iReflectionQuality = 0;
        values.iAutosaveInterval = 15;
        values.iLanguage = 1;
        values.bFullscreen = false;
        values.flResolutionCoef = 0.5f;
        values.flUIScale = static_cast<float>(1.3);
        values.bEdgeScrolling = false;
        values.bBloom = false;
        values.iSoundVolume = 12;
        values.iMusicVolume = 0;
        values.iMusicInterval = 99;
        values.bBigCursor = true;
        values.bAlwaysShowOccupiedSpace = true;
        values.bFullscreenBorderlessWindow = false;
        values.bConfineCursorToWindow = true;
        return values;
    }

    // Both bindings have to exist in the defaults, as the result of findHotkey is used unchecked.
    static chunk_array<hotkey> reboundKeys()
    {
        chunk_array<hotkey> bindings = initDefaultHotkeys();
        findHotkey(bindings, "Quick save", 10)->m_iKey = 117;
        findHotkey(bindings, "Open world map", 14)->m_iKey = -1000;
        return bindings;
    }
};

TEST_F(LauncherSettings, WithoutAFileTheDialogShowsTheDefaultsAndOkWritesWhatTheGameWrites)
{
    loadSettings();
    const launcherDialogState state = dialogStateFromSettings(gSettings);
    // Confine cursor is the last check box; every other starts checked.
    EXPECT_EQ(state.aChecked, (std::array<bool, kLauncherCheckBoxCount>{true, true, true, true, true, true, false}));
    // Texture, shadow, reflection "Normal", FPS "None", resolution "Full", UI scale "100%".
    EXPECT_EQ(state.aSelected, (std::array<int, kLauncherListCount>{0, 0, 0, 0, 0, 2}));

    ASSERT_TRUE(saveDialogState(state));
    const std::vector<uint8_t> launcherBytes = readFile();
    // The launcher's file is removed first, so the bytes compared next can only be the game's.
    std::filesystem::remove(settingsPath());
    EXPECT_EQ(launcherBytes, gameWrites(settings{}, initDefaultHotkeys()));
    // The fixed size catches a change of format that reaches both programs alike, which the
    // comparison above would let pass.
    EXPECT_EQ(launcherBytes.size(), 1164u);
}

TEST_F(LauncherSettings, OkWithoutChangesWritesTheGamesFileBackByteForByte)
{
    const struct {
        const char* pWhat;
        settings values;
        chunk_array<hotkey> bindings;
    } cases[] = {
        {"defaults", settings{}, initDefaultHotkeys()},
        {"carried and shown options changed, keys rebound", carriedAndShownChanged(), reboundKeys()},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> written = gameWrites(c.values, c.bindings);
        ASSERT_TRUE(launcherOk()) << c.pWhat;
        EXPECT_EQ(readFile(), written) << c.pWhat;
    }
}

TEST_F(LauncherSettings, OkStoresTheDialogAndKeepsTheCarriedOptionsAndBindings)
{
    // Starts from the valid set and moves five shown options outside their lists, to see what OK
    // makes of them beside the two deliberate edits.
    settings values = carriedAndShownChanged();
    values.iTextureQuality = 3;
    values.iShadowQuality = 7;
    values.iReflectionQuality = 2;
    values.flResolutionCoef = 0.6f;
    values.flUIScale = 1.25f;
    gameWrites(values, reboundKeys());

    ASSERT_TRUE(launcherOk([](launcherDialogState& state) {
        state.aChecked.back() = false; // untick "Confine cursor to window"
        state.aSelected[3] = 1;        // FPS limit "30"
    }));

    settings read;
    chunk_array<hotkey> bindings = initDefaultHotkeys();
    // Read back with the settings reader into a fresh record and default bindings, so the rebound
    // keys can only come from the file.
    ASSERT_EQ(readSettingsFile(wstr(settingsPath().c_str()), read, bindings), settingsReadResult::complete);
    // The replaced values follow the items shown: texture 3 becomes 8, shadows 7 become 2,
    // reflection 2 becomes 1 and resolution 0.6 becomes 0.25. The UI scale of 1.25 has no item and
    // so stays in the record.
    settings expected = values;
    expected.bConfineCursorToWindow = false;
    expected.iFpsLimit = 30;
    expected.iTextureQuality = 8;
    expected.iShadowQuality = 2;
    expected.iReflectionQuality = 1;
    expected.flResolutionCoef = 0.25f;
    EXPECT_EQ(read, expected);
    const chunk_array<hotkey> rebound = reboundKeys();
    ASSERT_EQ(bindings.size(), rebound.size());
    for (int32_t i = 0; i < bindings.size(); ++i)
        EXPECT_EQ(bindings[i].m_iKey, rebound[i].m_iKey) << bindings[i].m_sAction.c_str();
}

TEST_F(LauncherSettings, AnyNonZeroFlagShowsChecked)
{
    // Flag bytes of 2 and 255 are put into the file by hand; both have to be read as true, and the
    // load also has to leave a warning in the log.
    writeFile(settingsBytes().header(2).name("bAnisotropic").u8(2).name("bConfineCursorToWindow").u8(255).m_Bytes);
    logCapture log;
    loadSettings();
    const launcherDialogState state = dialogStateFromSettings(gSettings);
    EXPECT_TRUE(state.aChecked.front());
    EXPECT_TRUE(state.aChecked.back());
    EXPECT_TRUE(log.holds("WARNING"));
}

TEST_F(LauncherSettings, AFailedSaveLeavesTheOldFileWhole)
{
    const std::vector<uint8_t> old = gameWrites(carriedAndShownChanged(), initDefaultHotkeys());

    // The folder stays writable, so renaming a new file over this one would still be possible. The
    // save has to respect the file's own permission and fail.
    std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read);
    EXPECT_FALSE(launcherOk()) << "a read-only file is not replaced";
    EXPECT_EQ(readFile(), old);

    // The file becomes writable again so that only the folder's permission decides the second
    // case.
    std::filesystem::permissions(settingsPath(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes this check whatever the mode bits say, and the save could then succeed, so the
    // case is skipped for such a user.
    if (::access(m_Folder.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write anywhere";
    EXPECT_FALSE(launcherOk()) << "a folder that can't be written";
    EXPECT_EQ(readFile(), old);
}

TEST_F(LauncherSettings, WithoutAUserFolderNothingIsReadOrWritten)
{
    gUserDirectory = wstr();
    loadSettings();
    EXPECT_EQ(gSettings, settings{});
    EXPECT_FALSE(writeSettings());

    // A user folder that has gone since the start can't take the file either.
    gUserDirectory = wstr((m_Folder / "gone").c_str());
    EXPECT_FALSE(writeSettings());
    // The failed save must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "gone"));
}

TEST(LauncherProgram, WithoutADisplayItPrintsOneLineAndReturnsOne)
{
    // The display variables are removed and GTK is held to X11, so the program can't find a screen
    // on a developer's desktop. Standard error is merged into the pipe, so the count of lines
    // covers both streams.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u BROADWAY_DISPLAY GDK_BACKEND=x11 ") +
                                testGameDir() + "/vadrel_s 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose returns a wait status, and the exit code in it is valid only if WIFEXITED holds,
    // hence the assertion first.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("vadrel_s"), std::string::npos) << output;
}

TEST(LauncherProgram, TheDesktopEntryCarriesTheProgramsVersion)
{
    std::ifstream entry(std::string(testSourceDir()) + "/launcher/vadrel_s.desktop");
    ASSERT_TRUE(entry);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The closing newline makes the version match in full: a longer one that merely begins with
    // the same characters is not accepted.
    EXPECT_NE(text.find(std::string("X-Vadrel-Version=") + kLauncherVersion + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Vadrel settings\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=vadrel_s\n"), std::string::npos);
}
} // namespace

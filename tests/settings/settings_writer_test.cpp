/*
 * Checks what saveSettings does with the options in gSavedSettings and the keys in gHotkeys. One
 * test compares the saved file with bytes built by hand, and another reads a changed set back
 * through readSettingsFile, so writer and reader are held to the same layout. The others follow
 * the effects in memory: some of the options are copied into gSettings, even when the file cannot
 * be written, and a failure is announced through gOnSettingsSaveFailed, which the fixture records.
 * All of this state is global, so the tests depend on the fixture's SetUp and TearDown around
 * them.
 */
#include "settings/settings_reader.h"
#include "settings/settings_writer.h"
#include "settings_fixture.h"
#include "text/key_name.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The file the game writes for the default settings, entry by entry in the
// order the game writes them.
std::vector<uint8_t> defaultFileBytes()
{
    settingsBytes b;
    // The header counts 22 top-level entries. HotKeys is one of them, and its 31 bindings are
    // counted by its own number below, so a new option raises the 22 but a new binding does not.
    b.header(22);
    b.name("bAnisotropic").u8(1).name("bMultisampling").u8(1).name("bVSync").u8(1);
    b.name("iFpsLimit").i32(0).name("iTextureQuality").i32(1).name("iShadowQuality").i32(1);
    b.name("iReflectionQuality").i32(1).name("iAutosaveInterval").i32(2).name("iLanguage").i32(0);
    b.name("bFullscreen").u8(1).name("flResolutionCoef").f32(1.0f).name("flUIScale").f32(1.0f);
    b.name("bEdgeScrolling").u8(1).name("bBloom").u8(1);
    b.name("HotKeys").i32(31);
    for (const auto& [action, code] : kDefaultBindingRows) b.name(action).i32(code);
    b.name("iSoundVolume").i32(100).name("iMusicVolume").i32(30).name("iMusicInterval").i32(10);
    b.name("bBigCursor").u8(0).name("bAlwaysShowOccupiedSpace").u8(0);
    b.name("bFullscreenBorderlessWindow").u8(1).name("bConfineCursorToWindow").u8(0);
    return b.m_Bytes;
}

// Writes go through a temporary file of their own beside the target.
bool temporaryLeftIn(const std::filesystem::path& folder)
{
    // The error code turns a folder that cannot be opened into an empty listing, so a missing
    // folder counts as having no leftovers. Subfolders are not searched.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".tmp") return true;
    return false;
}

class SettingsWriter : public settingsFolderTest {
protected:
    void SetUp() override
    {
        settingsFolderTest::SetUp();
        m_Posted.clear();
        // Messages are collected in a list, so a test can check how often the callback ran as well
        // as the text.
        gOnSettingsSaveFailed = [this](const char* message) { m_Posted.push_back(message); };
    }
    void TearDown() override
    {
        // Cleared first because the callback holds a pointer to this fixture and must not outlive
        // it.
        gOnSettingsSaveFailed = nullptr;
        settingsFolderTest::TearDown();
    }

    std::vector<std::string> m_Posted;
};
} // namespace

TEST_F(SettingsWriter, DefaultsGiveTheFixedLayout)
{
    saveSettings();
    const std::vector<uint8_t> expected = defaultFileBytes();
    // The literal size checks the hand-built bytes themselves, so a slip in the builder shows
    // apart from one in the writer.
    EXPECT_EQ(expected.size(), 1164u);
    EXPECT_EQ(readFile(), expected);
    EXPECT_TRUE(m_Posted.empty());
    EXPECT_FALSE(temporaryLeftIn(std::filesystem::path(settingsPath()).parent_path()));
}

TEST_F(SettingsWriter, ChangedValuesAndBindingsRoundTrip)
{
    // An old file with the dropped key and another version's leftovers is
    // replaced by a complete one.
    writeFile(settingsBytes().header(2).name("bScaleSounds").u8(1).name("iLanguage").i32(1).m_Bytes);
    ASSERT_TRUE(readSettings());
    // The edits start from what was read, so iLanguage 1 travels from the old file through
    // gSavedSettings into the new one.
    gSavedSettings = gSettings;

    gSavedSettings.bAnisotropic = false;
    gSavedSettings.iFpsLimit = 144;
    gSavedSettings.iShadowQuality = 0;
    gSavedSettings.flResolutionCoef = 0.625f;
    gSavedSettings.flUIScale = 1.75f;
    gSavedSettings.iMusicVolume = -7;
    gSavedSettings.bConfineCursorToWindow = true;
    // Positions 0 and 30 are the first and last of the 31 bindings, so an index slip at either end
    // of the list shows.
    gHotkeys.at(0)->m_iKey = kKeyWheelDown;
    gHotkeys.at(30)->m_iKey = 0;
    const settings saved = gSavedSettings;
    saveSettings();
    EXPECT_EQ(readFile().size(), 1164u);

    settings values;
    // The file is read into fresh objects, so the comparison does not lean on the globals that
    // were just saved.
    chunk_array<hotkey> hotkeys = initDefaultHotkeys();
    ASSERT_EQ(readSettingsFile(wstr(settingsPath().c_str()), values, hotkeys), settingsReadResult::complete);
    EXPECT_TRUE(values == saved);
    EXPECT_EQ(values.iLanguage, 1);
    EXPECT_EQ(hotkeys.at(0)->m_iKey, kKeyWheelDown);
    EXPECT_EQ(hotkeys.at(30)->m_iKey, 0);
    EXPECT_EQ(hotkeys.at(1)->m_iKey, 83);
}

// Only the options that need no restart reach the settings in effect.
TEST_F(SettingsWriter, CopiesTheImmediateOptionsIntoTheSettingsInEffect)
{
    // All 21 options get a value other than the default, so the comparison at the end catches an
    // option copied too early as well as one not copied.
    settings changed;
    changed.bAnisotropic = changed.bMultisampling = changed.bVSync = false;
    changed.iFpsLimit = 60;
    changed.iShadowQuality = 2;
    changed.iAutosaveInterval = 5;
    changed.iLanguage = 1;
    changed.flResolutionCoef = 0.5f;
    changed.bFullscreen = false;
    changed.flUIScale = 2.0f;
    changed.iTextureQuality = 4;
    changed.iReflectionQuality = 0;
    changed.bEdgeScrolling = changed.bBloom = false;
    changed.iSoundVolume = 10;
    changed.iMusicVolume = 20;
    changed.iMusicInterval = 30;
    changed.bBigCursor = changed.bAlwaysShowOccupiedSpace = true;
    changed.bFullscreenBorderlessWindow = false;
    changed.bConfineCursorToWindow = true;
    gSavedSettings = changed;
    saveSettings();

    settings expected; // the restart options keep what was read at start
    expected.bVSync = false;
    expected.iFpsLimit = 60;
    expected.iReflectionQuality = 0;
    expected.iAutosaveInterval = 5;
    expected.bEdgeScrolling = false;
    expected.iSoundVolume = 10;
    expected.iMusicVolume = 20;
    expected.iMusicInterval = 30;
    expected.bBigCursor = true;
    expected.bAlwaysShowOccupiedSpace = true;
    EXPECT_TRUE(gSettings == expected);
}

TEST_F(SettingsWriter, FailedSaveKeepsTheOldFileAndStillAppliesImmediateOptions)
{
    const std::vector<uint8_t> oldFile = settingsBytes().header(1).name("iFpsLimit").i32(30).m_Bytes;
    // Each case spoils the save in its own way. For the read-only file, note that a rename onto a
    // file needs write permission on the folder, not on the file, so the target's mode has to be
    // respected separately.
    const struct {
        const char* pName;
        std::function<void(const std::filesystem::path&)> fnBreak;
    } cases[] = {
        {"existing file is read-only",
         [](const std::filesystem::path& folder) { chmod((folder / "settings.data").c_str(), 0444); }},
        {"user folder does not exist",
         [](const std::filesystem::path& folder) { gUserDirectory = wstr((folder / "gone").c_str()); }},
        {"no user folder resolved", [](const std::filesystem::path&) { gUserDirectory = wstr(); }},
        // Nothing can be made inside a file, not even by root, whom folder
        // permissions would not stop.
        {"user folder is a file",
         [](const std::filesystem::path& folder) { gUserDirectory = wstr((folder / "settings.data").c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // The framework has already run SetUp once, so each round closes the previous state before
        // opening a new one; its final TearDown then matches the last SetUp here.
        TearDown();
        SetUp();
        // The old file has to exist before the break, which in one case changes its mode and in
        // another uses it as the folder.
        writeFile(oldFile);
        c.fnBreak(m_Folder);
        gSavedSettings.iFpsLimit = 90;
        gSavedSettings.iSoundVolume = 45;
        gSavedSettings.iLanguage = 1;

        saveSettings();

        EXPECT_EQ(readFile(), oldFile);
        EXPECT_EQ(m_Posted, std::vector<std::string>{"unable to save settings"});
        EXPECT_EQ(gSettings.iFpsLimit, 90);
        EXPECT_EQ(gSettings.iSoundVolume, 45);
        // The language waits for a restart, so it stays 0 although 1 was chosen, while the frame
        // limit and sound volume above take effect at once.
        EXPECT_EQ(gSettings.iLanguage, 0);
        EXPECT_FALSE(temporaryLeftIn(m_Folder));
    }
}

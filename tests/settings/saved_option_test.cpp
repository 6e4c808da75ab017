/*
 * Tests that setting one option by its key changes the saved settings in memory and writes them to
 * the settings file. Each case starts from defaults with no file, builds the expected settings
 * with a small function, calls setSavedOption, and compares both the global and the values read
 * back from disk.
 */
#include "settings/saved_option.h"
#include "settings/settings_reader.h"
#include "settings_fixture.h"

#include <functional>

namespace {
class SavedOption : public settingsFolderTest {};
} // namespace

TEST_F(SavedOption, SetsTheOptionAndSavesIt)
{
    // Integer options drop the fraction towards zero, so 59.9 gives 59 and -2.7 gives -2, and 3e9
    // is held at INT32_MAX. The scale keeps its fraction.
    const struct {
        const char* pKey;
        float flValue;
        // Used by the iFullscreen rows, where one call sets both the screen mode and the
        // resolution factor.
        float flSecond;
        std::function<void(settings&)> fnExpect;
    } cases[] = {
        {"iFpsLimit", 59.9f, 0.0f, [](settings& s) { s.iFpsLimit = 59; }},
        {"iFpsLimit", -2.7f, 0.0f, [](settings& s) { s.iFpsLimit = -2; }},
        {"iTextureQuality", 4.0f, 0.0f, [](settings& s) { s.iTextureQuality = 4; }},
        {"iShadowQuality", 0.0f, 0.0f, [](settings& s) { s.iShadowQuality = 0; }},
        {"iReflectionQuality", 0.99f, 0.0f, [](settings& s) { s.iReflectionQuality = 0; }},
        {"iAutosaveInterval", 10.0f, 0.0f, [](settings& s) { s.iAutosaveInterval = 10; }},
        {"iLanguage", 1.0f, 0.0f, [](settings& s) { s.iLanguage = 1; }},
        {"iSoundVolume", 42.5f, 0.0f, [](settings& s) { s.iSoundVolume = 42; }},
        {"iMusicVolume", 0.4f, 0.0f, [](settings& s) { s.iMusicVolume = 0; }},
        {"iMusicInterval", 3e9f, 0.0f, [](settings& s) { s.iMusicInterval = INT32_MAX; }},
        {"flUIScale", 1.37f, 0.0f, [](settings& s) { s.flUIScale = 1.37f; }},
        {"iFullscreen", 1.0f, 0.5f,
         [](settings& s) {
             s.bFullscreen = true;
             s.flResolutionCoef = 0.5f;
         }},
        {"iFullscreen", 0.0f, 0.75f,
         [](settings& s) {
             // The first value is cut to an integer before it becomes a bool, so 0.999 in the next
             // row also means windowed.
             s.bFullscreen = false;
             s.flResolutionCoef = 0.75f;
         }},
        {"iFullscreen", 0.999f, 1.0f, [](settings& s) { s.bFullscreen = false; }},
        // Only the option lists' own keys are set here; the check boxes set
        // their fields themselves.
        {"bBloom", 0.0f, 0.0f, [](settings&) {}},
        {"IFPSLIMIT", 30.0f, 0.0f, [](settings&) {}},
        {"iVolume", 30.0f, 0.0f, [](settings&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pKey) + " " + std::to_string(c.flValue));
        // Without the removal, a call that failed to save could pass by reading the previous
        // case's file.
        std::filesystem::remove(settingsPath());
        gSavedSettings = settings{};
        settings expected;
        c.fnExpect(expected);

        setSavedOption(str(c.pKey), c.flValue, c.flSecond);

        EXPECT_TRUE(gSavedSettings == expected);
        settings stored;
        // The reader fills bindings as well as settings, so it needs a full default list to write
        // into.
        chunk_array<hotkey> hotkeys = initDefaultHotkeys();
        EXPECT_EQ(readSettingsFile(wstr(settingsPath().c_str()), stored, hotkeys), settingsReadResult::complete)
            << "every call saves, an unknown key included";
        EXPECT_TRUE(stored == expected);
    }
}

/*
 * Feeds damaged settings files to the reader and checks that it copes. A valid file is saved once
 * through the real writer, then cut at each length or changed at random bytes, written back and
 * read into fresh defaults. Whatever the result, the scale and resolution must stay finite and
 * positive and the binding list must keep its size and action names.
 */
#include "core/random.h"
#include "settings/settings_reader.h"
#include "settings/settings_writer.h"
#include "settings_fixture.h"

#include <cmath>

namespace {
class SettingsDamage : public settingsFolderTest {
protected:
    // A complete file with values and bindings away from the defaults, so a
    // misread shows.
    std::vector<uint8_t> validFile()
    {
        gSavedSettings.bAnisotropic = false;
        gSavedSettings.iFpsLimit = 120;
        gSavedSettings.flResolutionCoef = 0.5f;
        gSavedSettings.flUIScale = 1.25f;
        gSavedSettings.iMusicVolume = 80;
        gSavedSettings.bConfineCursorToWindow = true;
        // Written from the global binding table by saveSettings, and checked again after the
        // undamaged file is read.
        gHotkeys[3].m_iKey = 39;
        saveSettings();
        return readFile();
    }

    settingsReadResult readBack(settings& values, chunk_array<hotkey>& hotkeys)
    {
        // Both outputs go back to defaults first, so a value left from an earlier read cannot hide
        // a misread.
        values = settings{};
        hotkeys = initDefaultHotkeys();
        return readSettingsFile(wstr(settingsPath().c_str()), values, hotkeys);
    }
};

void expectUsable(const settings& values, const chunk_array<hotkey>& hotkeys)
{
    EXPECT_TRUE(std::isfinite(values.flUIScale) && values.flUIScale > 0.0f);
    EXPECT_TRUE(std::isfinite(values.flResolutionCoef) && values.flResolutionCoef > 0.0f);
    // The size is asserted because the loop below indexes both lists; on a mismatch this function
    // returns before reaching it.
    ASSERT_EQ(hotkeys.size(), kHotkeyCount);
    const chunk_array<hotkey> defaults = initDefaultHotkeys();
    for (int i = 0; i < kHotkeyCount; ++i) EXPECT_TRUE(hotkeys[i].m_sAction == defaults[i].m_sAction);
}
} // namespace

TEST_F(SettingsDamage, EveryTruncationReadsAsDamagedWithUsableValues)
{
    const std::vector<uint8_t> full = validFile();
    settings values;
    chunk_array<hotkey> hotkeys;
    // A cut of 0 leaves an empty file and the last cut drops one byte; both must read as damaged.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeFile(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(readBack(values, hotkeys), settingsReadResult::damaged);
        expectUsable(values, hotkeys);
    }
    // The uncut bytes must read as complete, which shows that the cuts alone caused the damage
    // results.
    writeFile(full);
    EXPECT_EQ(readBack(values, hotkeys), settingsReadResult::complete);
    EXPECT_TRUE(values == gSavedSettings);
    EXPECT_EQ(hotkeys[3].m_iKey, 39);
}

// Random byte changes hit lengths, counts, flags and floats alike; the reader
// must neither crash nor let an unusable value or an extra binding through.
TEST_F(SettingsDamage, MutatedFilesNeverCrashTheReader)
{
    const std::vector<uint8_t> full = validFile();
    // A fixed seed makes each round repeat, so a failing round number can be run again.
    seedGameRandom(20261212);
    settings values;
    chunk_array<hotkey> hotkeys;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> bytes = full;
        const int changes = randomInt(1, 4);
        for (int i = 0; i < changes; ++i)
            bytes[static_cast<std::size_t>(randomInt(0, static_cast<int>(bytes.size()) - 1))] =
                static_cast<uint8_t>(randomInt(0, 255));
        writeFile(bytes);
        SCOPED_TRACE(round);
        // A change may land in a plain value or write the same byte again, so the file can still
        // read as complete. Only missing is ruled out, because the file exists.
        EXPECT_NE(readBack(values, hotkeys), settingsReadResult::missing);
        expectUsable(values, hotkeys);
        // Stops at the first bad round so that later rounds do not bury it.
        if (HasFailure()) break;
    }
}

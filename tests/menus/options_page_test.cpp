/*
 * Checks how stored option values become captions, and how picks on the options and audio pages
 * travel back into the settings. The caption tests call the list functions directly, while the
 * page tests click real widgets and then compare the settings in memory, the settings file and the
 * button text. Work area and screen size come from replaceable function pointers, which the
 * fixture swaps for fixed sizes so that resolution lists do not depend on the machine. Widgets are
 * reached by index, so reordering a page means updating these tests.
 */
#include "menu_fixture.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "menus/option_lists.h"
#include "menus/ui_select.h"
#include "settings/settings_reader.h"

#include <cmath>

namespace {

std::string optionsUtf8(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

// The work area is smaller than the screen in both directions, so a caption shows which of the two
// sizes it was computed from.
displaySize fixedWorkArea() { return {1600, 860}; }
displaySize fixedScreen() { return {1920, 1080}; }

// Starts each test with the options page open and the display sizes fixed.
class OptionsPage : public menuTest {
protected:
    void SetUp() override
    {
        menuTest::SetUp();
        // The sizes are replaced before any test opens the resolution list, which would otherwise
        // show the real display.
        gpWorkAreaSize = fixedWorkArea;
        gpScreenSize = fixedScreen;
        click(titleOptions());
    }
    void TearDown() override
    {
        // The pointers are global, so the real functions go back in place for whatever test runs
        // next.
        gpWorkAreaSize = workAreaSize;
        gpScreenSize = primaryDisplaySize;
        menuTest::TearDown();
    }
    uiBox& titleOptions() { return *menu().m_aTitlePage[4]; }
    // Gives null when no dialog is open or when the modal dialog is of another type, so callers
    // assert before using it.
    uiSelect* openDialog() { return dynamic_cast<uiSelect*>(m_ui.m_pModalDialog); }
    // Keeps one entry per child, so an index here equals the row in the list. A child that is not
    // a button would appear as null.
    std::vector<uiButton*> entries(uiSelect& dialog)
    {
        std::vector<uiButton*> out;
        for (uiBox* child : dialog.m_aChildren) out.push_back(dynamic_cast<uiButton*>(child));
        return out;
    }
    // Reads the file into a fresh settings object, so a value that was changed only in memory
    // cannot pass for a written one.
    settings readBack()
    {
        settings values;
        chunk_array<hotkey> keys = initDefaultHotkeys();
        readSettingsFile(userSettingsPath(), values, keys);
        return values;
    }
};

// Stored values, fallbacks included, give the button captions.
TEST(OptionCaptions, StoredValuesAndFallbacks)
{
    // Each row sets one option and names the caption it must give. Values outside a list still get
    // a caption: 7 for shadows reads "No shadows" and an FPS limit of 144 reads "60". A limit of
    // 59 is kept as it is, though the list does not have to offer it. Texture quality 4 reads
    // "Even lower" and 3 "The lowest", so the stored number is not a ranking.
    struct row {
        const char* key;
        int value;
        const char* caption;
    };
    // clang-format off
    const row rows[] = {
        {"iTextureQuality", 1, "Normal"},   {"iTextureQuality", 4, "Even lower"}, {"iTextureQuality", 3, "The lowest"},
        {"iShadowQuality", 2, "Lower"},     {"iShadowQuality", 7, "No shadows"},  {"iReflectionQuality", 5, "No reflection"},
        {"iFpsLimit", 0, "none"},           {"iFpsLimit", 59, "59"},              {"iFpsLimit", 144, "60"},
        {"iAutosaveInterval", 0, "none"},   {"iAutosaveInterval", 7, "7"},        {"iLanguage", 0, "English"},
        {"iLanguage", 9, "Українська"},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.value));
        settings values;
        const std::string key(r.key);
        // A row with a key not handled here would test the default settings, so a new key needs
        // its own line.
        if (key == "iTextureQuality") values.iTextureQuality = r.value;
        if (key == "iShadowQuality") values.iShadowQuality = r.value;
        if (key == "iReflectionQuality") values.iReflectionQuality = r.value;
        if (key == "iFpsLimit") values.iFpsLimit = r.value;
        if (key == "iAutosaveInterval") values.iAutosaveInterval = r.value;
        if (key == "iLanguage") values.iLanguage = r.value;
        EXPECT_EQ(optionsUtf8(optionCaption(r.key, values)), r.caption);
    }
    settings scaled;
    scaled.flUIScale = 1.25f;
    EXPECT_EQ(optionsUtf8(optionCaption("flUIScale", scaled)), "125%");
}

TEST(OptionCaptions, ResolutionEntriesComeFromTheWorkAreaThenTheScreen)
{
    // The first four entries are windowed and scale the work area, the last four are fullscreen
    // and scale the screen. Fractions are cut off: 1366 x 738 at 0.75 is 1024.5 x 553.5 and reads
    // 1024 x 553. The last entry is a quarter of 1920 x 1080, which is 480 x 270.
    const std::vector<optionEntry> list = resolutionEntries({1366, 738}, {1920, 1080});
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(optionsUtf8(list[0].sCaption), "1366 x 738 (Taskbar visible)");
    EXPECT_EQ(optionsUtf8(list[1].sCaption), "1024 x 553 (Taskbar visible)");
    EXPECT_EQ(optionsUtf8(list[7].sCaption), "480 x 270 (Fullscreen)");
    // flValue tells windowed (0) from fullscreen (1), and flValue2 holds the resolution
    // coefficient.
    EXPECT_EQ(list[3].flValue, 0);
    EXPECT_EQ(list[3].flValue2, 0.25f);
    EXPECT_EQ(list[4].flValue, 1);
    EXPECT_EQ(list[5].flValue2, 0.75f);
}

TEST_F(OptionsPage, ValueListsOpenOverTheirButtonsAndPickingStoresWritesAndCaptions)
{
    uiButton& fps = *menu().m_aValueButtons[3];
    click(fps);
    uiSelect* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_vFramePosition, fps.m_vPosition);
    EXPECT_EQ(dialog->m_vFrameSize.x, fps.m_vSize.x);
    std::vector<uiButton*> rows = entries(*dialog);
    ASSERT_EQ(rows.size(), 4u);
    click(*rows[1]);
    // Three places must agree after a pick: the saved settings, the running settings and the file.
    // The caption is checked last.
    EXPECT_EQ(gSavedSettings.iFpsLimit, 30);
    EXPECT_EQ(gSettings.iFpsLimit, 30) << "the FPS limit applies at once";
    EXPECT_EQ(readBack().iFpsLimit, 30);
    EXPECT_EQ(optionsUtf8(fps.m_sText), "30");

    uiButton& scale = *menu().m_aValueButtons[menu().m_aValueButtons.size() - 1];
    click(scale);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(entries(*dialog).size(), 10u);
    // Equal bottom edges of list and button show the direction of growth; the FPS list above
    // shares its button's position instead.
    EXPECT_FLOAT_EQ(dialog->m_vFramePosition.y + dialog->m_vFrameSize.y, scale.m_vPosition.y + scale.m_vSize.y)
        << "the UI-scale list grows upward";
    // The rows are fetched again because each dialog has its own buttons.
    click(*entries(*dialog)[4]);
    EXPECT_FLOAT_EQ(readBack().flUIScale, 1.3f);
    EXPECT_EQ(optionsUtf8(scale.m_sText), "130%");
}

TEST_F(OptionsPage, ResolutionListFollowsTheDisplayAndBorderlessFollowsTheMode)
{
    click(*menu().m_pResolutionButton);
    uiSelect* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<uiButton*> rows = entries(*dialog);
    ASSERT_EQ(rows.size(), 8u);
    // Three quarters of the fixed 1600 x 860 work area.
    EXPECT_EQ(optionsUtf8(rows[1]->m_sText), "1200 x 645 (Taskbar visible)");
    click(*rows[1]);
    EXPECT_FALSE(gSavedSettings.bFullscreen);
    EXPECT_FLOAT_EQ(gSavedSettings.flResolutionCoef, 0.75f);
    EXPECT_FALSE(menu().m_pBorderlessCheckBox->m_bVisible);
    click(*menu().m_pResolutionButton);
    // Row 4 is the first fullscreen entry, the whole 1920 x 1080 screen. Picking it also brings
    // back the borderless box that the windowed pick had hidden.
    click(*entries(*openDialog())[4]);
    EXPECT_TRUE(readBack().bFullscreen);
    EXPECT_TRUE(menu().m_pBorderlessCheckBox->m_bVisible);
    EXPECT_EQ(optionsUtf8(menu().m_pResolutionButton->m_sText), "1920 x 1080 (Fullscreen)");
}

TEST_F(OptionsPage, CheckBoxesShowAndStoreTheirOptions)
{
    ASSERT_EQ(menu().m_aOptionCheckBoxes.size(), 7);
    uiCheckBox& vsync = *menu().m_aOptionCheckBoxes[2];
    EXPECT_EQ(vsync.isChecked(), gSavedSettings.bVSync);
    // The old value is remembered so that the test holds whatever the default is.
    const bool before = gSavedSettings.bVSync;
    click(vsync);
    EXPECT_EQ(gSavedSettings.bVSync, !before);
    EXPECT_EQ(readBack().bVSync, !before);
    uiCheckBox& edge = *menu().m_aOptionCheckBoxes[3];
    click(edge);
    EXPECT_EQ(gSettings.bEdgeScrolling, edge.isChecked()) << "edge scrolling applies at once";
}

TEST_F(OptionsPage, SlidersStoreRoundedPercentagesAndReachTheAudioSettings)
{
    click(*menu().m_aOptionsPage[1]);
    ASSERT_TRUE(menu().isAudioPageOpen());
    ASSERT_EQ(menu().m_aVolumeSliders.size(), 3);
    uiSliderBar& music = *menu().m_aVolumeSliders[1];
    EXPECT_FLOAT_EQ(music.m_flValue, static_cast<float>(gSettings.iMusicVolume) / 100.0f);
    // Presses a little short of the middle, at a spot that need not fall on a whole percentage.
    moveTo(music.m_vPosition + vec2(music.m_vSize.x * 0.456f, music.m_vSize.y * 0.5f));
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
    // The expected number comes from the slider's own value, because the mouse position is cut to
    // whole pixels and may not give exactly 0.456. A value of 0.456 would be stored as 46.
    const int expected = static_cast<int>(std::lround(music.m_flValue * 100.0f));
    EXPECT_EQ(gSettings.iMusicVolume, expected);
    EXPECT_EQ(readBack().iMusicVolume, expected);

    uiSliderBar& interval = *menu().m_aVolumeSliders[2];
    // Presses just inside the left end and drags 50 pixels beyond it, so the stored value has to
    // stop at 0 and not go negative.
    moveTo(interval.m_vPosition + vec2(1, 5));
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    moveTo(interval.m_vPosition + vec2(-50, 5));
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(gSettings.iMusicInterval, 0);
}

} // namespace

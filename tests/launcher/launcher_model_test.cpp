/*
 * Checks the launcher's model without a window: how a settings record becomes selected items and
 * ticked boxes, and how these are written back. Lists are found by their control number, and each
 * one maps a stored value to an item and an item to a value. The two directions have to agree,
 * since dialogStateFromSettings uses the first and applyDialogState the second on the same record.
 */
#include "launcher/launcher_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
// The item a list shows for a settings record, by its text; "" for none.
std::string shownText(int listId, const settings& values)
{
    // The result is used unchecked, so a case may only name a list that exists.
    const launcherList* list = findLauncherList(listId);
    const int item = list->pShownItem(values);
    return item == kNoItem ? std::string() : std::string(list->items[static_cast<size_t>(item)]);
}

// One stored value and the text its list has to show for it; store changes a default record, so
// the other options stay at their defaults.
struct shownCase {
    int iList;
    std::function<void(settings&)> store;
    const char* pShown;
};

TEST(LauncherModel, EachListShowsItsItemForStoredValuesAndItsOwnFallbackOutsideTheSet)
{
    // The fallback for a value outside the set differs by list. Texture quality 3 shows the last
    // item, shadow quality 7 shows "Lower" although "No shadows" exists, reflection 2 shows
    // "Normal", an FPS limit of 144 or -5 shows 60, and a resolution of 0.6 shows 25%. Only the UI
    // scale selects nothing. The nextafter case shows that even the float next to 1 no longer
    // counts as "Full".
    const std::vector<shownCase> cases = {
        {1006, [](settings& s) { s.iTextureQuality = 1; }, "Normal"},
        {1006, [](settings& s) { s.iTextureQuality = 2; }, "Lower"},
        {1006, [](settings& s) { s.iTextureQuality = 4; }, "Even lower"},
        {1006, [](settings& s) { s.iTextureQuality = 8; }, "The lowest"},
        {1006, [](settings& s) { s.iTextureQuality = 3; }, "The lowest"},
        {1006, [](settings& s) { s.iTextureQuality = -1; }, "The lowest"},
        {1005, [](settings& s) { s.iShadowQuality = 1; }, "Normal"},
        {1005, [](settings& s) { s.iShadowQuality = 2; }, "Lower"},
        {1005, [](settings& s) { s.iShadowQuality = 0; }, "No shadows"},
        {1005, [](settings& s) { s.iShadowQuality = 7; }, "Lower"},
        {1010, [](settings& s) { s.iReflectionQuality = 1; }, "Normal"},
        {1010, [](settings& s) { s.iReflectionQuality = 0; }, "No reflection"},
        {1010, [](settings& s) { s.iReflectionQuality = 2; }, "Normal"},
        {1008, [](settings& s) { s.iFpsLimit = 0; }, "None"},
        {1008, [](settings& s) { s.iFpsLimit = 30; }, "30"},
        {1008, [](settings& s) { s.iFpsLimit = 59; }, "59"},
        {1008, [](settings& s) { s.iFpsLimit = 60; }, "60"},
        {1008, [](settings& s) { s.iFpsLimit = 144; }, "60"},
        {1008, [](settings& s) { s.iFpsLimit = -5; }, "60"},
        {1009, [](settings& s) { s.flResolutionCoef = 1.0f; }, "Full"},
        {1009, [](settings& s) { s.flResolutionCoef = 0.75f; }, "75%"},
        {1009, [](settings& s) { s.flResolutionCoef = 0.5f; }, "50%"},
        {1009, [](settings& s) { s.flResolutionCoef = 0.25f; }, "25%"},
        {1009, [](settings& s) { s.flResolutionCoef = 0.6f; }, "25%"},
        {1009, [](settings& s) { s.flResolutionCoef = std::nextafter(1.0f, 2.0f); }, "25%"},
        {1012, [](settings& s) { s.flUIScale = 0.8f; }, "80%"},
        {1012, [](settings& s) { s.flUIScale = 1.0f; }, "100%"},
        {1012, [](settings& s) { s.flUIScale = 3.0f; }, "300%"},
        {1012, [](settings& s) { s.flUIScale = 1.25f; }, ""},
    };
    for (const shownCase& c : cases) {
        settings values;
        c.store(values);
        EXPECT_EQ(shownText(c.iList, values), c.pShown) << "list " << c.iList << ", case shows " << c.pShown;
    }
}

TEST(LauncherModel, EachItemStoresItsValue)
{
    struct storedCase {
        int iList;
        std::vector<double> values;
        std::function<double(const settings&)> read;
    };
    // The values stand in item order. They are float literals widened to double, which is exact,
    // so the comparison with the field read back needs no tolerance; a plain 0.9 would differ from
    // the stored 0.9f.
    const std::vector<storedCase> cases = {
        {1006, {1, 2, 4, 8}, [](const settings& s) { return s.iTextureQuality; }},
        {1005, {1, 2, 0}, [](const settings& s) { return s.iShadowQuality; }},
        {1010, {1, 0}, [](const settings& s) { return s.iReflectionQuality; }},
        {1008, {0, 30, 59, 60}, [](const settings& s) { return s.iFpsLimit; }},
        {1009, {1.0f, 0.75f, 0.5f, 0.25f}, [](const settings& s) { return s.flResolutionCoef; }},
        {1012,
         {0.8f, 0.9f, 1.0f, 1.2f, 1.3f, 1.5f, 1.8f, 2.0f, 2.5f, 3.0f},
         [](const settings& s) { return s.flUIScale; }},
    };
    for (const storedCase& c : cases) {
        const launcherList* list = findLauncherList(c.iList);
        // Stops before the loop below could ask for an item the list doesn't have.
        ASSERT_EQ(list->items.size(), c.values.size()) << c.iList;
        for (size_t item = 0; item < c.values.size(); ++item) {
            settings values;
            list->pStoreItem(values, static_cast<int>(item));
            EXPECT_EQ(c.read(values), c.values[item]) << "list " << c.iList << " item " << list->items[item];
            // Every stored value shows its own item again.
            EXPECT_EQ(list->pShownItem(values), static_cast<int>(item)) << "list " << c.iList;
        }
    }
}

TEST(LauncherModel, UiScaleMatchesOnlyTheExactFloat)
{
    settings values;
    values.flUIScale = static_cast<float>(1.2); // what the game's options page stores
    EXPECT_EQ(shownText(1012, values), "120%");
    values.flUIScale = std::nextafter(1.2f, 0.0f);
    EXPECT_EQ(shownText(1012, values), "");

    // No item selected: OK keeps the stored scale instead of inventing one.
    launcherDialogState state = dialogStateFromSettings(values);
    // Index 5 is the UI scale list. Having no selection is a state of its own here, and applying
    // it must leave the field as it was, down to the last bit.
    ASSERT_EQ(state.aSelected[5], kNoItem);
    applyDialogState(state, values);
    EXPECT_EQ(values.flUIScale, std::nextafter(1.2f, 0.0f));

    // A selection outside the list is never used as an index.
    state.aSelected[5] = 10;
    state.aSelected[0] = -7;
    // The list has ten items, 0 to 9, so 10 is the first index past its end, and -7 lies before
    // its start. Both fields have to keep the values copied here.
    settings before = values;
    applyDialogState(state, values);
    EXPECT_EQ(values.flUIScale, before.flUIScale);
    EXPECT_EQ(values.iTextureQuality, before.iTextureQuality);
}

TEST(LauncherModel, ApplyingChangesOnlyTheShownOptions)
{
    // The options up to bAlwaysShowOccupiedSpace get unusual values, so that one which is dropped
    // or reset on the way through the dialog shows up in the comparison at the end.
    settings values;
    values.iAutosaveInterval = 7;
    values.iLanguage = 1;
    values.bEdgeScrolling = false;
    values.iSoundVolume = 55;
    values.iMusicVolume = 3;
    values.iMusicInterval = 42;
    values.bBigCursor = true;
    values.bAlwaysShowOccupiedSpace = true;
    values.iTextureQuality = 3; // outside the set: replaced by the shown item
    values.iFpsLimit = 144;

    launcherDialogState state = dialogStateFromSettings(values);
    state.aChecked.fill(false);
    // Applied to a copy, because the expected record below is built from the untouched one.
    settings applied = values;
    applyDialogState(state, applied);

    settings expected = values;
    // Every box was unticked in the state, so each box's field, reached through its member
    // pointer, has to be false in the result.
    for (const launcherCheckBox& box : launcherCheckBoxes()) expected.*box.pField = false;
    // 3 is shown as "The lowest", which stores 8, and 144 is shown as "60". Opening the dialog and
    // applying it is therefore enough to change values outside the sets.
    expected.iTextureQuality = 8;
    expected.iFpsLimit = 60;
    EXPECT_EQ(applied, expected);
}

TEST(LauncherModel, EveryControlHasOneRowAndOneTabStop)
{
    const auto rows = launcherRowOrder();
    const auto tabs = launcherTabOrder();
    ASSERT_EQ(rows.size(), size_t(kLauncherCheckBoxCount + kLauncherListCount + 2));
    // Compares the ids regardless of order, so a control that is added to only one of the two
    // sequences fails here.
    EXPECT_TRUE(std::is_permutation(rows.begin(), rows.end(), tabs.begin(), tabs.end()));
    EXPECT_EQ(tabs.front(), kLauncherOk);
    // Each id has to be OK, Cancel, or known as a check box or a list; a number without a control
    // behind it is reported by its value.
    for (int id : rows)
        EXPECT_TRUE(id == kLauncherOk || id == kLauncherCancel || findLauncherCheckBox(id) || findLauncherList(id))
            << id;
}
} // namespace

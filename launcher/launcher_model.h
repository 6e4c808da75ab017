#pragma once

#include "settings/settings.h"

#include <array>
#include <span>

// What the settings launcher's dialog shows, as plain data: the check boxes
// and drop-down lists with their items, which item a stored value shows and
// which value an item stores. Nothing here needs a window.

// Control ids name the controls in the orders below.
inline constexpr int kLauncherOk = 1;
inline constexpr int kLauncherCancel = 2;

struct launcherCheckBox {
    int iId;
    const char* pText;
    bool settings::*pField;
};

struct launcherList {
    int iId;
    const char* pLabel;
    std::span<const char* const> items;
    // The item shown for the stored value; -1 when none matches.
    int (*pShownItem)(const settings& values);
    // Stores the value of an item that exists.
    void (*pStoreItem)(settings& values, int item);
};

inline constexpr int kLauncherCheckBoxCount = 7;
inline constexpr int kLauncherListCount = 6;
inline constexpr int kNoItem = -1;

// The check boxes in the order they are filled and read.
std::span<const launcherCheckBox, kLauncherCheckBoxCount> launcherCheckBoxes();
// The lists in the order they are filled.
std::span<const launcherList, kLauncherListCount> launcherLists();

const launcherCheckBox* findLauncherCheckBox(int id);
const launcherList* findLauncherList(int id);

// The controls from the top of the dialog to the bottom (OK and Cancel share
// the last row), and the order Tab walks them, starting at OK.
std::span<const int> launcherRowOrder();
std::span<const int> launcherTabOrder();

// The dialog's controls as values: one flag per check box and one item per
// list, in the orders of launcherCheckBoxes and launcherLists.
struct launcherDialogState {
    std::array<bool, kLauncherCheckBoxCount> aChecked{};
    std::array<int, kLauncherListCount> aSelected{};

    bool operator==(const launcherDialogState&) const = default;
};

launcherDialogState dialogStateFromSettings(const settings& values);

// Stores the shown options into values and leaves every other field alone. A
// list without a selection (only the UI scale can have none) keeps its value.
void applyDialogState(const launcherDialogState& state, settings& values);

#pragma once

#include "app/ui/ui_tree_list.h"
#include "core/str.h"

#include <cstdint>
#include <ctime>

class uiMainMenu;

// The menu's three lists. They add nothing to the tree list; their rows
// are what tells them apart.
class uiMapList : public uiTreeList {
public:
    using uiTreeList::uiTreeList;
};

class uiSaveList : public uiTreeList {
public:
    uiSaveList(const vec2& position, const vec2& size);
    // Orders the save rows newest first; the given number of leading rows
    // (the new-file row) stays in place. Equal times keep their order.
    void sortByTime(const int& count);
};

class uiHotkeysList : public uiTreeList {
public:
    using uiTreeList::uiTreeList;
};

// The levels the new-game page offers, in its order.
inline constexpr const char* kMenuLevels[6] = {"level01", "level04", "level06", "level07", "level08", "level09"};

// One row per level; a click starts it.
void fillMapList(uiMainMenu& menu);
// The saved games of the user's save folder, newest first; when saving,
// headed by a row that proposes a new name. The first row is selected.
void fillSaveList(uiMainMenu& menu, const bool& saving);
// Loads the newest saved game and closes the menu when that worked.
void loadLastSave(uiMainMenu& menu);
// Removes a saved game by its name without ".save" and lists the load page
// again; a file that cannot be removed stays listed, with a message.
void deleteSaveFile(uiMainMenu& menu, const wstr& name);

// The clock that names the save page's new file; tests fix it.
extern std::time_t (*gpSaveListClock)();

// The proposed name of a new save made at this local time, without ".save".
wstr newSaveName(int year, int month, int day, int hour, int minute);

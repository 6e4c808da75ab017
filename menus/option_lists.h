#pragma once

#include "core/str.h"
#include "platform/display.h"
#include "settings/settings.h"

#include <vector>

// One entry of an option's value list as the choice dialog shows it.
struct optionEntry {
    wstr sCaption;
    float flValue = 0;
    float flValue2 = 0;
};

// A value list of the options page: the settings key it stores under and the
// label above its button.
struct optionList {
    const char* pKey;
    const char* pLabel;
    bool bRestartTooltip;
};

// The value lists of the options page below the check boxes, in page order,
// without the screen resolution (its entries come from the display).
const std::vector<optionList>& valueOptionLists();

// The entries of a list, captions translated where the game translates them.
std::vector<optionEntry> optionEntries(const char* key);

// The caption a list's button shows for the stored value; a value outside the
// list shows the list's fallback and never indexes a table.
wstr optionCaption(const char* key, const settings& values);

// Four windowed entries from the work area, then four full-screen entries
// from the screen size, each at 100, 75, 50 and 25 percent.
std::vector<optionEntry> resolutionEntries(const displaySize& workArea, const displaySize& screen);

// The resolution button's caption for a render size and mode.
wstr resolutionCaption(int width, int height, bool fullscreen);

// Where the resolution list asks for the display's sizes; tests put fixed
// sizes here.
extern displaySize (*gpWorkAreaSize)();
extern displaySize (*gpScreenSize)();

#pragma once

#include "menus/settings.h"
#include "platform/display.h"

// What start-up derives from the settings once they are read.

// The window size: the whole display, or the work area for a windowed game
// whose settings file could be opened.
displaySize windowSizeForSettings(const settings& values, bool settingsFileOpened, const displaySize& display,
                                  const displaySize& workArea);

// On a first start (no settings file) an Intel GPU starts without bloom. The
// vendor must be exactly "Intel". Returns true when the rule switched it off.
bool applyIntelRule(settings& values, bool settingsFileOpened, const char* vendor);

// The 3D render target: the window scaled by the resolution coefficient while
// bloom is on, else the window itself. Always at least 1 x 1 and at most the
// largest texture, whatever the stored coefficient.
displaySize renderSizeForSettings(const settings& values, const displaySize& window);

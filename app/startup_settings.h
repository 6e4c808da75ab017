#pragma once

#include "platform/display.h"
#include "settings/first_start.h"
#include "settings/settings.h"

#include <string>

// What start-up derives from the settings once they are read.

// The window size: the whole display, or the work area for a windowed game
// whose settings file could be opened.
displaySize windowSizeForSettings(const settings& values, bool settingsFileOpened, const displaySize& display,
                                  const displaySize& workArea);

// A first start: the user folder is known and holds no settings file.
bool isFirstStart();

// On a first start on a software renderer the densest ground cover, the
// grass clusters and meadow flowers near the camera (thousands of blades in
// every chunk in view, in the main scene and the reflection), starts off as
// well, and the log says so. No key of the settings file holds it, so a
// settings file the player wrote brings it back. Returns whether it is
// drawn.
bool denseGroundCoverFits(bool settingsFileOpened, const std::string& renderer);

// The 3D render target: the window scaled by the resolution coefficient while
// bloom is on, else the window itself. Always at least 1 x 1 and at most the
// largest texture, whatever the stored coefficient.
displaySize renderSizeForSettings(const settings& values, const displaySize& window);

#pragma once

#include "platform/display.h"
#include "settings/settings.h"

#include <string>

// What start-up derives from the settings once they are read.

// The window size: the whole display, or the work area for a windowed game
// whose settings file could be opened.
displaySize windowSizeForSettings(const settings& values, bool settingsFileOpened, const displaySize& display,
                                  const displaySize& workArea);

// On a first start (no settings file) an Intel GPU starts without bloom. The
// vendor must be exactly "Intel". Returns true when the rule switched it off.
bool applyIntelRule(settings& values, bool settingsFileOpened, const char* vendor);

// A first start: the user folder is known and holds no settings file.
bool isFirstStart();

// Whether the GL renderer string names a rasteriser that runs on the
// processor (Mesa's llvmpipe, softpipe and swrast, Windows' GDI Generic,
// SwiftShader), where every sample and every layer of grass costs processor
// time. Letter case does not matter.
bool isSoftwareRenderer(const std::string& renderer);

// On a first start (no settings file) on a software renderer, the settings
// that cost most there start off: multisampling, shadows and the water's
// reflection. Each lowered setting is logged with the reason. A settings
// file the player wrote is never overridden. Returns true when any was
// lowered.
bool applySoftwareRendererRule(settings& values, bool settingsFileOpened, const std::string& renderer);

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

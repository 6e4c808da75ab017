#pragma once

#include "settings/settings.h"

#include <string>

// What a first start (no settings file yet) changes of the defaults for the
// machine it runs on. The game applies these rules as it starts; the settings
// launcher opens on the same values, so that a player who presses OK there
// writes what the game would have chosen. A settings file the player wrote is
// never changed by them. Each rule logs what it lowered and why.

// Whether the GL renderer string names a rasteriser that runs on the
// processor (Mesa's llvmpipe, softpipe and swrast, Windows' GDI Generic,
// SwiftShader), where every sample and every layer of grass costs processor
// time. Letter case does not matter.
bool isSoftwareRenderer(const std::string& renderer);

// On a software renderer the settings that cost most there start off:
// multisampling, shadows, the water's reflection, anisotropic filtering and
// bloom (its post pass reads every pixel once more), and textures come at
// half their size. Returns true when any was lowered.
bool applySoftwareRendererRule(settings& values, bool settingsFileOpened, const std::string& renderer);

// An Intel GPU starts without bloom. The vendor must be exactly "Intel".
// Returns true when the rule switched it off.
bool applyIntelRule(settings& values, bool settingsFileOpened, const char* vendor);

// The HUD's fixed frames at UI scale 1, as the world lays them out: the
// minimap in the lower left corner with its button column, the build bar
// centred at the bottom but kept clear of the minimap, the build queue's row at
// the top right, and the side panels (a building's, a citizen's) sliding in
// at the right, centred on the screen's height.
namespace hudFrame {
inline constexpr float kMiniMapWidth = 294.0f;
inline constexpr float kMiniMapHeight = 254.0f;
inline constexpr float kBuildBarWidth = 751.0f;
inline constexpr float kBuildBarHeight = 87.0f;
inline constexpr float kQueueTop = 10.0f;
inline constexpr float kQueueItemHeight = 87.0f;
inline constexpr float kBuildingPanelWidth = 418.0f;
inline constexpr float kBuildingPanelHeight = 781.0f;
inline constexpr float kAgentPanelWidth = 420.0f;
inline constexpr float kAgentPanelHeight = 666.0f;
// How far above the screen's middle each side panel's top stands.
inline constexpr float kBuildingPanelRise = 350.0f;
inline constexpr float kAgentPanelRise = 333.0f;
// Between the minimap and the build bar, and below the queue's row.
inline constexpr float kGap = 5.0f;

// The build bar's left edge on a screen this wide: centred, or right of the
// minimap where centred it would cover the minimap's buttons and the screen
// leaves room.
float buildBarLeft(float screenWidth, float scale);
// A side panel's top edge, its rise above the screen's middle.
float sidePanelTop(float screenHeight, float rise, float scale);
} // namespace hudFrame

// Whether the HUD's frames fit a screen of this size at this UI scale: each
// side panel on the screen below the queue's row and clear of the build bar,
// the build bar clear of the minimap.
bool hudFitsScreen(int width, int height, float scale);
// The UI scale a first start takes for a screen: the largest of 100 %, 90 %
// and 80 % at which the HUD fits, and 80 % when none does.
float uiScaleFittingScreen(int width, int height);
// On a screen too small for the HUD at the stored UI scale, the scale drops
// to uiScaleFittingScreen. Returns true when it did.
bool applyScreenFitRule(settings& values, bool settingsFileOpened, int width, int height);

/*
 * Derives start-up decisions from the settings and the machine: the window size, the size the 3D
 * scene is rendered at, whether this is a first start, and whether the dense ground cover is
 * drawn. The functions keep no state between calls.
 */
#include "app/startup_settings.h"

#include "core/log.h"
#include "core/utf.h"
#include "settings/settings_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr float kLargestRenderSide = 16384.0f;

// Scales one side and rounds down, so 1081 at 0.5 gives 540. Both limits are checked before the
// cast, because converting NaN or a float beyond the range of int is undefined.
int renderSide(int side, float coefficient)
{
    float scaled = static_cast<float>(side) * coefficient;
    if (!(scaled >= 1.0f)) // also NaN
        return 1;
    if (scaled > kLargestRenderSide) return static_cast<int>(kLargestRenderSide);
    return static_cast<int>(std::floor(scaled));
}

} // namespace

displaySize windowSizeForSettings(const settings& values, bool settingsFileOpened, const displaySize& display,
                                  const displaySize& workArea)
{
    // Without an opened settings file the window takes the whole display, even if the values say
    // windowed.
    if (settingsFileOpened && !values.bFullscreen) return workArea;
    return display;
}

bool isFirstStart()
{
    const wstr path = userSettingsPath();
    if (path.isEmpty()) return false;
    std::error_code ignored;
    // With an error code passed in, exists does not throw; when the check itself fails it returns
    // false, and the start counts as a first one.
    return !std::filesystem::exists(std::filesystem::path(wideToUtf8(path).c_str()), ignored);
}

bool denseGroundCoverFits(bool settingsFileOpened, const std::string& renderer)
{
    if (settingsFileOpened || !isSoftwareRenderer(renderer)) return true;
    logLine("Software renderer \"%s\": the grass and meadow flowers near the camera are left out for this first "
            "start, since every blade is drawn by the processor; a settings file of the player's brings them back",
            renderer.c_str());
    return false;
}

displaySize renderSizeForSettings(const settings& values, const displaySize& window)
{
    // Each side is scaled by itself: with bloom on and a coefficient of 0.75, a 1920 x 1080 window
    // renders at 1440 x 810.
    float coefficient = values.bBloom ? values.flResolutionCoef : 1.0f;
    return {renderSide(window.iWidth, coefficient), renderSide(window.iHeight, coefficient)};
}

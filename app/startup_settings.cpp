#include "app/startup_settings.h"

#include "core/log.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kLargestRenderSide = 16384.0f;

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
    if (settingsFileOpened && !values.bFullscreen) return workArea;
    return display;
}

bool applyIntelRule(settings& values, bool settingsFileOpened, const char* vendor)
{
    if (settingsFileOpened || !vendor || std::strcmp(vendor, "Intel") != 0) return false;
    logLine("Intel GPU detected, reverting bBloom to 0");
    values.bBloom = false;
    return true;
}

displaySize renderSizeForSettings(const settings& values, const displaySize& window)
{
    float coefficient = values.bBloom ? values.flResolutionCoef : 1.0f;
    return {renderSide(window.iWidth, coefficient), renderSide(window.iHeight, coefficient)};
}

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

// Names, in lower case, that software rasterisers put in the renderer string.
constexpr const char* kSoftwareRenderers[] = {"llvmpipe",    "softpipe",   "swrast", "software rasterizer",
                                              "gdi generic", "swiftshader"};

std::string rendererInLowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void lowerForSoftwareRenderer(const std::string& renderer, const char* name, auto& value, auto lowered)
{
    if (value == lowered) return;
    logLine("Software renderer \"%s\": %s lowered to %d for this first start, since every pixel is drawn by the "
            "processor; the Options page switches it back on",
            renderer.c_str(), name, static_cast<int>(lowered));
    value = lowered;
}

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

bool isFirstStart()
{
    const wstr path = userSettingsPath();
    if (path.isEmpty()) return false;
    std::error_code ignored;
    return !std::filesystem::exists(std::filesystem::path(wideToUtf8(path).c_str()), ignored);
}

bool isSoftwareRenderer(const std::string& renderer)
{
    const std::string lower = rendererInLowerCase(renderer);
    return std::any_of(std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
                       [&](const char* name) { return lower.find(name) != std::string::npos; });
}

bool applySoftwareRendererRule(settings& values, bool settingsFileOpened, const std::string& renderer)
{
    if (settingsFileOpened || !isSoftwareRenderer(renderer)) return false;
    const settings before = values;
    lowerForSoftwareRenderer(renderer, "bMultisampling", values.bMultisampling, false);
    lowerForSoftwareRenderer(renderer, "iShadowQuality", values.iShadowQuality, 0);
    lowerForSoftwareRenderer(renderer, "iReflectionQuality", values.iReflectionQuality, 0);
    return !(values == before);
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
    float coefficient = values.bBloom ? values.flResolutionCoef : 1.0f;
    return {renderSide(window.iWidth, coefficient), renderSide(window.iHeight, coefficient)};
}

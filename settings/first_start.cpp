#include "settings/first_start.h"

#include "core/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Names, in lower case, that software rasterisers put in the renderer string.
constexpr const char* kSoftwareRenderers[] = {"llvmpipe",    "softpipe",   "swrast", "software rasterizer",
                                              "gdi generic", "swiftshader"};

// The UI scales a first start may take, largest first: the Options page and
// the launcher offer each of them.
constexpr float kFittingScales[] = {1.0f, 0.9f, 0.8f};
// The Options page's "Lower": textures at half their size.
constexpr int32_t kSoftwareTextureQuality = 2;

std::string inLowerCase(std::string text)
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

float hudScaled(float v, float scale) { return std::round(v * scale); }

struct hudRect {
    float left, top, right, bottom;
    bool meets(const hudRect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

} // namespace

bool isSoftwareRenderer(const std::string& renderer)
{
    const std::string lower = inLowerCase(renderer);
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
    lowerForSoftwareRenderer(renderer, "bAnisotropic", values.bAnisotropic, false);
    lowerForSoftwareRenderer(renderer, "bBloom", values.bBloom, false);
    // The driver keeps every texture in the game's own memory: at full size
    // the trees' and the ground's arrays alone hold about 700 MB there.
    if (values.iTextureQuality < kSoftwareTextureQuality)
        lowerForSoftwareRenderer(renderer, "iTextureQuality", values.iTextureQuality, kSoftwareTextureQuality);
    return !(values == before);
}

bool applyIntelRule(settings& values, bool settingsFileOpened, const char* vendor)
{
    if (settingsFileOpened || !vendor || std::strcmp(vendor, "Intel") != 0) return false;
    logLine("Intel GPU detected, reverting bBloom to 0");
    values.bBloom = false;
    return true;
}

namespace hudFrame {

float buildBarLeft(float screenWidth, float scale)
{
    // The bar's art is centred on an offset of 375, not on its half width.
    const float centred = screenWidth / 2 - 375.0f * scale;
    // Where it would cover the minimap's buttons it moves right of them, as
    // far as the screen leaves it room.
    const float clear = hudScaled(kMiniMapWidth, scale) + hudScaled(kGap, scale);
    if (centred >= clear || clear + hudScaled(kBuildBarWidth, scale) > screenWidth) return centred;
    return clear;
}

float sidePanelTop(float screenHeight, float rise, float scale) { return screenHeight / 2 - hudScaled(rise, scale); }

} // namespace hudFrame

bool hudFitsScreen(int width, int height, float scale)
{
    using namespace hudFrame;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float barLeft = buildBarLeft(W, scale);
    const hudRect bar{barLeft, H - hudScaled(kBuildBarHeight, scale), barLeft + hudScaled(kBuildBarWidth, scale), H};
    const float queueBottom = hudScaled(kQueueTop, scale) + hudScaled(kQueueItemHeight, scale);
    const struct {
        float width, height, rise;
    } panels[] = {{kBuildingPanelWidth, kBuildingPanelHeight, kBuildingPanelRise},
                  {kAgentPanelWidth, kAgentPanelHeight, kAgentPanelRise}};
    for (const auto& p : panels) {
        const float top = sidePanelTop(H, p.rise, scale);
        const hudRect panel{W - hudScaled(p.width, scale), top, W, top + hudScaled(p.height, scale)};
        if (panel.top < queueBottom || panel.bottom > H || panel.meets(bar)) return false;
    }
    return bar.right <= W;
}

float uiScaleFittingScreen(int width, int height)
{
    for (float scale : kFittingScales)
        if (hudFitsScreen(width, height, scale)) return scale;
    return kFittingScales[std::size(kFittingScales) - 1];
}

bool applyScreenFitRule(settings& values, bool settingsFileOpened, int width, int height)
{
    if (settingsFileOpened || hudFitsScreen(width, height, values.flUIScale)) return false;
    const float fitting = uiScaleFittingScreen(width, height);
    if (fitting >= values.flUIScale) return false;
    logLine("Screen %d x %d: flUIScale lowered to %.1f for this first start, since the panels do not fit it at "
            "%.1f; the Options page sets it back",
            width, height, fitting, values.flUIScale);
    values.flUIScale = fitting;
    return true;
}

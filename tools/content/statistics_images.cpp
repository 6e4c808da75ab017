// The images of the map tools and the control panel: the minimap panel's
// background and its column of buttons, the control panel's parchment and
// the minus and plus marks of its settings. Flat placeholder art.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace statisticsArt {

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kWood{112, 74, 42, 255};
constexpr Colour kDarkWood{64, 40, 24, 255};
constexpr Colour kLightWood{150, 104, 62, 255};
constexpr Colour kParchment{228, 210, 170, 255};
constexpr Colour kParchmentEdge{170, 140, 92, 255};
constexpr Colour kInk{56, 34, 18, 255};
constexpr Colour kRed{170, 46, 34, 255};
constexpr Colour kGreen{64, 124, 56, 255};
constexpr Colour kGold{214, 172, 62, 255};

using painter = std::function<void(Image&, float w, float h)>;

// The minimap panel: a wooden board with a recessed square for the map and
// room for the button column on the right.
Image miniMapBoard()
{
    const int w = 294 * 2, h = 254 * 2;
    Image im(w, h, 4, kWood);
    im.frameRect(0, 0, w, h, 6, kDarkWood);
    im.fillRect(20, 20, 20 + 240 * 2 - 8, 20 + 240 * 2 - 8, kDarkWood);
    im.fillRect(w - 90, 6, w - 6, h - 6, kLightWood);
    return im;
}

// A round button face with a mark; the hover face is lighter.
Image button(const painter& mark, bool hover)
{
    const int size = 72;
    Image im(size, size, 4, kClear);
    im.fillCircle(size * 0.5f, size * 0.5f, size * 0.46f, hover ? kGold : kParchmentEdge);
    im.ring(size * 0.5f, size * 0.5f, size * 0.46f, 4, kDarkWood);
    mark(im, static_cast<float>(size), static_cast<float>(size));
    return im;
}

const struct columnMark {
    const char* name;
    painter paint;
} kColumn[] = {
    {"ui_panel_left",
     [](Image& im, float w, float h) {
         im.fillPolygon({w * 0.3f, h * 0.5f, w * 0.65f, h * 0.28f, w * 0.65f, h * 0.72f}, kInk);
     }},
    {"ui_panel_right",
     [](Image& im, float w, float h) {
         im.fillPolygon({w * 0.7f, h * 0.5f, w * 0.35f, h * 0.28f, w * 0.35f, h * 0.72f}, kInk);
     }},
    {"ui_btn_menu",
     [](Image& im, float w, float h) {
         for (float y : {0.35f, 0.5f, 0.65f}) im.line(w * 0.3f, h * y, w * 0.7f, h * y, 4, kInk);
     }},
    {"ui_btn_map",
     [](Image& im, float w, float h) {
         im.fillPolygon({w * 0.25f, h * 0.3f, w * 0.42f, h * 0.25f, w * 0.58f, h * 0.3f, w * 0.75f, h * 0.25f,
                         w * 0.75f, h * 0.7f, w * 0.58f, h * 0.75f, w * 0.42f, h * 0.7f, w * 0.25f, h * 0.75f},
                        kParchment);
         im.line(w * 0.42f, h * 0.25f, w * 0.42f, h * 0.7f, 2, kInk);
         im.line(w * 0.58f, h * 0.3f, w * 0.58f, h * 0.75f, 2, kInk);
     }},
    {"ui_btn_overlays",
     [](Image& im, float w, float h) {
         im.fillPolygon({w * 0.5f, h * 0.25f, w * 0.78f, h * 0.4f, w * 0.5f, h * 0.55f, w * 0.22f, h * 0.4f}, kGreen);
         im.fillPolygon({w * 0.5f, h * 0.45f, w * 0.78f, h * 0.6f, w * 0.5f, h * 0.75f, w * 0.22f, h * 0.6f}, kRed);
     }},
    {"ui_btn_rada",
     [](Image& im, float w, float h) {
         im.fillRect(static_cast<int>(w * 0.3f), static_cast<int>(h * 0.45f), static_cast<int>(w * 0.7f),
                     static_cast<int>(h * 0.75f), kParchment);
         im.fillPolygon({w * 0.25f, h * 0.47f, w * 0.5f, h * 0.25f, w * 0.75f, h * 0.47f}, kRed);
     }},
    {"ui_btn_help",
     [](Image& im, float w, float h) {
         im.ring(w * 0.5f, h * 0.42f, w * 0.13f, 4, kInk);
         im.fillCircle(w * 0.5f, h * 0.72f, w * 0.045f, kInk);
     }},
};

// The control panel's sheet: parchment in a wooden frame, a title band.
Image controlPanel(int w, int h)
{
    const int rim = std::max(8, w / 80);
    Image im(w, h, 4, kWood);
    im.frameRect(0, 0, w, h, std::max(2, rim / 3), kDarkWood);
    im.fillRect(rim, rim, w - rim, h - rim, kParchment);
    im.frameRect(rim, rim, w - rim, h - rim, std::max(1, rim / 4), kParchmentEdge);
    im.line(static_cast<float>(rim * 4), h * 0.1f, static_cast<float>(w - rim * 4), h * 0.1f,
            std::max(1.0f, w / 540.0f), kParchmentEdge);
    return im;
}

// The minus and plus of every step button, here and in the building panels
// (wages, counts): a 40 x 40 mark drawn 20 x 20.
Image plusMinus(bool plus)
{
    const int size = 40;
    Image im(size, size, 4, kClear);
    im.line(size * 0.25f, size * 0.5f, size * 0.75f, size * 0.5f, 5, plus ? kGreen : kRed);
    if (plus) im.line(size * 0.5f, size * 0.25f, size * 0.5f, size * 0.75f, 5, kGreen);
    return im;
}

bool writeStatisticsImages(const std::filesystem::path& dir)
{
    bool ok = writePng(dir, "models/ui_minimap_bg.png", miniMapBoard());
    for (const columnMark& m : kColumn) {
        ok = ok && writePng(dir, std::string("models/") + m.name + ".png", button(m.paint, false));
        ok = ok && writePng(dir, std::string("models/") + m.name + "_hover.png", button(m.paint, true));
    }
    ok = ok && writePng(dir, "models/ui_control_panel1080.png", controlPanel(1081, 709));
    ok = ok && writePng(dir, "models/ui_control_panel4k.png", controlPanel(2162, 1418));
    ok = ok && writePng(dir, "models/ui_button_40_minus.png", plusMinus(false));
    ok = ok && writePng(dir, "models/ui_button_40_plus.png", plusMinus(true));
    return ok;
}

} // namespace statisticsArt
} // namespace

CONTENT_STEP(statistics_images, statisticsArt::writeStatisticsImages);

} // namespace content

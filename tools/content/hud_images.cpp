// The HUD's images: build bar and its popup, the build queue's items, the
// state bar, the textured buttons and the resource panel's small marks (the
// icons of buildings and resources are icon_images.cpp's). Flat placeholder art; every button state has its own shade
// and mark so the states tell themselves apart.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace hudArt {

// Alpha 0: images that start from this stay see-through wherever nothing is drawn, while panel()
// starts from opaque wood.
constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kWood{120, 78, 44, 255};
constexpr Colour kDarkWood{70, 44, 26, 255};
constexpr Colour kParchment{226, 206, 164, 255};
constexpr Colour kParchmentEdge{176, 146, 98, 255};
constexpr Colour kInk{60, 36, 20, 255};

// The values double as indices: writeButtonSet() and writeTexturedButtons() count 0 to 2, cast to
// this enum or compare with it, and pick the file suffix by the same number. Reordering one list
// without the other would save a face under the wrong state's name.
enum state { NORMAL, HOVER, PRESSED };
const char* const kStateSuffix[3] = {"", "_hover", "_pressed"};

// Scales the three colour channels and keeps alpha. The cap at 255 matters because a larger float
// does not fit the 8-bit cast: parchment red 226 * 1.35 is about 305 and becomes 255, while its
// blue 164 gives 221, the fraction dropped.
Colour shade(Colour c, float f)
{
    const auto ch = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::fmin(255.0f, v * f)); };
    return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A framed panel: parchment face inside a wooden rim.
Image panel(int w, int h, Colour face = kParchment, int rim = 3)
{
    Image image(w, h, 4, kWood);
    image.frameRect(0, 0, w, h, 1, kDarkWood);
    // The face goes on before its thin edge line, which lies on the face's outermost pixels and
    // would be covered the other way round.
    image.fillRect(rim, rim, w - rim, h - rim, face);
    image.frameRect(rim, rim, w - rim, h - rim, 1, kParchmentEdge);
    return image;
}

// A round-cornered button face: brighter when hovered, darker and sunk with
// a dark rim when pressed.
Image buttonFace(int w, int h, state s, Colour base)
{
    Image image(w, h, 4, kClear);
    const Colour face = s == HOVER ? shade(base, 1.35f) : s == PRESSED ? shade(base, 0.6f) : base;
    // The corner radius is a fifth of the shorter side, 8 for a 40-pixel button. The two crossing
    // bands leave the four corner squares empty, and the circles fill them.
    const float r = std::fmin(w, h) * 0.2f;
    image.fillRect(static_cast<int>(r), 0, w - static_cast<int>(r), h, face);
    image.fillRect(0, static_cast<int>(r), w, h - static_cast<int>(r), face);
    for (float cx : {r, w - r})
        for (float cy : {r, h - r}) image.fillCircle(cx - 0.5f, cy - 0.5f, r, face);
    // At least one pixel even for sides under 14. A 40-pixel button gets a rim of 2, or 4 when
    // pressed; a 25-pixel one gets 1, or 2.
    const int rim = std::max(1, std::min(w, h) / 14);
    image.frameRect(0, 0, w, h, s == PRESSED ? rim * 2 : rim, s == HOVER ? Colour{250, 230, 170, 255} : kDarkWood);
    return image;
}

using mark = std::function<void(Image&, Colour)>;

// Two bars placed by fractions of the image, so one function serves several sizes. Multiplying
// before the integer division keeps the precision: at width 26 the bars span 7 to 11 and 14 to 18.
void pauseMark(Image& im, Colour c)
{
    const int w = im.width(), h = im.height();
    im.fillRect(w * 3 / 10, h / 4, w * 9 / 20, h * 3 / 4, c);
    im.fillRect(w * 11 / 20, h / 4, w * 7 / 10, h * 3 / 4, c);
}

// `count` play triangles side by side.
mark playMark(int count)
{
    // The triangles share half the image's width whatever their number, so more of them means
    // narrower ones of the same height: at width 26, one is 13 wide and three are about 4.3 each.
    // The count is captured by value because the lambda outlives this call.
    return [count](Image& im, Colour c) {
        const float w = static_cast<float>(im.width()), h = static_cast<float>(im.height());
        const float step = w * 0.5f / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float x = w * 0.25f + step * static_cast<float>(i);
            im.fillPolygon({x, h * 0.25f, x + step, h * 0.5f, x, h * 0.75f}, c);
        }
    };
}

void arrowMark(Image& im, Colour c, bool left)
{
    const float w = static_cast<float>(im.width()), h = static_cast<float>(im.height());
    // a is the flat side and b the tip; swapping them mirrors the arrow. At width 40 the right
    // arrow runs from 12 to 28.
    const float a = left ? w * 0.7f : w * 0.3f, b = left ? w * 0.3f : w * 0.7f;
    im.fillPolygon({a, h * 0.2f, b, h * 0.5f, a, h * 0.8f}, c);
}

// Draws a fresh face for each state, lays the mark over it and saves it under the stem plus the
// state's suffix. It stops at the first failed write, leaving the earlier states' files in place.
bool writeButtonSet(const std::filesystem::path& dir, const std::string& stem, int w, int h, Colour base,
                    const mark& m = nullptr)
{
    for (int s = 0; s < 3; ++s) {
        Image image = buttonFace(w, h, static_cast<state>(s), base);
        // An empty mark leaves the face plain; calling it unchecked would throw. Pressed faces are
        // darkened, hence the light mark on them.
        if (m) m(image, s == PRESSED ? kParchment : kInk);
        if (!writePng(dir, "models/" + stem + kStateSuffix[s] + ".png", image)) return false;
    }
    return true;
}

bool writeBuildBar(const std::filesystem::path& dir)
{
    // From here on, ok && skips every later write once one has failed, though the drawing itself
    // still runs.
    bool ok = writePng(dir, "models/ui_buildbar.png", panel(751, 87, shade(kWood, 1.2f)));
    for (int k = 1; k <= 2; ++k) {
        const char* size = k == 1 ? "_1080" : "_4k";
        ok =
            ok && writePng(dir, std::string("models/ui_buildbar_popup_header") + size + ".png", panel(588 * k, 62 * k));
        // Only side stripes and no top or bottom rim, so the piece can join the header and footer,
        // which have the same width of 588 * k.
        Image middle(588 * k, 135 * k, 4, kParchment);
        middle.fillRect(0, 0, 3 * k, 135 * k, kWood);
        middle.fillRect(588 * k - 3 * k, 0, 588 * k, 135 * k, kWood);
        ok = ok && writePng(dir, std::string("models/ui_buildbar_popup_middle") + size + ".png", middle);
        ok =
            ok && writePng(dir, std::string("models/ui_buildbar_popup_footer") + size + ".png", panel(588 * k, 15 * k));
        ok = ok && writePng(dir, std::string("models/ui_buildbar_popup_info") + size + ".png", panel(450 * k, 103 * k));
    }
    ok = ok && writePng(dir, "models/ui_buildbar_icon_bg.png", panel(105, 126, kParchment, 2));
    ok = ok && writePng(dir, "models/ui_buildbar_icon_bg_hover.png", panel(105, 126, shade(kParchment, 1.1f), 4));
    // The copy is taken while the face is still blank; taken after arrowMark() it would carry the
    // right arrow as well.
    Image next = buttonFace(40, 40, NORMAL, kWood), previous = next;
    arrowMark(next, kParchment, false);
    arrowMark(previous, kParchment, true);
    ok = ok && writePng(dir, "models/ui_button_80_continue.png", next);
    ok = ok && writePng(dir, "models/ui_button_80_continue_reverse.png", previous);
    // These marks use fixed pixel positions made for 25 by 25, unlike pauseMark() and playMark(),
    // so a new button size needs new coordinates.
    ok = ok && writeButtonSet(dir, "ui_help_button2", 25, 25, Colour{70, 110, 170, 255}, [](Image& im, Colour c) {
             im.fillCircle(12, 18, 2, c);
             im.ring(12, 9, 5, 2, c);
         });
    ok = ok && writeButtonSet(dir, "ui_search_button", 25, 25, Colour{90, 140, 80, 255}, [](Image& im, Colour c) {
             im.ring(10, 10, 6, 2, c);
             im.line(14, 14, 21, 21, 3, c);
         });
    return ok;
}

bool writeQueueImages(const std::filesystem::path& dir)
{
    Image frame(80, 87, 4, kClear);
    frame.frameRect(0, 0, 80, 87, 4, kWood);
    // Drawn after the 4-pixel wooden frame, which would otherwise hide this outline.
    frame.frameRect(0, 0, 80, 87, 1, kDarkWood);
    frame.fillRect(4, 76, 76, 87, kWood);
    bool ok = writePng(dir, "models/ui_queue_item.png", frame);
    Image trees(33, 20, 4, kClear);
    // The trees span x 1 to 13 and 10 to 22, overlapping by 3; the rest of the 33-pixel width
    // stays clear.
    for (float x : {7.0f, 16.0f}) trees.fillPolygon({x - 6, 17, x, 2, x + 6, 17}, Colour{40, 110, 50, 255});
    ok = ok && writePng(dir, "models/ui_queue_item_trees.png", trees);
    // Each name completes the file name ui_queue_item_<name>.png, so renaming an entry renames its
    // image.
    const struct {
        const char* name;
        Colour colour;
    } problems[] = {{"no_foresters", {60, 130, 60, 255}},
                    {"no_resource", {190, 120, 40, 255}},
                    {"no_builders", {170, 60, 50, 255}}};
    for (const auto& p : problems) {
        Image image(30, 30, 4, kClear);
        image.fillCircle(14.5f, 14.5f, 14, p.colour);
        // An exclamation mark: a bar of 12 rows, a gap of 3, then a dot of 3.
        image.fillRect(13, 6, 16, 18, kParchment);
        image.fillRect(13, 21, 16, 24, kParchment);
        ok = ok && writePng(dir, std::string("models/ui_queue_item_") + p.name + ".png", image);
    }
    Image demolish(35, 35, 4, kClear);
    demolish.line(5, 5, 30, 30, 5, Colour{200, 40, 30, 255});
    demolish.line(30, 5, 5, 30, 5, Colour{200, 40, 30, 255});
    ok = ok && writePng(dir, "models/ui_queue_item_demolish.png", demolish);
    Image selected(70, 70, 4, kClear);
    selected.frameRect(0, 0, 70, 70, 3, Colour{240, 240, 130, 255});
    ok = ok && writePng(dir, "models/ui_queue_item_selected.png", selected);
    Image pause = buttonFace(20, 20, NORMAL, kWood), play = pause;
    pauseMark(pause, kParchment);
    playMark(1)(play, kParchment);
    ok = ok && writePng(dir, "models/ui_queue_item_pause.png", pause);
    return ok && writePng(dir, "models/ui_queue_item_play.png", play);
}

bool writeStateBar(const std::filesystem::path& dir)
{
    bool ok = writePng(dir, "models/ui_statebar_bg_1080.png", panel(457, 42, shade(kWood, 1.1f)));
    // Twice the 1080 bar in width, height and rim, the default rim being 3.
    ok = ok && writePng(dir, "models/ui_statebar_bg_4k.png", panel(914, 84, shade(kWood, 1.1f), 6));
    ok = ok && writeButtonSet(dir, "ui_statebar_speed_pause", 26, 26, kParchment, pauseMark);
    ok = ok && writeButtonSet(dir, "ui_statebar_speed_1", 26, 26, kParchment, playMark(1));
    ok = ok && writeButtonSet(dir, "ui_statebar_speed_2", 26, 26, kParchment, playMark(2));
    ok = ok && writeButtonSet(dir, "ui_statebar_speed_3", 26, 26, kParchment, playMark(3));
    ok = ok && writeButtonSet(dir, "ui_statebar_population", 32, 32, kParchment, [](Image& im, Colour c) {
             im.fillCircle(16, 11, 5, c);
             // This circle reaches y 35 in a 32-pixel image, so the shoulders are cut off at the
             // bottom edge.
             im.fillCircle(16, 26, 9, c);
         });
    ok = ok && writeButtonSet(dir, "ui_statebar_economy", 32, 32, kParchment, [](Image& im, Colour c) {
             im.ring(16, 16, 9, 3, c);
             im.fillRect(15, 10, 18, 22, c);
         });
    Image markImage(5, 8, 4, kClear);
    markImage.fillPolygon({0, 0, 5, 0, 2.5f, 8}, kParchment);
    return ok && writePng(dir, "models/ui_statebar_mark.png", markImage);
}

bool writeTexturedButtons(const std::filesystem::path& dir)
{
    Image pattern(40, 40, 4, kClear);
    for (int i = 0; i < 40; i += 8)
        pattern.line(static_cast<float>(i), 0, static_cast<float>(i) + 20, 40, 2, Colour{230, 200, 120, 255});
    bool ok = writePng(dir, "models/ui_help_button_vizerunok.png", pattern);
    // Hollow frames, so the pattern below shows through.
    for (int s = 0; s < 3; ++s) {
        // Built without buttonFace(), whose filled face would hide the pattern. The rim changes
        // only on hover; a pressed button differs from a normal one by its light mark.
        Image image(40, 40, 4, kClear);
        image.frameRect(0, 0, 40, 40, 3, s == HOVER ? Colour{250, 230, 170, 255} : kDarkWood);
        image.fillCircle(20, 28, 2.5f, s == PRESSED ? kParchment : kInk);
        image.ring(20, 16, 6, 2.5f, s == PRESSED ? kParchment : kInk);
        ok = ok && writePng(dir, std::string("models/ui_help_button") + kStateSuffix[s] + ".png", image);
    }
    ok = ok && writeButtonSet(dir, "ui_button_80", 40, 40, kWood);
    return ok && writeButtonSet(dir, "ui_button_40", 20, 20, kWood);
}

bool writeResourceImages(const std::filesystem::path& dir)
{
    Image harvest(17, 17, 4, kClear);
    harvest.fillPolygon({2, 15, 8, 2, 15, 15}, Colour{220, 180, 40, 255});
    bool ok = writePng(dir, "models/resource_icons/harvest.png", harvest);
    Image inf(8, 8, 4, kClear);
    // Two rings meeting near x 3.75 make a lying figure eight.
    inf.ring(2.0f, 3.5f, 1.8f, 1.0f, Colour{255, 255, 255, 255});
    inf.ring(5.5f, 3.5f, 1.8f, 1.0f, Colour{255, 255, 255, 255});
    ok = ok && writePng(dir, "models/ui_inf.png", inf);
    Image up(16, 10, 4, kClear), down(16, 10, 4, kClear);
    // Image y grows downwards, so the tip at y 1 points up.
    up.fillPolygon({2, 9, 8, 1, 14, 9}, Colour{80, 155, 58, 255});
    down.fillPolygon({2, 1, 14, 1, 8, 9}, Colour{193, 80, 36, 255});
    ok = ok && writePng(dir, "models/ui_resource_up.png", up) && writePng(dir, "models/ui_resource_down.png", down);
    return ok;
}

// Runs the groups in order and stops at the first that fails, so a false result can leave part of
// the images written.
bool writeHudImages(const std::filesystem::path& gameDir)
{
    return writeBuildBar(gameDir) && writeQueueImages(gameDir) && writeStateBar(gameDir) &&
           writeTexturedButtons(gameDir) && writeResourceImages(gameDir);
}

} // namespace hudArt
} // namespace

CONTENT_STEP(hud_images, hudArt::writeHudImages);

} // namespace content

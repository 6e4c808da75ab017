// The images of the selection panels: the building and agent panel
// backgrounds and header patterns, the title arrows, the action buttons'
// marks, the job-place slots and the alerts over buildings. Flat
// placeholder art, each mark distinct enough to tell the buttons apart.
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
namespace panelArt {

// Alpha 0: each image started with this colour stays see-through wherever no shape is painted.
constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kWood{120, 78, 44, 255};
constexpr Colour kDarkWood{70, 44, 26, 255};
constexpr Colour kParchment{226, 206, 164, 255};
constexpr Colour kParchmentEdge{176, 146, 98, 255};
constexpr Colour kInk{60, 36, 20, 255};
constexpr Colour kRed{176, 48, 36, 255};
constexpr Colour kGreen{70, 130, 60, 255};
constexpr Colour kBlue{60, 90, 150, 255};
constexpr Colour kGold{214, 170, 60, 255};

using painter = std::function<void(Image&, float w, float h)>;

// Paints from the outside in. With rim 12 the dark frame is 12 / 3 = 4 thick, the parchment starts
// 12 in from each side, and its edge is 12 / 6 = 2 thick. The std::max calls keep both frames at
// least 1 thick when the whole-number division gives 0, as it would for a rim below 3 or below 6.
Image panel(int w, int h, int rim)
{
    Image image(w, h, 4, kWood);
    image.frameRect(0, 0, w, h, std::max(1, rim / 3), kDarkWood);
    image.fillRect(rim, rim, w - rim, h - rim, kParchment);
    // Comes after the parchment fill, which covers the same rectangle and would hide it.
    image.frameRect(rim, rim, w - rim, h - rim, std::max(1, rim / 6), kParchmentEdge);
    return image;
}

// A side panel at both resolutions: the 4k one twice the 1080 one.
bool writeSidePanel(const std::filesystem::path& dir, const std::string& stem, int w, int h)
{
    // The rim doubles along with the size, so the frames keep their proportions: 4 and 2 thick
    // become 8 and 4. If the first write fails, the second is not tried.
    return writePng(dir, "models/" + stem + "_1080.png", panel(w, h, 12)) &&
           writePng(dir, "models/" + stem + "_4k.png", panel(w * 2, h * 2, 24));
}

// Eight embroidery-like bands: diamonds of varying colour and spacing.
Image headerPattern(int index)
{
    const int w = 321 * 2, h = 19 * 2;
    Image image(w, h, 4, kClear);
    const Colour colours[4] = {kRed, kDarkWood, kGreen, kBlue};
    // Colours repeat after four, so patterns 0 and 4 are both red; the step tells them apart, 18
    // against 34. The index must not be negative, or it would read outside the array.
    const Colour c = colours[index % 4];
    const float step = 18.0f + 4.0f * static_cast<float>(index);
    // A diamond is 2 * 0.45 * 38 = 34.2 wide. At index 0 the step of 18 makes them overlap into a
    // band; from index 5, with a step of 38, they stand apart. The outer ones run past the image's
    // sides.
    for (float x = step * 0.5f; x < w; x += step)
        image.fillPolygon({x, 2, x + h * 0.45f, h * 0.5f, x, h - 2.0f, x - h * 0.45f, h * 0.5f}, c);
    image.line(0, h * 0.5f, static_cast<float>(w), h * 0.5f, index % 2 ? 2.0f : 1.0f, c);
    return image;
}

// A mark on a transparent square, drawn at twice its on-screen size.
Image mark(int size, const painter& paint)
{
    // Size 20 gives a 40 x 40 image, size 40 gives 80 x 80. Painters work in fractions of the
    // width and height they are handed, so one painter suits either size.
    Image image(size * 2, size * 2, 4, kClear);
    // Called without a test, so an empty painter would throw std::bad_function_call here.
    paint(image, static_cast<float>(size * 2), static_cast<float>(size * 2));
    return image;
}

// The body shared by the cargo marks. On an 80 square it covers x 20 to 60 and y 32 to 62, the
// casts dropping the fractions, which leaves the space above it free for a second sign.
void crate(Image& im, float w, float h, Colour c)
{
    im.fillRect(static_cast<int>(w * 0.25f), static_cast<int>(h * 0.4f), static_cast<int>(w * 0.75f),
                static_cast<int>(h * 0.78f), c);
    // Has to repeat the fill's four bounds exactly; change one call and the outline leaves the
    // box. Its thickness is a fixed 2 and does not scale.
    im.frameRect(static_cast<int>(w * 0.25f), static_cast<int>(h * 0.4f), static_cast<int>(w * 0.75f),
                 static_cast<int>(h * 0.78f), 2, kInk);
}

void wheel(Image& im, float x, float y, float r) { im.ring(x, y, r, r * 0.35f, kInk); }

const struct actionMark {
    // Becomes the end of the output file's name, so changing the spelling renames the image:
    // "empty" gives ui_button_80_empty.png.
    const char* name;
    painter paint;
} kActions[] = {
    {"move_by_cart",
     [](Image& im, float w, float h) {
         crate(im, w, h, kGold);
         // Drawn after the crate because it overlaps it: on an 80 square the wheel's top is at
         // 65.6 - 8 = 57.6, above the crate's bottom at 62. One wheel here against two below is
         // what separates this mark from the wagon's, besides the crate's colour.
         wheel(im, w * 0.5f, h * 0.82f, w * 0.1f);
     }},
    {"move_by_wagon",
     [](Image& im, float w, float h) {
         crate(im, w, h, kWood);
         wheel(im, w * 0.33f, h * 0.82f, w * 0.1f);
         wheel(im, w * 0.67f, h * 0.82f, w * 0.1f);
     }},
    {"empty",
     [](Image& im, float w, float h) {
         crate(im, w, h, kParchment);
         // An upward arrowhead in the gap over the crate, ending at 0.32 where the crate starts at
         // 0.4. The stop mark puts its red block in the same gap.
         im.fillPolygon({w * 0.5f, h * 0.12f, w * 0.68f, h * 0.32f, w * 0.32f, h * 0.32f}, kGreen);
     }},
    {"stop_empty",
     [](Image& im, float w, float h) {
         crate(im, w, h, kParchment);
         im.fillRect(static_cast<int>(w * 0.38f), static_cast<int>(h * 0.12f), static_cast<int>(w * 0.62f),
                     static_cast<int>(h * 0.34f), kRed);
     }},
    {"destroy_resources",
     [](Image& im, float w, float h) {
         crate(im, w, h, kGold);
         im.line(w * 0.2f, h * 0.2f, w * 0.8f, h * 0.85f, w * 0.08f, kRed);
         im.line(w * 0.8f, h * 0.2f, w * 0.2f, h * 0.85f, w * 0.08f, kRed);
     }},
    {"recourse_supply",
     [](Image& im, float w, float h) {
         crate(im, w, h, kGold);
         im.fillPolygon({w * 0.1f, h * 0.5f, w * 0.3f, h * 0.38f, w * 0.3f, h * 0.62f}, kGreen);
     }},
    {"hire_options",
     [](Image& im, float w, float h) {
         im.fillCircle(w * 0.5f, h * 0.32f, w * 0.14f, kInk);
         im.fillPolygon({w * 0.25f, h * 0.85f, w * 0.35f, h * 0.5f, w * 0.65f, h * 0.5f, w * 0.75f, h * 0.85f}, kInk);
     }},
    {"demolish",
     [](Image& im, float w, float h) {
         // The handle goes first, so that the head drawn next covers its upper end.
         im.line(w * 0.25f, h * 0.8f, w * 0.7f, h * 0.3f, w * 0.08f, kWood);
         im.fillPolygon({w * 0.55f, h * 0.15f, w * 0.85f, h * 0.25f, w * 0.75f, h * 0.45f, w * 0.5f, h * 0.35f}, kInk);
     }},
    {"demolish_cancel",
     [](Image& im, float w, float h) {
         im.ring(w * 0.5f, h * 0.5f, w * 0.3f, w * 0.07f, kGreen);
         im.fillPolygon({w * 0.72f, h * 0.32f, w * 0.9f, h * 0.5f, w * 0.62f, h * 0.52f}, kGreen);
     }},
    {"pause",
     [](Image& im, float w, float h) {
         im.fillRect(static_cast<int>(w * 0.3f), static_cast<int>(h * 0.25f), static_cast<int>(w * 0.44f),
                     static_cast<int>(h * 0.75f), kInk);
         im.fillRect(static_cast<int>(w * 0.56f), static_cast<int>(h * 0.25f), static_cast<int>(w * 0.7f),
                     static_cast<int>(h * 0.75f), kInk);
     }},
};

// The alert marks, each on its own colour.
const struct alertMark {
    const char* name;
    // Fills the disc under the mark, so the painter must use other colours for its shapes to show.
    Colour colour;
    painter paint;
} kAlerts[] = {
    {"field", kGreen, [](Image& im, float w, float h) { im.line(w * 0.2f, h * 0.7f, w * 0.8f, h * 0.7f, 3, kInk); }},
    {"moving_out", kBlue,
     [](Image& im, float w, float h) {
         im.fillPolygon({w * 0.2f, h * 0.5f, w * 0.6f, h * 0.25f, w * 0.6f, h * 0.75f}, kParchment);
     }},
    {"money", kGold, [](Image& im, float w, float h) { im.ring(w * 0.5f, h * 0.5f, w * 0.22f, 3, kInk); }},
    {"crop_rotation", kGreen,
     [](Image& im, float w, float h) { im.ring(w * 0.5f, h * 0.5f, w * 0.25f, 4, kParchment); }},
    {"food", kRed, [](Image& im, float w, float h) { im.fillCircle(w * 0.5f, h * 0.55f, w * 0.2f, kParchment); }},
    {"water", kBlue,
     [](Image& im, float w, float h) {
         // The triangle's base and the circle below are both 0.4 of the width across and meet at
         // nearly the same height, so they merge into one drop.
         im.fillPolygon({w * 0.5f, h * 0.15f, w * 0.7f, h * 0.6f, w * 0.3f, h * 0.6f}, kParchment);
         im.fillCircle(w * 0.5f, h * 0.62f, w * 0.2f, kParchment);
     }},
    {"firewood", kWood,
     [](Image& im, float w, float h) {
         im.line(w * 0.2f, h * 0.7f, w * 0.8f, h * 0.4f, 4, kParchment);
         im.line(w * 0.2f, h * 0.4f, w * 0.8f, h * 0.7f, 4, kParchment);
     }},
    {"variety", kRed,
     [](Image& im, float w, float h) {
         // Radius 0.1 at a spacing of 0.2: the three dots just touch without overlapping.
         im.fillCircle(w * 0.3f, h * 0.5f, w * 0.1f, kParchment);
         im.fillCircle(w * 0.5f, h * 0.5f, w * 0.1f, kGold);
         im.fillCircle(w * 0.7f, h * 0.5f, w * 0.1f, kGreen);
     }},
    {"emptied", kGreen, [](Image& im, float w, float h) { crate(im, w, h, kParchment); }},
    {"storage_is_full", kRed, [](Image& im, float w, float h) { crate(im, w, h, kGold); }},
};

bool writeSlots(const std::filesystem::path& dir)
{
    const auto slot = [](Colour face, const painter& paint) {
        Image im(84, 84, 4, kDarkWood);
        im.fillRect(4, 4, 80, 80, face);
        // A null painter means a plain slot, as for the portrait button; unlike mark(), this tests
        // before calling.
        if (paint) paint(im, 84, 84);
        return im;
    };
    return writePng(dir, "models/ui_portrait_btn.png", slot(kParchmentEdge, nullptr)) &&
           writePng(dir, "models/ui_add_btn.png",
                    slot(kParchment,
                         [](Image& im, float w, float h) {
                             im.line(w * 0.5f, h * 0.25f, w * 0.5f, h * 0.75f, 6, kGreen);
                             im.line(w * 0.25f, h * 0.5f, w * 0.75f, h * 0.5f, 6, kGreen);
                         })) &&
           writePng(dir, "models/ui_wait_btn.png", slot(kParchment, [](Image& im, float w, float h) {
                        im.ring(w * 0.5f, h * 0.5f, w * 0.28f, 4, kInk);
                        im.line(w * 0.5f, h * 0.5f, w * 0.5f, h * 0.3f, 4, kInk);
                        im.line(w * 0.5f, h * 0.5f, w * 0.65f, h * 0.55f, 4, kInk);
                    }));
}

// Once a write fails, ok stays false and && skips each later write, so the step reports failure.
// Files already written are left in place.
bool writePanelImages(const std::filesystem::path& dir)
{
    bool ok =
        writeSidePanel(dir, "ui_building_properties", 418, 781) && writeSidePanel(dir, "ui_agent_properties", 420, 666);
    Image portraitBg(305, 306, 4, kClear);
    portraitBg.frameRect(40, 38, 248, 246, 10, kWood);
    ok = ok && writePng(dir, "models/ui_agent_properties_portrait_bg.png", portraitBg);
    // The index counts from 0 but the file names from 1: index 0 is written as
    // ui_header_pattern_1.png.
    for (int i = 0; i < 8; ++i)
        ok = ok && writePng(dir, "models/ui_header_pattern_" + std::to_string(i + 1) + ".png", headerPattern(i));
    // Runs in step with arrowColours: the same index picks the suffix and the colour. The empty
    // suffix is the normal state, as in ui_arrow_left.png.
    const char* const states[3] = {"", "_hover", "_pressed"};
    const Colour arrowColours[3] = {kWood, kGold, kDarkWood};
    for (int s = 0; s < 3; ++s)
        for (bool left : {true, false}) {
            Image arrow(30, 36, 4, kClear);
            // a is the x of the arrow's upright side and b that of its tip. Swapping 24 and 6
            // mirrors the shape, since they lie equally far from the middle of the 30 wide image.
            const float a = left ? 24.0f : 6.0f, b = left ? 6.0f : 24.0f;
            arrow.fillPolygon({a, 3, b, 18, a, 33}, arrowColours[s]);
            ok = ok &&
                 writePng(dir, std::string("models/ui_arrow_") + (left ? "left" : "right") + states[s] + ".png", arrow);
        }
    ok = ok && writePng(dir, "models/ui_building_properties_limit.png", mark(20, [](Image& im, float w, float h) {
                            im.fillPolygon({w * 0.5f, h * 0.1f, w * 0.9f, h * 0.85f, w * 0.1f, h * 0.85f}, kRed);
                            im.line(w * 0.5f, h * 0.35f, w * 0.5f, h * 0.6f, 3, kParchment);
                        }));
    ok = ok && writePng(dir, "models/ui_button_40_copy.png", mark(20, [](Image& im, float w, float h) {
                            // Both sheets are outlines only, so the first still shows through
                            // where the second overlaps it.
                            im.frameRect(static_cast<int>(w * 0.2f), static_cast<int>(h * 0.3f),
                                         static_cast<int>(w * 0.65f), static_cast<int>(h * 0.8f), 2, kInk);
                            im.frameRect(static_cast<int>(w * 0.35f), static_cast<int>(h * 0.15f),
                                         static_cast<int>(w * 0.8f), static_cast<int>(h * 0.65f), 2, kInk);
                        }));
    for (const actionMark& a : kActions)
        ok = ok && writePng(dir, std::string("models/ui_button_80_") + a.name + ".png", mark(40, a.paint));
    Image box(106, 146, 4, kClear);
    box.fillRect(4, 4, 102, 102, kParchment);
    box.frameRect(4, 4, 102, 102, 4, kDarkWood);
    // The pointer hangs from the plate's lower edge at y 102 down to 140, its tip at x 53, half of
    // the 106 width. That is why the image is taller than it is wide.
    box.fillPolygon({36, 102, 70, 102, 53, 140}, kDarkWood);
    ok = ok && writePng(dir, "models/ui_info_box.png", box);
    for (const alertMark& a : kAlerts) {
        Image icon(67, 67, 4, kClear);
        // Must come before the painter, or the disc would cover the mark. Radius 31 around 33
        // reaches from 2 to 64, inside the 67 square.
        icon.fillCircle(33, 33, 31, a.colour);
        a.paint(icon, 67, 67);
        ok = ok && writePng(dir, std::string("models/ui_info_box_") + a.name + ".png", icon);
    }
    // The slots are written last, and only if everything before them succeeded.
    return ok && writeSlots(dir);
}

} // namespace panelArt
} // namespace

CONTENT_STEP(panel_images, panelArt::writePanelImages);

} // namespace content

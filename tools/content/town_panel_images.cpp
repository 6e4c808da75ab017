// The pictures of the town's own panels: the tutorial reminders' icons, the
// family tree's links, the citizen panel's money, home and relocation marks,
// the portrait frame, the store and farm panels' toggles, and the marks of
// the vehicles and animals in the farm, stable and vehicle panels.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace townPanelArt {

// Colours are red, green, blue, alpha. This one has alpha 0 and is the starting fill of the
// pictures here, so whatever a painter leaves untouched stays see-through. The horseshoe mark also
// uses it as an eraser.
constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kWood{120, 78, 44, 255};
constexpr Colour kDarkWood{70, 44, 26, 255};
constexpr Colour kParchment{226, 206, 164, 255};
constexpr Colour kInk{60, 36, 20, 255};
constexpr Colour kRed{176, 48, 36, 255};
constexpr Colour kGreen{70, 130, 60, 255};
constexpr Colour kBlue{60, 90, 150, 255};
constexpr Colour kGold{214, 170, 60, 255};
constexpr Colour kGrey{140, 140, 140, 255};
constexpr Colour kThatch{206, 176, 92, 255};
constexpr Colour kClay{170, 96, 60, 255};
constexpr Colour kWhite{244, 240, 230, 255};

using painter = std::function<void(Image&, float)>;

// Gives the painter a clear square and its side as a float. Painters place their shapes by
// fractions of that side, so 0.5 is the middle at 40, 64 or 80 pixels alike. Line widths given as
// plain numbers are pixels and do not scale with it.
Image drawn(int size, const painter& paint)
{
    Image image(size, size, 4, kClear);
    paint(image, static_cast<float>(size));
    return image;
}

// The point x, y is neither the centre nor a corner: the house reaches from 0.75 s above y, the
// roof's peak, to 0.3 s below it. For the 40 pixel home icon s is 32 and y is 24.8, which puts the
// peak at 0.8 and the foot at 34, so a larger s there would push the roof out of the picture.
void house(Image& im, float x, float y, float s, Colour walls, Colour roof)
{
    im.fillRect(static_cast<int>(x - s * 0.35f), static_cast<int>(y - s * 0.35f), static_cast<int>(x + s * 0.35f),
                static_cast<int>(y + s * 0.3f), walls);
    // The eaves sit 0.05 s below the top of the walls, so the roof has to be painted after them to
    // cover their upper edge.
    im.fillPolygon({x - s * 0.5f, y - s * 0.3f, x, y - s * 0.75f, x + s * 0.5f, y - s * 0.3f}, roof);
    im.fillRect(static_cast<int>(x - s * 0.08f), static_cast<int>(y - s * 0.05f), static_cast<int>(x + s * 0.08f),
                static_cast<int>(y + s * 0.3f), kDarkWood);
}

// Here y is the top of the trunk. The crown is painted second and reaches down to y + 0.15 s,
// hiding the upper half of the trunk so that the two join without a gap.
void tree(Image& im, float x, float y, float s)
{
    im.fillRect(static_cast<int>(x - s * 0.05f), static_cast<int>(y), static_cast<int>(x + s * 0.05f),
                static_cast<int>(y + s * 0.3f), kWood);
    im.fillCircle(x, y - s * 0.1f, s * 0.25f, kGreen);
}

// The rim's width follows the radius: the wagon's wheels, with a radius of 8.32, get a rim of
// about 2.5 pixels.
void wheel(Image& im, float x, float y, float r) { im.ring(x, y, r, r * 0.3f, kInk); }

// Round reminder badge with its mark.
Image reminder(Colour badge, const painter& paint)
{
    Image image(64, 64, 4, kClear);
    image.fillCircle(32, 32, 31, badge);
    image.ring(32, 32, 31, 3, kDarkWood);
    // The mark goes on last, over both badge and rim. The 64 must match the image's side above,
    // because the painter scales everything by it.
    paint(image, 64);
    return image;
}

const struct namedReminder {
    // Becomes the end of the file name exactly as spelled: "carpentery" gives
    // models/ui_reminder_carpentery.png. Changing the text renames the picture.
    const char* name;
    Colour badge;
    painter paint;
} kReminders[] = {
    {"camp", kParchment,
     [](Image& im, float s) {
         im.fillPolygon({s * 0.15f, s * 0.75f, s * 0.5f, s * 0.2f, s * 0.85f, s * 0.75f}, kThatch);
         // The doorway shares the tent's base line at 0.75 and is painted over the tent, so it
         // must come second.
         im.fillPolygon({s * 0.42f, s * 0.75f, s * 0.5f, s * 0.45f, s * 0.58f, s * 0.75f}, kDarkWood);
     }},
    {"forestry", kParchment,
     [](Image& im, float s) {
         tree(im, s * 0.38f, s * 0.45f, s);
         im.line(s * 0.6f, s * 0.8f, s * 0.8f, s * 0.4f, 3, kWood);
         im.fillPolygon({s * 0.74f, s * 0.36f, s * 0.9f, s * 0.42f, s * 0.84f, s * 0.52f}, kGrey);
     }},
    {"houses", Colour{190, 210, 230, 255},
     [](Image& im, float s) {
         house(im, s * 0.35f, s * 0.62f, s * 0.4f, kWhite, kThatch);
         house(im, s * 0.65f, s * 0.62f, s * 0.4f, kWhite, kThatch);
     }},
    {"smithy", kParchment,
     [](Image& im, float s) {
         im.fillPolygon({s * 0.2f, s * 0.45f, s * 0.8f, s * 0.45f, s * 0.65f, s * 0.58f, s * 0.35f, s * 0.58f}, kInk);
         // The waist runs to 0.78 while the foot starts at 0.76. At 64 pixels these cut down to 49
         // and 48, so the parts still overlap after the fractions are dropped.
         im.fillRect(static_cast<int>(s * 0.42f), static_cast<int>(s * 0.58f), static_cast<int>(s * 0.58f),
                     static_cast<int>(s * 0.78f), kInk);
         im.fillRect(static_cast<int>(s * 0.3f), static_cast<int>(s * 0.76f), static_cast<int>(s * 0.7f),
                     static_cast<int>(s * 0.82f), kInk);
     }},
    {"charcoal_pile", Colour{240, 200, 150, 255},
     [](Image& im, float s) {
         im.fillPolygon({s * 0.15f, s * 0.75f, s * 0.5f, s * 0.35f, s * 0.85f, s * 0.75f}, Colour{40, 36, 34, 255});
         im.fillCircle(s * 0.5f, s * 0.26f, s * 0.07f, Colour{230, 110, 40, 255});
     }},
    {"carpentery", kParchment,
     [](Image& im, float s) {
         wheel(im, s * 0.5f, s * 0.5f, s * 0.28f);
         im.line(s * 0.5f, s * 0.25f, s * 0.5f, s * 0.75f, 3, kInk);
         im.line(s * 0.25f, s * 0.5f, s * 0.75f, s * 0.5f, 3, kInk);
     }},
    {"thatchery", Colour{200, 220, 170, 255},
     [](Image& im, float s) {
         for (int i = 0; i < 7; ++i) {
             // Seven straws start at 0.32 to 0.68 of the width, 0.06 apart. Their lower ends keep
             // only 0.3 of the distance from the middle, so the outer ones finish at 0.446 and
             // 0.554 and the sheaf narrows downwards.
             const float x = s * (0.32f + 0.06f * static_cast<float>(i));
             im.line(x, s * 0.2f, s * 0.5f + (x - s * 0.5f) * 0.3f, s * 0.82f, 3, kThatch);
         }
         // The band is painted after the straws so that it lies across them.
         im.line(s * 0.35f, s * 0.55f, s * 0.65f, s * 0.55f, 3, kRed);
     }},
    {"clay_pit", kParchment,
     [](Image& im, float s) {
         im.fillCircle(s * 0.5f, s * 0.6f, s * 0.28f, kClay);
         // The dark hollow sits 0.06 lower than the clay around it, which leaves 0.18 of clay
         // showing above it and only 0.06 below.
         im.fillCircle(s * 0.5f, s * 0.66f, s * 0.16f, Colour{110, 60, 36, 255});
         im.line(s * 0.7f, s * 0.2f, s * 0.6f, s * 0.5f, 3, kWood);
     }},
    {"trading_post", Colour{230, 220, 170, 255},
     [](Image& im, float s) {
         im.line(s * 0.5f, s * 0.2f, s * 0.5f, s * 0.8f, 3, kInk);
         im.line(s * 0.22f, s * 0.32f, s * 0.78f, s * 0.32f, 3, kInk);
         // Each pan's peak lies under one end of the beam, at 0.22 and 0.78. Moving the beam's
         // ends means moving the pans as well.
         im.fillPolygon({s * 0.14f, s * 0.55f, s * 0.3f, s * 0.55f, s * 0.22f, s * 0.34f}, kGold);
         im.fillPolygon({s * 0.7f, s * 0.55f, s * 0.86f, s * 0.55f, s * 0.78f, s * 0.34f}, kGold);
     }},
    {"graves", Colour{200, 200, 200, 255},
     [](Image& im, float s) {
         im.fillRect(static_cast<int>(s * 0.45f), static_cast<int>(s * 0.18f), static_cast<int>(s * 0.55f),
                     static_cast<int>(s * 0.8f), kInk);
         im.fillRect(static_cast<int>(s * 0.3f), static_cast<int>(s * 0.32f), static_cast<int>(s * 0.7f),
                     static_cast<int>(s * 0.42f), kInk);
     }},
};

// The family tree's links: thin ink lines drawn from edge to edge, so the
// panel may stretch each piece to any length.
bool writeFamilyTree(const std::filesystem::path& dir)
{
    // Every call returns a fresh image, so the changes made below to stem, bar and link do not
    // reach the plain pieces written beside them. The reversed flag moves the dot to the left end
    // and counts only for horizontal pieces.
    const auto piece = [](bool horizontal, bool reversed) {
        Image image(64, 64, 4, kClear);
        if (horizontal) {
            image.fillRect(0, 28, 64, 36, kWood);
            // The dot's centre lies 4 pixels from the edge and its radius is 6, so it runs 2
            // pixels past the edge and the picture shows it cut off there.
            image.fillCircle(reversed ? 4.0f : 60.0f, 32, 6, kWood);
        } else {
            image.fillRect(28, 0, 36, 64, kWood);
        }
        return image;
    };
    Image stem = piece(false, false), bar = piece(true, false), link = piece(false, false);
    stem.fillCircle(32, 4, 6, kWood);
    // This band covers rows 26 to 38, the full height of the dot as well as of the thinner bar, so
    // piece 5 comes out as a plain dark band.
    bar.fillRect(0, 26, 64, 38, kDarkWood);
    link.fillCircle(32, 60, 6, kWood);
    // The numbers in the file names do not follow the order of the variables: 3 is the upright
    // with its dot at the top, 4 the one with its dot at the bottom, and 5 the dark band. The
    // chain stops at the first write that fails.
    return writePng(dir, "models/ui_family_tree_1.png", piece(true, false)) &&
           writePng(dir, "models/ui_family_tree_1inv.png", piece(true, true)) &&
           writePng(dir, "models/ui_family_tree_2.png", piece(false, false)) &&
           writePng(dir, "models/ui_family_tree_3.png", stem) && writePng(dir, "models/ui_family_tree_4.png", link) &&
           writePng(dir, "models/ui_family_tree_5.png", bar);
}

// The panel buttons' 80 x 80 marks, like the other action marks.
const struct namedMark {
    // The whole file name without folder and extension; unlike the reminders, no prefix is added.
    const char* file;
    // Both width and height in pixels: 80, 40 or 64 in this table. Changing it scales the shapes
    // but not the fixed line widths, so those look thinner or thicker by comparison.
    int size;
    painter paint;
} kMarks[] = {
    {"ui_button_80_propose_relocation", 80,
     [](Image& im, float s) {
         house(im, s * 0.35f, s * 0.62f, s * 0.45f, kWhite, kRed);
         im.line(s * 0.58f, s * 0.5f, s * 0.88f, s * 0.5f, 5, kGreen);
         // The head starts at 0.82 while the shaft runs on to 0.88, so the two overlap and the
         // shaft's blunt end is hidden inside the head.
         im.fillPolygon({s * 0.82f, s * 0.38f, s * 0.95f, s * 0.5f, s * 0.82f, s * 0.62f}, kGreen);
     }},
    {"ui_button_80_on", 80,
     [](Image& im, float s) {
         im.fillCircle(s * 0.5f, s * 0.5f, s * 0.3f, kGreen);
         // Both strokes of the tick meet at 0.47, 0.62; move that point in both lines together.
         im.line(s * 0.36f, s * 0.5f, s * 0.47f, s * 0.62f, 6, kWhite);
         im.line(s * 0.47f, s * 0.62f, s * 0.66f, s * 0.38f, 6, kWhite);
     }},
    {"ui_button_80_off", 80,
     [](Image& im, float s) {
         im.fillCircle(s * 0.5f, s * 0.5f, s * 0.3f, kRed);
         im.line(s * 0.38f, s * 0.38f, s * 0.62f, s * 0.62f, 6, kWhite);
         im.line(s * 0.62f, s * 0.38f, s * 0.38f, s * 0.62f, 6, kWhite);
     }},
    {"ui_button_80_link", 80,
     [](Image& im, float s) {
         im.ring(s * 0.38f, s * 0.5f, s * 0.16f, 5, kInk);
         im.ring(s * 0.62f, s * 0.5f, s * 0.16f, 5, kInk);
     }},
    {"ui_button_80_plow_on", 80,
     [](Image& im, float s) {
         // The same plough is drawn again for the off mark, and only the dot's colour tells the
         // two apart. A change of shape belongs in both.
         im.fillPolygon({s * 0.2f, s * 0.7f, s * 0.6f, s * 0.3f, s * 0.7f, s * 0.4f, s * 0.35f, s * 0.75f}, kGrey);
         im.line(s * 0.6f, s * 0.3f, s * 0.85f, s * 0.15f, 5, kWood);
         im.fillCircle(s * 0.8f, s * 0.78f, s * 0.12f, kGreen);
     }},
    {"ui_button_80_plow_off", 80,
     [](Image& im, float s) {
         im.fillPolygon({s * 0.2f, s * 0.7f, s * 0.6f, s * 0.3f, s * 0.7f, s * 0.4f, s * 0.35f, s * 0.75f}, kGrey);
         im.line(s * 0.6f, s * 0.3f, s * 0.85f, s * 0.15f, 5, kWood);
         im.fillCircle(s * 0.8f, s * 0.78f, s * 0.12f, kRed);
     }},
    {"ui_button_80_arrow", 80,
     [](Image& im, float s) {
         im.fillRect(static_cast<int>(s * 0.2f), static_cast<int>(s * 0.42f), static_cast<int>(s * 0.6f),
                     static_cast<int>(s * 0.58f), kBlue);
         im.fillPolygon({s * 0.55f, s * 0.25f, s * 0.85f, s * 0.5f, s * 0.55f, s * 0.75f}, kBlue);
     }},
    {"ui_money", 40,
     [](Image& im, float s) {
         im.fillCircle(s * 0.5f, s * 0.5f, s * 0.42f, kGold);
         im.ring(s * 0.5f, s * 0.5f, s * 0.42f, 2, kDarkWood);
         im.ring(s * 0.5f, s * 0.5f, s * 0.22f, 2, kDarkWood);
     }},
    {"ui_icon_home_40", 40, [](Image& im, float s) { house(im, s * 0.5f, s * 0.62f, s * 0.8f, kWhite, kRed); }},
    {"ui_fishing_boat", 64,
     [](Image& im, float s) {
         im.fillPolygon({s * 0.1f, s * 0.6f, s * 0.9f, s * 0.6f, s * 0.75f, s * 0.8f, s * 0.25f, s * 0.8f}, kWood);
         im.line(s * 0.5f, s * 0.15f, s * 0.5f, s * 0.6f, 3, kInk);
         im.line(s * 0.5f, s * 0.2f, s * 0.85f, s * 0.45f, 1.5f, kInk);
         im.fillCircle(s * 0.86f, s * 0.5f, s * 0.05f, kBlue);
     }},
    {"ui_plough", 64,
     [](Image& im, float s) {
         im.line(s * 0.15f, s * 0.3f, s * 0.6f, s * 0.6f, 4, kWood);
         im.fillPolygon({s * 0.55f, s * 0.55f, s * 0.9f, s * 0.75f, s * 0.6f, s * 0.8f}, kGrey);
         im.line(s * 0.45f, s * 0.5f, s * 0.4f, s * 0.75f, 3, kWood);
     }},
    {"ui_mars", 64,
     [](Image& im, float s) {
         im.ring(s * 0.42f, s * 0.58f, s * 0.22f, 5, kBlue);
         // The shaft starts on the ring's rim: a radius of 0.22 along the diagonal is about 0.156
         // each way, which from 0.42, 0.58 gives 0.576, 0.424.
         im.line(s * 0.57f, s * 0.43f, s * 0.82f, s * 0.18f, 5, kBlue);
         im.fillPolygon({s * 0.62f, s * 0.14f, s * 0.86f, s * 0.14f, s * 0.86f, s * 0.38f}, kBlue);
     }},
    {"ui_venus", 64,
     [](Image& im, float s) {
         im.ring(s * 0.5f, s * 0.38f, s * 0.22f, 5, kRed);
         // The ring's lowest point is at 0.6, so starting at 0.58 lets the stem run into the rim.
         im.line(s * 0.5f, s * 0.58f, s * 0.5f, s * 0.9f, 5, kRed);
         im.line(s * 0.36f, s * 0.76f, s * 0.64f, s * 0.76f, 5, kRed);
     }},
    {"ui_ox", 64,
     [](Image& im, float s) {
         im.fillCircle(s * 0.5f, s * 0.55f, s * 0.24f, kWood);
         im.line(s * 0.3f, s * 0.4f, s * 0.12f, s * 0.2f, 5, kWhite);
         im.line(s * 0.7f, s * 0.4f, s * 0.88f, s * 0.2f, 5, kWhite);
         im.fillCircle(s * 0.5f, s * 0.7f, s * 0.1f, kClay);
     }},
    {"ui_wagon", 64,
     [](Image& im, float s) {
         im.fillRect(static_cast<int>(s * 0.1f), static_cast<int>(s * 0.4f), static_cast<int>(s * 0.9f),
                     static_cast<int>(s * 0.62f), kWood);
         im.fillPolygon({s * 0.12f, s * 0.4f, s * 0.5f, s * 0.12f, s * 0.88f, s * 0.4f}, kWhite);
         wheel(im, s * 0.25f, s * 0.74f, s * 0.13f);
         wheel(im, s * 0.75f, s * 0.74f, s * 0.13f);
     }},
    {"ui_cart", 64,
     [](Image& im, float s) {
         im.fillRect(static_cast<int>(s * 0.2f), static_cast<int>(s * 0.38f), static_cast<int>(s * 0.7f),
                     static_cast<int>(s * 0.6f), kWood);
         im.line(s * 0.7f, s * 0.5f, s * 0.95f, s * 0.45f, 3, kWood);
         // The wheel's top, at 0.53, reaches above the cart's floor at 0.6. Being painted last, it
         // stands in front.
         wheel(im, s * 0.45f, s * 0.7f, s * 0.17f);
     }},
    {"ui_stone_cart", 64,
     [](Image& im, float s) {
         im.fillRect(static_cast<int>(s * 0.2f), static_cast<int>(s * 0.42f), static_cast<int>(s * 0.7f),
                     static_cast<int>(s * 0.6f), kWood);
         // The stones reach down to 0.46, past the cart's upper edge at 0.42, and are painted over
         // it.
         for (float x : {0.3f, 0.45f, 0.6f}) im.fillCircle(s * x, s * 0.38f, s * 0.08f, kGrey);
         wheel(im, s * 0.45f, s * 0.72f, s * 0.16f);
     }},
    {"ui_need_horseshoes", 64,
     [](Image& im, float s) {
         im.ring(s * 0.5f, s * 0.45f, s * 0.3f, s * 0.12f, kGrey);
         // Opens the bottom of the ring to make a horseshoe. This needs fillRect to replace the
         // pixels, alpha included; blending a colour of alpha 0 would leave the ring closed.
         im.fillRect(static_cast<int>(s * 0.3f), static_cast<int>(s * 0.62f), static_cast<int>(s * 0.7f),
                     static_cast<int>(s * 0.9f), kClear);
         // Comes after the erasing, since the dot's left side begins at about 42 and the erased
         // area reaches to 44. The tack mark carries the same dot in the same place.
         im.fillCircle(s * 0.8f, s * 0.8f, s * 0.14f, kRed);
     }},
    {"ui_need_tack", 64,
     [](Image& im, float s) {
         im.fillPolygon({s * 0.2f, s * 0.5f, s * 0.35f, s * 0.3f, s * 0.65f, s * 0.3f, s * 0.8f, s * 0.5f, s * 0.65f,
                         s * 0.6f, s * 0.35f, s * 0.6f},
                        kClay);
         im.line(s * 0.5f, s * 0.6f, s * 0.5f, s * 0.85f, 3, kInk);
         im.fillCircle(s * 0.8f, s * 0.8f, s * 0.14f, kRed);
     }},
};

// A coin on a round face: gold while buying, grey while not; lighter under
// the pointer.
Image buyButton(bool on, bool hover)
{
    Image image(40, 40, 4, kClear);
    Colour face = on ? kGreen : kGrey;
    // Only the face is lightened, not the coin. Green 70, 130, 60 becomes 130, 190, 120, and grey
    // 140 becomes 200. The sums are made as int and capped at 255 before the cast, because a
    // channel of 200 would otherwise wrap round to 4.
    if (hover)
        face = Colour{static_cast<std::uint8_t>(std::min(255, face.r + 60)),
                      static_cast<std::uint8_t>(std::min(255, face.g + 60)),
                      static_cast<std::uint8_t>(std::min(255, face.b + 60)), 255};
    image.fillCircle(20, 20, 19, face);
    image.ring(20, 20, 19, 2.5f, kInk);
    image.fillCircle(20, 20, 9, on ? kGold : Colour{200, 196, 186, 255});
    image.ring(20, 20, 9, 2, kDarkWood);
    return image;
}

// Writes the whole set below dir and reports whether every write succeeded. After the first
// failure the later && tests skip both the painting and the writing of what remains, though the
// loops still run through; files already written stay where they are.
bool writeTownPanelImages(const std::filesystem::path& dir)
{
    bool ok = true;
    for (const namedReminder& r : kReminders)
        ok = ok && writePng(dir, std::string("models/ui_reminder_") + r.name + ".png", reminder(r.badge, r.paint));
    ok = ok && writeFamilyTree(dir);
    for (const namedMark& m : kMarks)
        ok = ok && writePng(dir, std::string("models/") + m.file + ".png", drawn(m.size, m.paint));
    ok = ok && writePng(dir, "models/ui_transparent_pixel.png", Image(1, 1, 4, kClear));
    Image frame(84, 84, 4, kClear);
    frame.frameRect(0, 0, 84, 84, 6, kWood);
    // The narrow dark edge shares the rectangle of the wide wooden one, so it must come second or
    // the wood would bury it.
    frame.frameRect(0, 0, 84, 84, 2, kDarkWood);
    ok = ok && writePng(dir, "models/ui_portrait_frame.png", frame);
    // Gives four files: on, on_hover, off and off_hover, each after the prefix ui_button_buy_.
    for (bool on : {true, false})
        for (bool hover : {false, true})
            ok = ok &&
                 writePng(dir,
                          std::string("models/ui_button_buy_") + (on ? "on" : "off") + (hover ? "_hover" : "") + ".png",
                          buyButton(on, hover));
    return ok;
}

} // namespace townPanelArt
} // namespace

// The function needs its qualified name here because this line stands outside townPanelArt.
CONTENT_STEP(town_panel_images, townPanelArt::writeTownPanelImages);

} // namespace content

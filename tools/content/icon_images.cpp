// The icons of things: one pictogram per resource of the resource table, one
// per building type of the catalogue (its silhouette, wall colour and the
// emblem of what it makes), and the build bar's nine category icons. Each
// set is drawn from a small kit of shapes so the whole set shares one look,
// and each icon gets its own shape or colour so the player tells them apart.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/ui_image_table.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace iconArt {

// Zero alpha, so whatever a painter leaves untouched stays see-through. The resource, category and
// camp icons start from this ground, while building icons start from an opaque tile.
constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kInk{54, 34, 20, 255};
constexpr Colour kWood{128, 84, 46, 255};
constexpr Colour kDarkWood{74, 46, 26, 255};
// Besides serving as the round plate of the category and camp icons, this is the base that
// buildingIcon mixes two to one with a hashed tint. A darker value here darkens the ground of the
// building tiles too.
constexpr Colour kParchment{230, 212, 172, 255};
constexpr Colour kParchmentEdge{176, 146, 98, 255};
constexpr Colour kGreen{74, 134, 56, 255};
constexpr Colour kWater{70, 120, 190, 255};
constexpr Colour kWhite{246, 242, 232, 255};

// Scales red, green and blue by f and keeps alpha, so one base colour yields lit and shadowed
// tones of the same hue. Fractions are cut off, not rounded: kWood {128, 84, 46} at 0.6 becomes
// {76, 50, 27}.
Colour shade(Colour c, float f)
{
    // The clamp has to come before the cast, because converting a float outside 0 to 255 to an
    // 8-bit integer is undefined in C++. Factors above 1 do reach the limit: 200 at 1.3 gives 260,
    // which is held at 255.
    const auto ch = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A square drawing area: (x, y) its top-left corner, s its side. Shapes are
// placed in fractions of the side so one painter serves every icon size.
struct Box {
    // Kept as floats because boxes get nested at fractional places, such as the badge in
    // buildingIcon or the inner square of categoryIcon. Rounding happens in ix and iy, for the
    // calls that want whole pixels.
    float x, y, s;
    // In the camp button's Box{28, 24, 104}, px(0.5) is 28 + 52 = 80 and py(0.18) is 24 + 18.72 =
    // 42.72. Larger y fractions lie lower in the picture. Nothing limits f to 0..1, so a painter
    // that goes past it draws outside its box.
    float px(float f) const { return x + f * s; }
    float py(float f) const { return y + f * s; }
    // Rounds to the nearest pixel instead of cutting off. Two shapes given the same fraction
    // always land on the same pixel edge, which is what keeps stacked rectangles flush.
    int ix(float f) const { return static_cast<int>(std::lround(px(f))); }
    int iy(float f) const { return static_cast<int>(std::lround(py(f))); }
    // For radii and line widths: it scales like px but leaves out the corner offset, so the result
    // does not depend on where the box stands.
    float len(float f) const { return f * s; }
};

// Corners are snapped to whole pixels here, unlike in poly, disc and stroke, which pass floats on.
// In a box at 14.4 with side 51.2, the fractions 0.44 and 0.56 become 37 and 43. A very thin
// rectangle can therefore round down to no width at all in a small box; use stroke for hairlines.
void rect(Image& im, const Box& b, float x0, float y0, float x1, float y1, Colour c)
{
    im.fillRect(b.ix(x0), b.iy(y0), b.ix(x1), b.iy(y1), c);
}

// Takes the corners as one flat run of x, y, x, y in order around the outline. The count must be
// even, as a missing number would turn every later x into a y. Corners listed out of order make
// the edges cross.
void poly(Image& im, const Box& b, std::initializer_list<float> fractions, Colour c)
{
    std::vector<float> xy;
    // Flips after every number, so even positions are mapped through px and odd ones through py.
    // The two differ as soon as the box's x and y differ.
    bool isX = true;
    for (float f : fractions) {
        xy.push_back(isX ? b.px(f) : b.py(f));
        isX = !isX;
    }
    im.fillPolygon(xy, c);
}

// The radius is a fraction of the side like the centre, so 0.5 at the middle touches all four
// sides of the box. buildingIcon uses exactly that for the white ground of its badge.
void disc(Image& im, const Box& b, float x, float y, float r, Colour c)
{
    im.fillCircle(b.px(x), b.py(y), b.len(r), c);
}

// The width never drops below one pixel, so fine lines survive in small boxes: 0.02 of a side of
// 40 would be 0.8 and is raised to 1. Below that point lines look relatively thicker than the
// fraction says.
void stroke(Image& im, const Box& b, float x0, float y0, float x1, float y1, float w, Colour c)
{
    im.line(b.px(x0), b.py(y0), b.px(x1), b.py(y1), std::max(1.0f, b.len(w)), c);
}

// The shapes of the resource icons.
// clang-format off
enum class shape {
    // Each value has its own case in paintShape, whose switch has no default. A value added here
    // without a case there would compile and leave the icon's ground bare.
    SACK, EAR, ROUND, BERRIES, LONG, ROOT, BULB, FLOWER, POD, LOG, PLANKS, SPLIT, LUMPS, HEAP, BRICK, BOTTLE, JUG,
    POT, INGOT, GEAR, NAIL, TOOLS, HORSESHOE, HEAD_HORNS, HEAD_HORSE, HEAD_PIG, SHEEP, BIRD, MEAT, SLAB, FISH, EGG,
    ROLL, BALL, SHEET, SHIRT, COAT, BOOT, HIDE, WEDGE, BLOCK, BUNDLE, FURROWS, SADDLE, DROP
};
// clang-format on

void paintShape(Image& im, const Box& b, shape s, Colour c, Colour accent)
{
    // A third tone derived from the main colour, for ties, stalks, rims and handles. Table entries
    // then need just two colours, and the detail still matches the shape.
    const Colour dark = shade(c, 0.6f);
    // Within a case the order of calls is the stacking order: later shapes cover earlier ones.
    // Bodies therefore come first and labels, eyes and seams last; swapping two lines can hide a
    // detail.
    switch (s) {
    case shape::SACK:
        poly(im, b, {0.25f, 0.3f, 0.75f, 0.3f, 0.86f, 0.88f, 0.14f, 0.88f}, c);
        poly(im, b, {0.32f, 0.12f, 0.68f, 0.12f, 0.6f, 0.32f, 0.4f, 0.32f}, c);
        // Laid over the place where the neck polygon (down to 0.32) runs into the body (from 0.3),
        // so the tie also covers the join.
        stroke(im, b, 0.3f, 0.32f, 0.7f, 0.32f, 0.05f, dark);
        disc(im, b, 0.5f, 0.62f, 0.12f, accent);
        break;
    case shape::EAR:
        stroke(im, b, 0.5f, 0.92f, 0.5f, 0.3f, 0.05f, dark);
        for (int i = 0; i < 4; ++i) {
            // The rows of grain have their centres at 0.25, 0.39, 0.53 and 0.67. With a radius of
            // 0.09 and a step of 0.14, neighbours overlap by 0.04 and read as one ear. The stalk
            // is drawn before them so that they sit in front of it.
            const float y = 0.2f + 0.14f * static_cast<float>(i);
            disc(im, b, 0.4f, y + 0.05f, 0.09f, c);
            disc(im, b, 0.6f, y + 0.05f, 0.09f, c);
        }
        disc(im, b, 0.5f, 0.14f, 0.08f, accent);
        break;
    case shape::ROUND:
        disc(im, b, 0.5f, 0.56f, 0.34f, c);
        disc(im, b, 0.38f, 0.44f, 0.09f, shade(c, 1.3f));
        stroke(im, b, 0.5f, 0.24f, 0.54f, 0.1f, 0.05f, kDarkWood);
        poly(im, b, {0.55f, 0.2f, 0.78f, 0.08f, 0.72f, 0.24f}, accent);
        break;
    case shape::BERRIES:
        for (int i = 0; i < 6; ++i) {
            // Column from i % 3, row from the integer division i / 3: berry 4 lands at x 0.5, y
            // 0.63. The step of 0.18 is less than the diameter of 0.26, so they crowd together,
            // and the single disc after the loop gives the cluster its tapered foot.
            const float x = 0.32f + 0.18f * static_cast<float>(i % 3), y = 0.45f + 0.18f * static_cast<float>(i / 3);
            disc(im, b, x, y, 0.13f, c);
        }
        disc(im, b, 0.5f, 0.8f, 0.13f, c);
        poly(im, b, {0.4f, 0.3f, 0.5f, 0.1f, 0.62f, 0.3f}, accent);
        break;
    case shape::LONG:
        poly(im, b, {0.2f, 0.75f, 0.7f, 0.18f, 0.86f, 0.3f, 0.36f, 0.88f}, c);
        // The two discs sit over the short ends of the slanted quadrilateral and round them off,
        // since fillPolygon is given straight edges.
        disc(im, b, 0.78f, 0.24f, 0.1f, c);
        disc(im, b, 0.28f, 0.82f, 0.1f, c);
        stroke(im, b, 0.8f, 0.2f, 0.9f, 0.1f, 0.05f, accent);
        break;
    case shape::ROOT:
        poly(im, b, {0.3f, 0.3f, 0.7f, 0.3f, 0.5f, 0.95f}, c);
        // The three stalks share the foot (0.5, 0.3) at the crown of the root and spread to 0.38,
        // 0.5 and 0.62 at the top.
        for (float x : {0.38f, 0.5f, 0.62f}) stroke(im, b, 0.5f, 0.3f, x, 0.06f, 0.06f, accent);
        break;
    case shape::BULB:
        disc(im, b, 0.5f, 0.6f, 0.3f, c);
        poly(im, b, {0.38f, 0.4f, 0.5f, 0.1f, 0.62f, 0.4f}, c);
        stroke(im, b, 0.5f, 0.1f, 0.5f, 0.02f, 0.04f, accent);
        stroke(im, b, 0.5f, 0.34f, 0.5f, 0.86f, 0.03f, dark);
        break;
    case shape::FLOWER:
        for (int i = 0; i < 8; ++i) {
            // 0.785 is about an eighth of a full turn in radians, so eight petals close the
            // circle. Petal 2 has an angle of 1.57 and sits at about (0.5, 0.76), straight below
            // the centre. Another petal count needs another step.
            const float a = static_cast<float>(i) * 0.785f;
            disc(im, b, 0.5f + 0.26f * std::cos(a), 0.5f + 0.26f * std::sin(a), 0.13f, c);
        }
        // Must follow the petals: they reach inwards to 0.13 from the centre, and this disc of 0.2
        // hides their inner ends.
        disc(im, b, 0.5f, 0.5f, 0.2f, accent);
        break;
    case shape::POD:
        poly(im, b, {0.12f, 0.6f, 0.4f, 0.32f, 0.88f, 0.3f, 0.62f, 0.62f}, c);
        // The peas climb with the slant of the pod, half a step up for each step right: x 0.36,
        // 0.52 and 0.68 give y 0.5, 0.42 and 0.34.
        for (float x : {0.36f, 0.52f, 0.68f}) disc(im, b, x, 0.5f - (x - 0.36f) * 0.5f, 0.07f, accent);
        break;
    case shape::LOG:
        rect(im, b, 0.12f, 0.34f, 0.8f, 0.7f, c);
        disc(im, b, 0.8f, 0.52f, 0.18f, accent);
        // The kit has no ring helper, so the fractions are turned into pixels by hand. The extra 1
        // in the thickness is a whole pixel, not a fraction, and keeps the ring visible in small
        // boxes: at side 60 it is 1.8 + 1 = 2.8.
        im.ring(b.px(0.8f), b.py(0.52f), b.len(0.1f), b.len(0.03f) + 1, dark);
        break;
    case shape::PLANKS:
        for (int i = 0; i < 3; ++i) {
            // A board is 0.16 high but the step is 0.2, so a gap of 0.04 stays open and the ground
            // shows between the boards. The middle one takes the accent.
            const float y = 0.22f + 0.2f * static_cast<float>(i);
            rect(im, b, 0.1f, y, 0.9f, y + 0.16f, i % 2 ? accent : c);
        }
        break;
    case shape::SPLIT:
        for (int i = 0; i < 3; ++i) {
            // The step equals the width of a wedge's foot, 0.22, so the three pieces stand side by
            // side without a gap and end at 0.86.
            const float x = 0.2f + 0.22f * static_cast<float>(i);
            poly(im, b, {x, 0.85f, x + 0.1f, 0.2f, x + 0.22f, 0.85f}, i == 1 ? accent : c);
        }
        break;
    case shape::LUMPS:
        // Three shades of one colour, the top lump lightest, keep the overlapping discs apart
        // without outlines. The icons that use this shape differ by colour alone, so new entries
        // need clearly distinct ones.
        disc(im, b, 0.32f, 0.66f, 0.2f, c);
        disc(im, b, 0.66f, 0.64f, 0.2f, shade(c, 0.85f));
        disc(im, b, 0.5f, 0.38f, 0.2f, shade(c, 1.15f));
        disc(im, b, 0.46f, 0.34f, 0.05f, accent);
        break;
    case shape::HEAP:
        poly(im, b, {0.08f, 0.84f, 0.5f, 0.22f, 0.92f, 0.84f}, c);
        // Five specks run from x 0.3 to 0.7, the odd ones raised from 0.74 to 0.68 so they do not
        // form a line. They stay inside the triangle, whose edge at x 0.3 is up at about 0.52.
        for (int i = 0; i < 5; ++i)
            disc(im, b, 0.3f + 0.1f * static_cast<float>(i), 0.74f - 0.06f * static_cast<float>(i % 2), 0.03f, accent);
        break;
    case shape::BRICK:
        rect(im, b, 0.12f, 0.3f, 0.88f, 0.7f, c);
        stroke(im, b, 0.12f, 0.5f, 0.88f, 0.5f, 0.04f, accent);
        // The upper joint at 0.5 falls between the lower ones at 0.3 and 0.7, which gives the
        // staggered pattern of laid bricks. All joints end on the line at 0.5 drawn just before.
        stroke(im, b, 0.5f, 0.3f, 0.5f, 0.5f, 0.04f, accent);
        stroke(im, b, 0.3f, 0.5f, 0.3f, 0.7f, 0.04f, accent);
        stroke(im, b, 0.7f, 0.5f, 0.7f, 0.7f, 0.04f, accent);
        break;
    case shape::BOTTLE:
        rect(im, b, 0.3f, 0.42f, 0.7f, 0.92f, c);
        // Same half width as the body, 0.2, so the upper half of this disc forms the shoulders. It
        // reaches up to 0.24 and so overlaps the neck, which comes down to 0.3.
        disc(im, b, 0.5f, 0.44f, 0.2f, c);
        rect(im, b, 0.43f, 0.08f, 0.57f, 0.3f, c);
        rect(im, b, 0.41f, 0.04f, 0.59f, 0.12f, kDarkWood);
        rect(im, b, 0.34f, 0.6f, 0.66f, 0.78f, accent);
        break;
    case shape::JUG:
        disc(im, b, 0.46f, 0.6f, 0.3f, c);
        rect(im, b, 0.34f, 0.1f, 0.58f, 0.4f, c);
        // The handle's centre is on the right edge of the belly, at 0.46 + 0.3 = 0.76, so its left
        // part lies over the jug and looks attached.
        im.ring(b.px(0.76f), b.py(0.5f), b.len(0.14f), b.len(0.05f) + 1, dark);
        rect(im, b, 0.36f, 0.12f, 0.56f, 0.2f, accent);
        break;
    case shape::POT:
        poly(im, b, {0.18f, 0.35f, 0.82f, 0.35f, 0.72f, 0.9f, 0.28f, 0.9f}, c);
        rect(im, b, 0.14f, 0.26f, 0.86f, 0.38f, dark);
        stroke(im, b, 0.6f, 0.3f, 0.76f, 0.06f, 0.05f, kWood);
        disc(im, b, 0.5f, 0.62f, 0.1f, accent);
        break;
    case shape::INGOT:
        poly(im, b, {0.1f, 0.72f, 0.24f, 0.4f, 0.76f, 0.4f, 0.9f, 0.72f}, c);
        // The top face shares the edge from (0.24, 0.4) to (0.76, 0.4) with the front face. Move
        // both polygons together or the bar comes apart.
        poly(im, b, {0.24f, 0.4f, 0.32f, 0.3f, 0.84f, 0.3f, 0.76f, 0.4f}, accent);
        break;
    case shape::GEAR:
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785f;
            // Teeth centred at 0.32 with radius 0.08 reach 0.4 from the middle. The wheel of
            // radius 0.3, drawn next, covers their inner part, so 0.1 of each stands out.
            disc(im, b, 0.5f + 0.32f * std::cos(a), 0.5f + 0.32f * std::sin(a), 0.08f, c);
        }
        disc(im, b, 0.5f, 0.5f, 0.3f, c);
        disc(im, b, 0.5f, 0.5f, 0.1f, accent);
        break;
    case shape::NAIL:
        for (float x : {0.34f, 0.66f}) {
            stroke(im, b, x, 0.2f, x, 0.9f, 0.07f, c);
            rect(im, b, x - 0.12f, 0.14f, x + 0.12f, 0.22f, accent);
        }
        break;
    case shape::TOOLS:
        stroke(im, b, 0.2f, 0.85f, 0.7f, 0.35f, 0.08f, kWood);
        poly(im, b, {0.6f, 0.14f, 0.9f, 0.28f, 0.78f, 0.44f, 0.56f, 0.3f}, c);
        stroke(im, b, 0.8f, 0.85f, 0.3f, 0.35f, 0.06f, accent);
        break;
    case shape::HORSESHOE:
        // The upper half of a ring, in short strokes, on two straight legs.
        for (int i = 0; i < 12; ++i) {
            // The angle runs from pi to two pi, where the sine is negative; as y grows downwards,
            // that is the upper half. The strokes run from (0.23, 0.5) over the top at (0.5, 0.23)
            // to (0.77, 0.5). Each starts at the angle where the one before ended, so the band has
            // no breaks.
            const float a0 = 3.1416f * (1.0f + static_cast<float>(i) / 12.0f);
            const float a1 = 3.1416f * (1.0f + static_cast<float>(i + 1) / 12.0f);
            stroke(im, b, 0.5f + 0.27f * std::cos(a0), 0.5f + 0.27f * std::sin(a0), 0.5f + 0.27f * std::cos(a1),
                   0.5f + 0.27f * std::sin(a1), 0.13f, c);
        }
        // The legs start at 0.5 minus and plus 0.27, exactly where the arc ends, and have the same
        // width 0.13. The arc's radius and these numbers must change together.
        stroke(im, b, 0.23f, 0.5f, 0.23f, 0.84f, 0.13f, c);
        stroke(im, b, 0.77f, 0.5f, 0.77f, 0.84f, 0.13f, c);
        // The middle hole sits higher, at 0.2, because the band is higher there. Comparing floats
        // with == works here since x is a copy of the very same literal.
        for (float x : {0.3f, 0.5f, 0.7f}) disc(im, b, x, x == 0.5f ? 0.2f : 0.26f, 0.03f, accent);
        break;
    case shape::HEAD_HORNS:
        disc(im, b, 0.5f, 0.52f, 0.28f, c);
        disc(im, b, 0.5f, 0.74f, 0.16f, accent);
        stroke(im, b, 0.28f, 0.34f, 0.1f, 0.16f, 0.07f, kWhite);
        stroke(im, b, 0.72f, 0.34f, 0.9f, 0.16f, 0.07f, kWhite);
        disc(im, b, 0.4f, 0.46f, 0.04f, kInk);
        disc(im, b, 0.6f, 0.46f, 0.04f, kInk);
        break;
    case shape::HEAD_HORSE:
        poly(im, b,
             {0.2f, 0.92f, 0.26f, 0.4f, 0.46f, 0.1f, 0.56f, 0.18f, 0.86f, 0.46f, 0.8f, 0.6f, 0.56f, 0.52f, 0.6f, 0.92f},
             c);
        stroke(im, b, 0.46f, 0.12f, 0.26f, 0.6f, 0.07f, accent);
        disc(im, b, 0.58f, 0.32f, 0.04f, kInk);
        break;
    case shape::HEAD_PIG:
        disc(im, b, 0.5f, 0.52f, 0.34f, c);
        poly(im, b, {0.18f, 0.3f, 0.24f, 0.06f, 0.4f, 0.22f}, c);
        poly(im, b, {0.82f, 0.3f, 0.76f, 0.06f, 0.6f, 0.22f}, c);
        disc(im, b, 0.5f, 0.64f, 0.14f, accent);
        disc(im, b, 0.45f, 0.64f, 0.03f, kInk);
        disc(im, b, 0.55f, 0.64f, 0.03f, kInk);
        break;
    case shape::SHEEP:
        // Discs 0.16 apart with a radius of 0.2 merge into one woolly body. The legs come later
        // and start at 0.66, inside it, so they join without a gap.
        for (float x : {0.3f, 0.46f, 0.62f}) disc(im, b, x, 0.5f, 0.2f, c);
        disc(im, b, 0.8f, 0.4f, 0.12f, accent);
        stroke(im, b, 0.32f, 0.66f, 0.32f, 0.9f, 0.06f, accent);
        stroke(im, b, 0.6f, 0.66f, 0.6f, 0.9f, 0.06f, accent);
        break;
    case shape::BIRD:
        disc(im, b, 0.45f, 0.6f, 0.28f, c);
        disc(im, b, 0.66f, 0.3f, 0.14f, c);
        poly(im, b, {0.78f, 0.28f, 0.94f, 0.34f, 0.78f, 0.38f}, kDarkWood);
        poly(im, b, {0.6f, 0.14f, 0.66f, 0.06f, 0.72f, 0.16f}, accent);
        stroke(im, b, 0.46f, 0.86f, 0.46f, 0.96f, 0.04f, kDarkWood);
        break;
    case shape::MEAT:
        disc(im, b, 0.42f, 0.46f, 0.3f, c);
        disc(im, b, 0.42f, 0.46f, 0.12f, accent);
        stroke(im, b, 0.62f, 0.66f, 0.88f, 0.9f, 0.08f, kWhite);
        break;
    case shape::SLAB:
        rect(im, b, 0.12f, 0.3f, 0.88f, 0.74f, c);
        rect(im, b, 0.12f, 0.3f, 0.88f, 0.4f, accent);
        break;
    case shape::FISH:
        disc(im, b, 0.42f, 0.5f, 0.24f, c);
        // The diamond adds a pointed snout at x 0.18, beyond what the disc alone would give. The
        // fish faces left, and the tail is drawn after it, starting at 0.62 inside the body.
        poly(im, b, {0.18f, 0.5f, 0.5f, 0.28f, 0.74f, 0.5f, 0.5f, 0.72f}, c);
        poly(im, b, {0.62f, 0.5f, 0.92f, 0.28f, 0.92f, 0.72f}, accent);
        disc(im, b, 0.28f, 0.46f, 0.04f, kInk);
        break;
    case shape::EGG:
        disc(im, b, 0.38f, 0.58f, 0.22f, c);
        disc(im, b, 0.64f, 0.52f, 0.22f, c);
        disc(im, b, 0.58f, 0.44f, 0.06f, accent);
        break;
    case shape::ROLL:
        rect(im, b, 0.14f, 0.3f, 0.72f, 0.72f, c);
        disc(im, b, 0.72f, 0.51f, 0.21f, shade(c, 0.85f));
        disc(im, b, 0.72f, 0.51f, 0.06f, accent);
        stroke(im, b, 0.14f, 0.5f, 0.6f, 0.5f, 0.03f, accent);
        break;
    case shape::BALL:
        disc(im, b, 0.5f, 0.52f, 0.36f, c);
        stroke(im, b, 0.24f, 0.36f, 0.72f, 0.8f, 0.04f, accent);
        stroke(im, b, 0.3f, 0.28f, 0.8f, 0.7f, 0.04f, accent);
        break;
    case shape::SHEET:
        rect(im, b, 0.22f, 0.1f, 0.78f, 0.9f, c);
        for (float y : {0.3f, 0.45f, 0.6f, 0.75f}) stroke(im, b, 0.3f, y, 0.7f, y, 0.03f, accent);
        break;
    case shape::SHIRT:
        // The outline goes once around from the left of the collar, and each corner has its mirror
        // about x 0.5, as 0.94 and 0.06 for the cuffs. Change the corners in pairs to keep the
        // shirt straight.
        poly(im, b, {0.3f,  0.14f, 0.7f,  0.14f, 0.94f, 0.34f, 0.84f, 0.46f, 0.72f, 0.38f,
                     0.72f, 0.9f,  0.28f, 0.9f,  0.28f, 0.38f, 0.16f, 0.46f, 0.06f, 0.34f},
             c);
        stroke(im, b, 0.5f, 0.16f, 0.5f, 0.5f, 0.04f, accent);
        break;
    case shape::COAT:
        poly(im, b, {0.3f, 0.1f,  0.7f, 0.1f,  0.9f,  0.3f, 0.9f, 0.7f, 0.76f, 0.7f,
                     0.8f, 0.95f, 0.2f, 0.95f, 0.24f, 0.7f, 0.1f, 0.7f, 0.1f,  0.3f},
             c);
        rect(im, b, 0.3f, 0.08f, 0.7f, 0.2f, accent);
        stroke(im, b, 0.5f, 0.2f, 0.5f, 0.95f, 0.04f, accent);
        break;
    case shape::BOOT:
        poly(im, b, {0.3f, 0.1f, 0.6f, 0.1f, 0.6f, 0.6f, 0.9f, 0.72f, 0.9f, 0.88f, 0.3f, 0.88f}, c);
        rect(im, b, 0.3f, 0.82f, 0.9f, 0.9f, accent);
        break;
    case shape::HIDE:
        poly(im, b, {0.2f,  0.2f,  0.35f, 0.3f,  0.65f, 0.3f,  0.8f,  0.2f,  0.78f, 0.5f,
                     0.86f, 0.84f, 0.64f, 0.74f, 0.36f, 0.74f, 0.14f, 0.84f, 0.22f, 0.5f},
             c);
        disc(im, b, 0.5f, 0.52f, 0.1f, accent);
        break;
    case shape::WEDGE:
        poly(im, b, {0.1f, 0.75f, 0.9f, 0.75f, 0.9f, 0.4f, 0.1f, 0.62f}, c);
        disc(im, b, 0.6f, 0.62f, 0.05f, accent);
        disc(im, b, 0.4f, 0.68f, 0.04f, accent);
        break;
    case shape::BLOCK:
        rect(im, b, 0.2f, 0.38f, 0.8f, 0.78f, c);
        // A lighter tone of the same colour marks the top as the lit face. Its lower edge is the
        // front's upper edge at 0.38, so the two faces meet.
        poly(im, b, {0.2f, 0.38f, 0.32f, 0.26f, 0.92f, 0.26f, 0.8f, 0.38f}, shade(c, 1.15f));
        rect(im, b, 0.12f, 0.76f, 0.88f, 0.84f, accent);
        break;
    case shape::BUNDLE:
        for (int i = 0; i < 9; ++i) {
            // The nine stalks are spread from 0.2 to 0.8 at the top and squeezed to 40 percent of
            // that at the foot: the first goes from 0.2 to 0.38, the last from 0.8 to 0.62.
            const float x = 0.2f + 0.075f * static_cast<float>(i);
            stroke(im, b, x, 0.1f, 0.5f + (x - 0.5f) * 0.4f, 0.9f, 0.06f, c);
        }
        // At this height the squeezed bundle is about as wide as 0.3 to 0.7, so the tie spans it
        // from edge to edge. Another height or squeeze needs other ends.
        stroke(im, b, 0.3f, 0.55f, 0.7f, 0.55f, 0.06f, accent);
        break;
    case shape::FURROWS:
        rect(im, b, 0.08f, 0.2f, 0.92f, 0.86f, c);
        for (float y : {0.32f, 0.48f, 0.64f, 0.8f}) stroke(im, b, 0.1f, y, 0.9f, y, 0.04f, accent);
        break;
    case shape::SADDLE:
        poly(im, b, {0.1f, 0.4f, 0.3f, 0.3f, 0.5f, 0.42f, 0.7f, 0.3f, 0.9f, 0.4f, 0.8f, 0.62f, 0.2f, 0.62f}, c);
        stroke(im, b, 0.5f, 0.6f, 0.5f, 0.9f, 0.04f, accent);
        im.ring(b.px(0.5f), b.py(0.88f), b.len(0.07f), b.len(0.03f) + 1, accent);
        break;
    case shape::DROP:
        // The triangle's base at y 0.55 is as wide as the disc below it, 0.22 to 0.78, so the tip
        // flows into the round part.
        poly(im, b, {0.5f, 0.1f, 0.78f, 0.55f, 0.22f, 0.55f}, c);
        disc(im, b, 0.5f, 0.62f, 0.28f, c);
        disc(im, b, 0.42f, 0.6f, 0.07f, accent);
        break;
    }
}

// One row of the resource table. The rows fill it by position, so the order of the fields is part
// of the table's format; swapping main and accent would compile and invert the colours of the
// whole set.
struct pictogram {
    shape form;
    Colour main;
    Colour accent;
};

// The resource icons by the resource table's file names.
const std::map<std::string, pictogram>& resourcePictograms()
{
    const Colour leaf{70, 140, 50, 255}, straw{224, 196, 110, 255}, iron{150, 156, 164, 255}, white = kWhite;
    // Built once, on the first call, and then shared by reference. The keys are what resourceStem
    // returns and what the emblems in kBuildingLooks name. A map keeps one entry per key, so a
    // stem entered twice silently loses one of its two looks.
    static const std::map<std::string, pictogram> table = {
        {"wheat", {shape::EAR, {222, 180, 70, 255}, {240, 210, 110, 255}}},
        {"barley", {shape::EAR, {196, 170, 96, 255}, {150, 130, 70, 255}}},
        {"buckwheat", {shape::EAR, {140, 90, 60, 255}, {220, 200, 170, 255}}},
        {"hemp", {shape::EAR, {110, 140, 70, 255}, {170, 190, 100, 255}}},
        {"flax", {shape::EAR, {120, 140, 200, 255}, {90, 150, 80, 255}}},
        {"hops", {shape::BERRIES, {150, 200, 90, 255}, leaf}},
        {"reed", {shape::BUNDLE, {150, 160, 90, 255}, {110, 80, 50, 255}}},
        {"thatch", {shape::BUNDLE, straw, {140, 60, 40, 255}}},
        {"hay", {shape::BUNDLE, {200, 190, 90, 255}, {90, 130, 60, 255}}},
        {"hay_wet", {shape::BUNDLE, {120, 150, 70, 255}, {60, 100, 160, 255}}},
        {"linseed", {shape::LUMPS, {150, 100, 50, 255}, {220, 190, 130, 255}}},
        {"sunflower", {shape::FLOWER, {244, 196, 40, 255}, {80, 50, 30, 255}}},
        {"flour", {shape::SACK, {236, 230, 214, 255}, {200, 170, 90, 255}}},
        {"salt", {shape::HEAP, {246, 246, 250, 255}, {180, 190, 210, 255}}},
        {"sand", {shape::HEAP, {226, 200, 130, 255}, {180, 150, 90, 255}}},
        {"lime", {shape::SACK, {220, 226, 230, 255}, {120, 140, 150, 255}}},
        {"quicklime", {shape::HEAP, {214, 220, 210, 255}, {240, 120, 40, 255}}},
        {"clay", {shape::LUMPS, {178, 100, 62, 255}, {120, 60, 36, 255}}},
        {"stone", {shape::LUMPS, {150, 150, 146, 255}, {100, 100, 100, 255}}},
        {"limestone", {shape::LUMPS, {220, 214, 190, 255}, {170, 160, 130, 255}}},
        {"iron_ore", {shape::LUMPS, {120, 80, 70, 255}, {200, 120, 80, 255}}},
        {"charcoal", {shape::LUMPS, {44, 42, 42, 255}, {230, 110, 40, 255}}},
        {"brick", {shape::BRICK, {184, 78, 50, 255}, {230, 200, 170, 255}}},
        {"log", {shape::LOG, {130, 86, 48, 255}, {212, 170, 110, 255}}},
        {"wood", {shape::PLANKS, {196, 146, 90, 255}, {170, 120, 70, 255}}},
        {"firewood", {shape::SPLIT, {170, 120, 70, 255}, {220, 110, 40, 255}}},
        {"bark", {shape::SPLIT, {96, 70, 50, 255}, {140, 110, 80, 255}}},
        {"iron", {shape::INGOT, iron, {200, 206, 214, 255}}},
        {"metal_parts", {shape::GEAR, iron, {80, 80, 90, 255}}},
        {"nail", {shape::NAIL, {110, 114, 120, 255}, {70, 70, 76, 255}}},
        {"tools", {shape::TOOLS, iron, {130, 86, 48, 255}}},
        {"horseshoe", {shape::HORSESHOE, {120, 124, 132, 255}, kInk}},
        {"horse_tack", {shape::SADDLE, {140, 80, 40, 255}, {200, 180, 60, 255}}},
        {"apples", {shape::ROUND, {200, 50, 40, 255}, leaf}},
        {"apricots", {shape::ROUND, {244, 160, 60, 255}, leaf}},
        {"cherries", {shape::BERRIES, {150, 20, 40, 255}, leaf}},
        {"raspberry", {shape::BERRIES, {220, 60, 100, 255}, leaf}},
        {"cabbage", {shape::ROUND, {150, 200, 110, 255}, {90, 150, 70, 255}}},
        {"pumpkin", {shape::ROUND, {236, 130, 30, 255}, {90, 120, 40, 255}}},
        {"potato", {shape::LUMPS, {190, 150, 100, 255}, {120, 90, 60, 255}}},
        {"marrow", {shape::LONG, {220, 210, 130, 255}, leaf}},
        {"cucumber", {shape::LONG, {60, 120, 50, 255}, {160, 200, 90, 255}}},
        {"carrot", {shape::ROOT, {240, 120, 30, 255}, leaf}},
        {"beetroot", {shape::ROUND, {120, 20, 60, 255}, leaf}},
        {"horseradish", {shape::ROOT, {226, 216, 190, 255}, leaf}},
        {"onions", {shape::BULB, {190, 120, 60, 255}, leaf}},
        {"garlic", {shape::BULB, {240, 236, 226, 255}, {150, 170, 100, 255}}},
        {"peas", {shape::POD, {110, 180, 70, 255}, {180, 230, 110, 255}}},
        {"milk", {shape::JUG, white, {120, 160, 210, 255}}},
        {"water", {shape::DROP, {80, 130, 200, 255}, {170, 210, 240, 255}}},
        {"clean_water", {shape::JUG, {120, 170, 220, 255}, white}},
        {"smetana", {shape::POT, {240, 236, 220, 255}, {200, 120, 60, 255}}},
        {"honey", {shape::POT, {224, 160, 30, 255}, {150, 90, 20, 255}}},
        {"butter", {shape::BLOCK, {244, 220, 110, 255}, {200, 170, 120, 255}}},
        {"cheese", {shape::WEDGE, {240, 200, 80, 255}, {200, 150, 40, 255}}},
        {"horilka", {shape::BOTTLE, {200, 220, 226, 255}, {180, 40, 40, 255}}},
        {"mead", {shape::BOTTLE, {200, 140, 40, 255}, {240, 220, 150, 255}}},
        {"sunflower_oil", {shape::BOTTLE, {230, 190, 40, 255}, {90, 60, 30, 255}}},
        {"beef", {shape::MEAT, {170, 40, 40, 255}, {240, 220, 210, 255}}},
        {"pork", {shape::MEAT, {230, 140, 140, 255}, {250, 240, 230, 255}}},
        {"chicken_meat", {shape::MEAT, {196, 140, 70, 255}, {250, 230, 200, 255}}},
        {"salo", {shape::SLAB, {250, 240, 230, 255}, {200, 110, 100, 255}}},
        {"fish", {shape::FISH, {130, 160, 180, 255}, {90, 110, 140, 255}}},
        {"dried_fish", {shape::FISH, {190, 150, 90, 255}, {130, 90, 50, 255}}},
        {"chicken_egg", {shape::EGG, {246, 236, 214, 255}, {230, 200, 120, 255}}},
        {"cow", {shape::HEAD_HORNS, {140, 90, 60, 255}, {230, 180, 170, 255}}},
        {"horse", {shape::HEAD_HORSE, {150, 100, 60, 255}, {60, 40, 30, 255}}},
        {"draft_horse", {shape::HEAD_HORSE, {90, 70, 60, 255}, {220, 210, 190, 255}}},
        {"pig", {shape::HEAD_PIG, {240, 170, 170, 255}, {220, 120, 130, 255}}},
        {"sheep", {shape::SHEEP, {236, 232, 220, 255}, {60, 50, 46, 255}}},
        {"live_chicken", {shape::BIRD, white, {220, 40, 30, 255}}},
        {"wool", {shape::BALL, {236, 230, 214, 255}, {170, 160, 140, 255}}},
        {"textile", {shape::ROLL, {230, 224, 200, 255}, {150, 130, 100, 255}}},
        {"broadcloth", {shape::ROLL, {70, 90, 140, 255}, {200, 190, 160, 255}}},
        {"paper", {shape::SHEET, {248, 246, 236, 255}, {120, 120, 130, 255}}},
        {"clothes", {shape::SHIRT, {240, 236, 222, 255}, {190, 40, 40, 255}}},
        {"warm_clothes", {shape::COAT, {120, 80, 50, 255}, {230, 220, 200, 255}}},
        {"shoes", {shape::BOOT, {90, 56, 34, 255}, {40, 30, 24, 255}}},
        {"hides", {shape::HIDE, {150, 100, 70, 255}, {110, 70, 50, 255}}},
        {"sheep_hide", {shape::HIDE, {226, 220, 204, 255}, {180, 170, 150, 255}}},
        {"sheepskin", {shape::HIDE, {200, 160, 110, 255}, {246, 240, 226, 255}}},
        {"leather", {shape::HIDE, {120, 70, 40, 255}, {180, 130, 80, 255}}},
        {"fallow", {shape::FURROWS, {140, 110, 70, 255}, {100, 76, 50, 255}}},
    };
    return table;
}

// "resource_icons/resource_apples.png" -> "apples".
std::string resourceStem(const std::string& file)
{
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, so a bare file name is taken
    // whole.
    std::string stem = file.substr(file.rfind('/') + 1);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. The 9 is the length of the prefix and has to follow any change to it.
    if (stem.rfind("resource_", 0) == 0) stem = stem.substr(9);
    // Drops the last four characters without looking at them. The listed names must therefore end
    // in a dot and a three-letter extension, as .png; a longer one would leave part of itself in
    // the key and miss the table.
    return stem.substr(0, stem.size() - 4);
}

// A grey disc with a question mark stands for a resource added to the table
// without a pictogram of its own, so nothing is ever missing.
void paintResource(Image& im, const Box& b, const std::string& stem)
{
    const auto& table = resourcePictograms();
    const auto found = table.find(stem);
    // Reached from two sides: with stems from the resource files, and with emblem names from
    // kBuildingLooks. A misspelt emblem is therefore not an error either; it shows up as the grey
    // question mark inside the building's badge.
    if (found != table.end()) {
        paintShape(im, b, found->second.form, found->second.main, found->second.accent);
        return;
    }
    disc(im, b, 0.5f, 0.5f, 0.4f, Colour{160, 160, 160, 255});
    im.ring(b.px(0.5f), b.py(0.4f), b.len(0.14f), b.len(0.06f), kInk);
    disc(im, b, 0.5f, 0.76f, 0.05f, kInk);
}

// This is the 32-bit FNV-1a hash. Its result depends on the bytes of the name alone, whereas
// std::hash may differ between libraries, so a type keeps its colours from build to build.
// Changing it recolours every building icon.
std::uint32_t nameHash(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    // The cast matters for bytes above 127: where char is signed they would be widened as negative
    // numbers and flip the upper bits as well. The multiplication is meant to overflow, which is
    // well defined for unsigned integers.
    for (char ch : name) h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    return h;
}

// The outline the building shows in its icon.
enum class silhouette {
    // RESOURCE differs from the rest: it names no outline but tells buildingIcon to show the
    // emblem alone, large, in place of a building. A new outline needs a case in paintSilhouette,
    // which has no default.
    HOUSE,
    WORKSHOP,
    BARN,
    CHURCH,
    FIELD,
    TREE,
    PIT,
    ROCKS,
    WATERSIDE,
    TENT,
    FENCE,
    ROAD,
    BRIDGE,
    WELL,
    MILL,
    PROP,
    HALL,
    ARCH,
    BELL,
    BIRDHOUSE,
    BENCH,
    GRAVE,
    BOARD,
    RESOURCE
};

// A row of the prefix table. The emblem must never be null, as buildingIcon reads its first
// character to decide on a badge; rows with RESOURCE need a real stem, since the emblem is their
// whole picture.
struct buildingLook {
    const char* prefix; // type names starting with it
    silhouette outline;
    const char* emblem; // resource stem of what it makes or keeps, or ""
};

// First match wins, so longer names come before their prefixes.
const buildingLook kBuildingLooks[] = {
    {"building_grain_field-wheat", silhouette::FIELD, "wheat"},
    {"building_grain_field-hemp", silhouette::FIELD, "hemp"},
    {"building_grain_field-toloka", silhouette::FIELD, "hay"},
    {"building_grain_field-reforestation", silhouette::FIELD, "log"},
    {"building_grain_field", silhouette::FIELD, "buckwheat"},
    {"building_grain_farm", silhouette::BARN, "flour"},
    {"building_hopyard", silhouette::FIELD, "hops"},
    {"building_orchard", silhouette::TREE, "apples"},
    {"building_tree_harvest", silhouette::TREE, "cherries"},
    {"building_tree_plant", silhouette::TREE, "log"},
    {"building_tree", silhouette::TREE, ""},
    {"building_forestry", silhouette::WORKSHOP, "log"},
    {"building_windmill", silhouette::MILL, "flour"},
    {"building_watermill", silhouette::WATERSIDE, "flour"},
    {"building_fulling_mill", silhouette::WATERSIDE, "broadcloth"},
    {"building_chick_farm", silhouette::BARN, "chicken_egg"},
    {"building_cowshed", silhouette::BARN, "milk"},
    {"building_dairy", silhouette::WORKSHOP, "cheese"},
    {"building_pigsty", silhouette::BARN, "pig"},
    {"building_sheep_farm", silhouette::BARN, "wool"},
    {"building_slaughterhouse", silhouette::WORKSHOP, "beef"},
    {"building_tannery", silhouette::WORKSHOP, "leather"},
    {"building_hay_dryer", silhouette::BARN, "hay_wet"},
    {"building_hay_barrack_big", silhouette::BARN, "hay"},
    {"building_hay_barrack", silhouette::TENT, "hay"},
    {"building_carpenter", silhouette::WORKSHOP, "wood"},
    {"building_charcoal_pile", silhouette::PIT, "charcoal"},
    {"building_smithy", silhouette::WORKSHOP, "horseshoe"},
    {"building_smeltery", silhouette::WATERSIDE, "iron"},
    {"building_clay_pit", silhouette::PIT, "clay"},
    {"building_sand_pit", silhouette::PIT, "sand"},
    {"building_limeworks", silhouette::WORKSHOP, "lime"},
    {"building_lime_kiln", silhouette::WORKSHOP, "quicklime"},
    {"building_limestone_quarry", silhouette::ROCKS, "limestone"},
    {"building_ore_quarry", silhouette::ROCKS, "iron_ore"},
    {"building_stone_mining_camp", silhouette::ROCKS, "stone"},
    {"building_finite_deposit_stone", silhouette::ROCKS, "stone"},
    {"building_finite_deposit_limestone", silhouette::ROCKS, "limestone"},
    {"building_infinite_deposit_stone", silhouette::ROCKS, "brick"},
    {"building_infinite_deposit_limestone", silhouette::ROCKS, "lime"},
    {"building_base_deposit", silhouette::ROCKS, ""},
    {"building_stones", silhouette::ROCKS, ""},
    {"building_tailor", silhouette::WORKSHOP, "clothes"},
    {"building_weaver", silhouette::WORKSHOP, "textile"},
    {"building_shoemaker", silhouette::WORKSHOP, "shoes"},
    {"building_saddlery", silhouette::WORKSHOP, "horse_tack"},
    {"building_thatchery", silhouette::WORKSHOP, "thatch"},
    {"building_oil_workshop", silhouette::WORKSHOP, "sunflower_oil"},
    {"building_saltworks", silhouette::WORKSHOP, "salt"},
    {"building_boatyard", silhouette::WATERSIDE, "wood"},
    {"building_fishery", silhouette::WATERSIDE, "fish"},
    {"building_brewery", silhouette::WORKSHOP, "mead"},
    {"building_distillery", silhouette::WORKSHOP, "horilka"},
    {"building_brickworks", silhouette::WORKSHOP, "brick"},
    {"building_pottery", silhouette::WORKSHOP, "smetana"},
    {"building_granary", silhouette::BARN, "wheat"},
    {"building_warehouse", silhouette::BARN, "wood"},
    {"building_trading_post", silhouette::HALL, "salt"},
    {"building_trading_dock", silhouette::WATERSIDE, "salt"},
    {"building_river_dock", silhouette::WATERSIDE, ""},
    {"building_dock", silhouette::WATERSIDE, "dried_fish"},
    {"building_shop", silhouette::HALL, "apples"},
    {"building_cart_parking", silhouette::ROAD, ""},
    {"building_cart_shed", silhouette::BARN, ""},
    {"building_wagon_shed", silhouette::BARN, ""},
    {"building_stable", silhouette::BARN, "horse"},
    {"building_bridge", silhouette::BRIDGE, ""},
    {"building_rada", silhouette::HALL, "paper"},
    {"building_construction_office", silhouette::HALL, "brick"},
    {"building_construction_department", silhouette::HALL, "tools"},
    {"building_fence", silhouette::FENCE, ""},
    {"building_arc", silhouette::ARCH, ""},
    {"building_bell_post", silhouette::BELL, ""},
    {"building_birdhouse", silhouette::BIRDHOUSE, ""},
    {"building_bench", silhouette::BENCH, ""},
    {"building_gazebo", silhouette::TENT, ""},
    {"building_primary_school", silhouette::HALL, "paper"},
    {"building_hospital", silhouette::HALL, "clean_water"},
    {"building_guardhouse", silhouette::HALL, "tools"},
    {"building_guard_point", silhouette::PROP, "tools"},
    {"building_grave", silhouette::GRAVE, ""},
    {"building_chapel", silhouette::CHURCH, ""},
    {"building_church", silhouette::CHURCH, ""},
    {"building_well", silhouette::WELL, "water"},
    {"building_platform", silhouette::PROP, "water"},
    {"building_paved_road", silhouette::ROAD, "stone"},
    {"building_road", silhouette::ROAD, ""},
    {"building_camp_storage", silhouette::TENT, "wood"},
    {"building_camp_fire", silhouette::PIT, "firewood"},
    {"building_camp", silhouette::TENT, ""},
    {"building_tent", silhouette::TENT, ""},
    {"building_tavern", silhouette::HALL, "mead"},
    {"building_message_board", silhouette::BOARD, "paper"},
    {"building_rowhouse", silhouette::HOUSE, ""},
    {"building_hata", silhouette::HOUSE, ""},
    {"building_house", silhouette::HOUSE, ""},
    {"building_", silhouette::HOUSE, ""},
    // Non-building kinds of the catalogue show their thing.
    {"cow", silhouette::RESOURCE, "cow"},
    {"horse_wagon", silhouette::RESOURCE, "horse"},
    {"horse", silhouette::RESOURCE, "draft_horse"},
    {"pig", silhouette::RESOURCE, "pig"},
    {"sheep", silhouette::RESOURCE, "sheep"},
    {"chick", silhouette::RESOURCE, "live_chicken"},
    {"duck", silhouette::RESOURCE, "chicken_meat"},
    {"bird", silhouette::RESOURCE, "chicken_egg"},
    {"fishing_boat", silhouette::RESOURCE, "fish"},
    {"trading_boat", silhouette::RESOURCE, "salt"},
    {"citizen", silhouette::RESOURCE, "clothes"},
    {"messenger", silhouette::RESOURCE, "paper"},
    {"stone_cart", silhouette::RESOURCE, "stone"},
    {"chumak_wagon", silhouette::RESOURCE, "salt"},
    {"plough_wagon", silhouette::RESOURCE, "fallow"},
    {"cart", silhouette::RESOURCE, "wood"},
};

// Finds the look by prefix, so variants with a longer name share a row. building_hay_barrack_big
// stops at its own row, while a building_grain_field with an unlisted ending falls through to the
// general field row. The row for plain building_ catches the remaining buildings and must stay
// behind the other building rows.
const buildingLook& lookOf(const std::string& type)
{
    for (const buildingLook& look : kBuildingLooks)
        if (type.rfind(look.prefix, 0) == 0) return look;
    // Static because the function returns a reference, which would dangle with an ordinary local.
    // It is reached by types that neither start with building_ nor match one of the other
    // prefixes, and gives them the plain PROP outline without a badge.
    static const buildingLook fallback{"", silhouette::PROP, ""};
    return fallback;
}

// Walls and roof are roles rather than parts: a fence takes them for pickets and rails, a road for
// surface and dashes. The tree, pit, rocks and board cases do not use roof at all. Doors, water
// and posts keep fixed colours, so they look alike on every building.
void paintSilhouette(Image& im, const Box& b, silhouette outline, Colour walls, Colour roof)
{
    switch (outline) {
    case silhouette::HOUSE:
        rect(im, b, 0.22f, 0.48f, 0.78f, 0.86f, walls);
        // Drawn after the walls and reaching 0.02 below their top, so no line of ground shows
        // between them. The eaves overhang by 0.1 on both sides.
        poly(im, b, {0.12f, 0.5f, 0.5f, 0.16f, 0.88f, 0.5f}, roof);
        rect(im, b, 0.44f, 0.62f, 0.56f, 0.86f, kDarkWood);
        rect(im, b, 0.28f, 0.56f, 0.38f, 0.66f, kWater);
        break;
    case silhouette::WORKSHOP:
        rect(im, b, 0.14f, 0.46f, 0.86f, 0.86f, walls);
        poly(im, b, {0.08f, 0.48f, 0.3f, 0.22f, 0.7f, 0.22f, 0.92f, 0.48f}, roof);
        rect(im, b, 0.66f, 0.1f, 0.76f, 0.3f, kDarkWood);
        rect(im, b, 0.22f, 0.6f, 0.36f, 0.86f, kDarkWood);
        break;
    case silhouette::BARN:
        rect(im, b, 0.1f, 0.44f, 0.9f, 0.86f, walls);
        poly(im, b, {0.04f, 0.46f, 0.5f, 0.14f, 0.96f, 0.46f}, roof);
        rect(im, b, 0.36f, 0.56f, 0.64f, 0.86f, kDarkWood);
        stroke(im, b, 0.36f, 0.56f, 0.64f, 0.86f, 0.02f, walls);
        break;
    case silhouette::CHURCH:
        rect(im, b, 0.22f, 0.5f, 0.78f, 0.88f, walls);
        rect(im, b, 0.38f, 0.26f, 0.62f, 0.5f, walls);
        disc(im, b, 0.5f, 0.24f, 0.13f, roof);
        stroke(im, b, 0.5f, 0.02f, 0.5f, 0.14f, 0.03f, Colour{220, 180, 60, 255});
        stroke(im, b, 0.44f, 0.06f, 0.56f, 0.06f, 0.03f, Colour{220, 180, 60, 255});
        rect(im, b, 0.44f, 0.68f, 0.56f, 0.88f, kDarkWood);
        break;
    case silhouette::FIELD:
        poly(im, b, {0.06f, 0.88f, 0.2f, 0.4f, 0.8f, 0.4f, 0.94f, 0.88f}, walls);
        // The rows spread towards the viewer like the field itself: the left one runs from 0.38 at
        // the top to 0.22 at the bottom, the middle one stays upright at 0.5.
        for (float x : {0.3f, 0.5f, 0.7f})
            stroke(im, b, 0.5f + (x - 0.5f) * 0.6f, 0.42f, x + (x - 0.5f) * 0.4f, 0.86f, 0.03f, roof);
        break;
    case silhouette::TREE:
        // The trunk goes first and reaches up to 0.5, so the crown, which comes down to 0.66,
        // hides its upper end.
        rect(im, b, 0.44f, 0.5f, 0.56f, 0.88f, kWood);
        disc(im, b, 0.5f, 0.38f, 0.28f, walls);
        disc(im, b, 0.36f, 0.5f, 0.16f, shade(walls, 0.85f));
        disc(im, b, 0.64f, 0.5f, 0.16f, shade(walls, 0.85f));
        break;
    case silhouette::PIT:
        disc(im, b, 0.5f, 0.66f, 0.36f, walls);
        disc(im, b, 0.5f, 0.7f, 0.2f, shade(walls, 0.5f));
        stroke(im, b, 0.76f, 0.14f, 0.66f, 0.5f, 0.04f, kWood);
        break;
    case silhouette::ROCKS:
        poly(im, b, {0.06f, 0.88f, 0.3f, 0.3f, 0.5f, 0.5f, 0.68f, 0.22f, 0.94f, 0.88f}, walls);
        // The light facets start at the two peaks of the outline, (0.3, 0.3) and (0.68, 0.22). If
        // a peak moves, its facet has to move with it.
        poly(im, b, {0.3f, 0.3f, 0.38f, 0.48f, 0.22f, 0.5f}, shade(walls, 1.25f));
        poly(im, b, {0.68f, 0.22f, 0.78f, 0.44f, 0.6f, 0.4f}, shade(walls, 1.25f));
        break;
    case silhouette::WATERSIDE:
        rect(im, b, 0.2f, 0.38f, 0.8f, 0.7f, walls);
        poly(im, b, {0.12f, 0.4f, 0.5f, 0.12f, 0.88f, 0.4f}, roof);
        rect(im, b, 0.04f, 0.72f, 0.96f, 0.94f, kWater);
        stroke(im, b, 0.1f, 0.8f, 0.4f, 0.8f, 0.02f, kWhite);
        stroke(im, b, 0.55f, 0.88f, 0.88f, 0.88f, 0.02f, kWhite);
        break;
    case silhouette::TENT:
        poly(im, b, {0.08f, 0.86f, 0.5f, 0.18f, 0.92f, 0.86f}, walls);
        poly(im, b, {0.4f, 0.86f, 0.5f, 0.52f, 0.6f, 0.86f}, kDarkWood);
        stroke(im, b, 0.5f, 0.18f, 0.5f, 0.06f, 0.03f, roof);
        break;
    case silhouette::FENCE:
        // Pickets are 0.14 wide and stand 0.22 apart, leaving gaps of 0.08. The rails follow after
        // the loop so that they run across the pickets.
        for (float x : {0.16f, 0.38f, 0.6f, 0.82f})
            poly(im, b, {x - 0.07f, 0.88f, x - 0.07f, 0.36f, x, 0.26f, x + 0.07f, 0.36f, x + 0.07f, 0.88f}, walls);
        rect(im, b, 0.06f, 0.46f, 0.94f, 0.54f, roof);
        rect(im, b, 0.06f, 0.7f, 0.94f, 0.78f, roof);
        break;
    case silhouette::ROAD:
        poly(im, b, {0.3f, 0.1f, 0.7f, 0.1f, 0.96f, 0.92f, 0.04f, 0.92f}, walls);
        for (float y : {0.2f, 0.45f, 0.72f}) stroke(im, b, 0.5f, y, 0.5f, y + 0.12f, 0.04f, roof);
        break;
    case silhouette::BRIDGE:
        rect(im, b, 0.02f, 0.66f, 0.98f, 0.94f, kWater);
        // The centre lies on the lower edge of the water, so the upper half of the ring forms the
        // arch. It rises to 0.94 - 0.42 = 0.52, where the deck, drawn next, covers its crown.
        im.ring(b.px(0.5f), b.py(0.94f), b.len(0.42f), b.len(0.1f), walls);
        rect(im, b, 0.04f, 0.5f, 0.96f, 0.58f, roof);
        break;
    case silhouette::WELL:
        disc(im, b, 0.5f, 0.74f, 0.26f, walls);
        disc(im, b, 0.5f, 0.74f, 0.14f, kWater);
        stroke(im, b, 0.26f, 0.74f, 0.26f, 0.28f, 0.05f, kWood);
        stroke(im, b, 0.74f, 0.74f, 0.74f, 0.28f, 0.05f, kWood);
        poly(im, b, {0.16f, 0.32f, 0.5f, 0.12f, 0.84f, 0.32f}, roof);
        break;
    case silhouette::MILL:
        rect(im, b, 0.34f, 0.46f, 0.66f, 0.9f, walls);
        poly(im, b, {0.3f, 0.48f, 0.5f, 0.3f, 0.7f, 0.48f}, roof);
        // The angles are 45, 135, 225 and 315 degrees in radians, which sets the sails in a
        // diagonal cross. The first one ends at about (0.74, 0.6). They come last so that they
        // pass in front of roof and tower.
        for (float a : {0.785f, 2.356f, 3.927f, 5.498f})
            stroke(im, b, 0.5f, 0.36f, 0.5f + 0.34f * std::cos(a), 0.36f + 0.34f * std::sin(a), 0.06f, kWhite);
        break;
    case silhouette::PROP:
        rect(im, b, 0.14f, 0.64f, 0.86f, 0.74f, walls);
        stroke(im, b, 0.24f, 0.74f, 0.24f, 0.9f, 0.05f, kDarkWood);
        stroke(im, b, 0.76f, 0.74f, 0.76f, 0.9f, 0.05f, kDarkWood);
        stroke(im, b, 0.5f, 0.64f, 0.5f, 0.2f, 0.05f, roof);
        disc(im, b, 0.5f, 0.2f, 0.1f, roof);
        break;
    case silhouette::HALL:
        rect(im, b, 0.08f, 0.44f, 0.92f, 0.88f, walls);
        poly(im, b, {0.04f, 0.46f, 0.5f, 0.16f, 0.96f, 0.46f}, roof);
        // The columns are a darker tone of the walls, so they stay visible whatever colour the
        // hash picks.
        for (float x : {0.2f, 0.4f, 0.6f, 0.8f}) rect(im, b, x - 0.04f, 0.54f, x + 0.04f, 0.88f, shade(walls, 0.8f));
        disc(im, b, 0.5f, 0.34f, 0.06f, kWhite);
        break;
    case silhouette::ARCH:
        rect(im, b, 0.14f, 0.3f, 0.3f, 0.9f, walls);
        rect(im, b, 0.7f, 0.3f, 0.86f, 0.9f, walls);
        for (int i = 0; i <= 8; ++i) {
            // Nine discs, both ends included, follow the upper half of an ellipse 0.3 wide and
            // 0.24 high from its centre; disc 4 is the top at (0.5, 0.12). The beam after the loop
            // covers most of the two lowest.
            const float a = 3.1416f * (1.0f + static_cast<float>(i) / 8.0f);
            disc(im, b, 0.5f + 0.3f * std::cos(a), 0.36f + 0.24f * std::sin(a), 0.07f, roof);
        }
        rect(im, b, 0.1f, 0.3f, 0.9f, 0.38f, walls);
        break;
    case silhouette::BELL:
        stroke(im, b, 0.2f, 0.9f, 0.2f, 0.14f, 0.06f, kWood);
        stroke(im, b, 0.8f, 0.9f, 0.8f, 0.14f, 0.06f, kWood);
        stroke(im, b, 0.14f, 0.16f, 0.86f, 0.16f, 0.06f, kWood);
        poly(im, b, {0.34f, 0.66f, 0.4f, 0.3f, 0.6f, 0.3f, 0.66f, 0.66f}, walls);
        disc(im, b, 0.5f, 0.28f, 0.1f, walls);
        disc(im, b, 0.5f, 0.7f, 0.05f, roof);
        break;
    case silhouette::BIRDHOUSE:
        stroke(im, b, 0.5f, 0.9f, 0.5f, 0.5f, 0.06f, kWood);
        rect(im, b, 0.3f, 0.3f, 0.7f, 0.58f, walls);
        poly(im, b, {0.22f, 0.32f, 0.5f, 0.1f, 0.78f, 0.32f}, roof);
        disc(im, b, 0.5f, 0.44f, 0.07f, kInk);
        break;
    case silhouette::BENCH:
        rect(im, b, 0.1f, 0.4f, 0.9f, 0.5f, walls);
        rect(im, b, 0.1f, 0.6f, 0.9f, 0.68f, walls);
        stroke(im, b, 0.18f, 0.68f, 0.18f, 0.88f, 0.05f, roof);
        stroke(im, b, 0.82f, 0.68f, 0.82f, 0.88f, 0.05f, roof);
        stroke(im, b, 0.18f, 0.4f, 0.18f, 0.6f, 0.05f, roof);
        stroke(im, b, 0.82f, 0.4f, 0.82f, 0.6f, 0.05f, roof);
        break;
    case silhouette::GRAVE:
        poly(im, b, {0.1f, 0.9f, 0.5f, 0.72f, 0.9f, 0.9f}, shade(walls, 0.7f));
        rect(im, b, 0.44f, 0.14f, 0.56f, 0.84f, roof);
        rect(im, b, 0.28f, 0.28f, 0.72f, 0.38f, roof);
        break;
    case silhouette::BOARD:
        rect(im, b, 0.14f, 0.2f, 0.86f, 0.62f, walls);
        // The frame goes through the same ix and iy rounding as rect, so it sits exactly on the
        // board's edges. Its thickness is 2 whole pixels and does not scale with the box.
        im.frameRect(b.ix(0.14f), b.iy(0.2f), b.ix(0.86f), b.iy(0.62f), 2, kDarkWood);
        stroke(im, b, 0.26f, 0.62f, 0.26f, 0.92f, 0.05f, kWood);
        stroke(im, b, 0.74f, 0.62f, 0.74f, 0.92f, 0.05f, kWood);
        break;
    // Draws nothing: buildingIcon deals with this value and returns before it would call this
    // function.
    case silhouette::RESOURCE: break;
    }
}

// Turns a name into a steady colour. Red and green fall in low to low + span - 1, and blue 20
// lower, which leans the result to warm tones. The caller must keep low at 20 or more, low + span
// at 256 or less and span above zero; otherwise a channel wraps or the remainder divides by zero.
Colour hashedColour(const std::string& name, int low, int span)
{
    const std::uint32_t h = nameHash(name);
    // Each channel starts at a different bit of the one hash, so they vary separately. With h =
    // 1000, low = 120 and span = 120, red is 120 + 40 = 160, green is 120 + 3 = 123 and blue is
    // 100 + 0 = 100.
    return Colour{static_cast<std::uint8_t>(low + h % span), static_cast<std::uint8_t>(low + (h >> 8) % span),
                  static_cast<std::uint8_t>(low - 20 + (h >> 16) % span), 255};
}

Image buildingIcon(const std::string& type)
{
    const int side = kBuildingIconSize;
    // Walls, roof and a tint of the tile take colours of the whole type name,
    // so the variants of one kind differ too.
    const Colour walls = hashedColour(type, 120, 120);
    // The suffix gives the same type a different hash, so the roof does not follow the wall
    // colour. The lower range, 70 to 179 against 120 to 239 for the walls, tends to make roofs the
    // darker part.
    const Colour roof = hashedColour(type + "#roof", 70, 110);
    const Colour tint = hashedColour(type + "#tile", 60, 190);
    // Two parts parchment to one part tint keeps the tile pale while still telling types apart:
    // red stays between 173 and 236. The sums are done in int, so they cannot overflow the 8-bit
    // channels before the division.
    const Colour tile{static_cast<std::uint8_t>((kParchment.r * 2 + tint.r) / 3),
                      static_cast<std::uint8_t>((kParchment.g * 2 + tint.g) / 3),
                      static_cast<std::uint8_t>((kParchment.b * 2 + tint.b) / 3), 255};
    Image image(side, side, 4, tile);
    image.frameRect(0, 0, side, side, 2, kParchmentEdge);
    const buildingLook& look = lookOf(type);
    // The margin of 4 clears the 2-pixel frame and leaves 2 more pixels of tile around the
    // building.
    const Box full{4, 4, static_cast<float>(side - 8)};
    // Kinds that are not buildings get a disc with their emblem at nearly full size. Returning
    // here also keeps them from getting the same emblem a second time as a badge.
    if (look.outline == silhouette::RESOURCE) {
        image.fillCircle(side * 0.5f, side * 0.5f, side * 0.44f, shade(walls, 1.1f));
        paintResource(image, Box{8, 8, static_cast<float>(side - 16)}, look.emblem);
        return image;
    }
    paintSilhouette(image, full, look.outline, walls, roof);
    // An empty emblem means the building makes nothing worth showing, and the outline stands
    // alone. The badge has to come after the silhouette, as it covers its lower right corner.
    if (look.emblem[0] != '\0') {
        const float e = side * 0.42f;
        // The badge ends 2 pixels short of the right and bottom edges, just inside the frame. On a
        // tile of side 100, e is 42 and the badge runs from 56 to 98.
        const Box badge{side - e - 2, side - e - 2, e};
        disc(image, badge, 0.5f, 0.5f, 0.5f, kWhite);
        image.ring(badge.px(0.5f), badge.py(0.5f), e * 0.5f, 1.5f, kParchmentEdge);
        // The emblem is inset by a tenth on every side so that it keeps clear of the badge's rim:
        // for that badge of 42 it starts at 60.2 and is 33.6 wide.
        paintResource(image, Box{badge.x + e * 0.1f, badge.y + e * 0.1f, e * 0.8f}, look.emblem);
    }
    return image;
}

// The build bar's categories: houses, water, production, trade and
// transport, government, decoration, education, health and religion.
void paintCategory(Image& im, const Box& b, int category)
{
    const Colour red{180, 60, 40, 255}, gold{220, 176, 64, 255};
    // The numbers count from 0, while the file names written by writeIconSet count from 1, so case
    // 0 ends up in 1_80.png. Reordering the cases changes which button shows which picture. The
    // ninth category, 8, is served by the default, as is any number out of range.
    switch (category) {
    case 0: paintSilhouette(im, b, silhouette::HOUSE, kWhite, red); break;
    case 1: paintSilhouette(im, b, silhouette::WELL, Colour{150, 150, 146, 255}, kWood); break;
    case 2: paintShape(im, b, shape::TOOLS, Colour{170, 176, 184, 255}, kWood); break;
    case 3: paintShape(im, b, shape::SACK, Colour{210, 190, 140, 255}, gold); break;
    case 4: paintSilhouette(im, b, silhouette::HALL, Colour{220, 214, 200, 255}, Colour{70, 90, 150, 255}); break;
    case 5: paintShape(im, b, shape::FLOWER, Colour{230, 90, 120, 255}, gold); break;
    case 6: paintShape(im, b, shape::SHEET, kWhite, kInk); break;
    case 7:
        // The cross is two bars of 0.16 by 0.48 that meet in the middle; the white disc beneath
        // sets it off from the parchment plate.
        disc(im, b, 0.5f, 0.5f, 0.36f, kWhite);
        rect(im, b, 0.42f, 0.26f, 0.58f, 0.74f, red);
        rect(im, b, 0.26f, 0.42f, 0.74f, 0.58f, red);
        break;
    default: paintSilhouette(im, b, silhouette::CHURCH, kWhite, Colour{60, 120, 80, 255}); break;
    }
}

// Every measure is a share of the side, so both sizes show the same picture and each is drawn
// afresh rather than scaled. At 80 the plate has a radius of 37.6, a rim of 4 and an inner square
// of 51.2 placed at 14.4.
Image categoryIcon(int category, int side)
{
    Image image(side, side, 4, kClear);
    const float r = side * 0.47f;
    image.fillCircle(side * 0.5f, side * 0.5f, r, kParchment);
    image.ring(side * 0.5f, side * 0.5f, r, side / 20.0f, kWood);
    // The largest square that still fits the plate, roughly: half its diagonal is 0.45 of the side
    // against a plate radius of 0.47. A bigger share would push the corners of a picture over the
    // rim.
    const float inner = side * 0.64f;
    paintCategory(image, Box{(side - inner) * 0.5f, (side - inner) * 0.5f, inner}, category);
    return image;
}

// Writes the four groups one after another and stops at the first file that fails. Files written
// before that stay in place, so a false result can leave a partly renewed set.
bool writeIconSet(const std::filesystem::path& dir)
{
    for (const std::string& file : resourceIconFiles()) {
        Image icon(kResourceIconSize, kResourceIconSize, 4, kClear);
        paintResource(icon, Box{2, 2, kResourceIconSize - 4.0f}, resourceStem(file));
        // The path keeps the file name exactly as the list gives it; the shortened stem serves
        // just to choose the drawing. Renaming a resource therefore also means renaming its key in
        // the pictogram table.
        if (!writePng(dir, "models/" + file, icon)) return false;
    }
    for (const std::string& type : buildingIconTypes())
        if (!writePng(dir, "models/buildbar_buildings/" + type + ".png", buildingIcon(type))) return false;
    // The loop counts as the file names do, hence i - 1 for the category. If the 80-pixel file
    // fails, the || skips the 160-pixel one and the function returns at once.
    for (int i = 1; i <= 9; ++i)
        if (!writePng(dir, "models/buildbar_icons/" + std::to_string(i) + "_80.png", categoryIcon(i - 1, 80)) ||
            !writePng(dir, "models/buildbar_icons/" + std::to_string(i) + "_160.png", categoryIcon(i - 1, 160)))
            return false;
    // The camp button: the settlers' tent on the same round plate.
    Image camp(160, 160, 4, kClear);
    // These figures repeat the proportions of categoryIcon at side 160, a radius of about 75 and a
    // rim of 8, so the button matches its neighbours. Changes to the plate there have to be copied
    // here.
    camp.fillCircle(80, 80, 75, kParchment);
    camp.ring(80, 80, 75, 8, kWood);
    // The box is centred from left to right, 28 pixels free on both sides, but starts 4 pixels
    // higher than centred. The tent's foot at 0.86 comes to about y 113. The roof argument colours
    // the pole here.
    paintSilhouette(camp, Box{28, 24, 104}, silhouette::TENT, Colour{226, 196, 120, 255}, kWood);
    return writePng(dir, "models/buildbar_icons/camp_160.png", camp);
}

// Logs its time: the icons are the largest part of the interface's pictures.
bool writeIconImages(const std::filesystem::path& dir)
{
    // A steady clock cannot jump when the system time is changed, so the difference is a true
    // duration. It covers both the drawing and the writing of the files.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = writeIconSet(dir);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Printed on failure as well. The two counts are the lengths of the lists, not the number of
    // files written, so they do not show how far a failed run got; the returned flag does tell
    // that it failed.
    std::printf("icons: %zu resources, %zu building types in %.1f s\n", resourceIconFiles().size(),
                buildingIconTypes().size(), took.count());
    return ok;
}

} // namespace iconArt
} // namespace

// The function sits inside an unnamed namespace and cannot be named from other sources, so it has
// to be handed over in this one. The macro stands outside that namespace and therefore needs the
// iconArt qualifier.
CONTENT_STEP(icon_images, iconArt::writeIconImages);

} // namespace content

// The portrait's face layers: ink drawings on one face frame per age, so that
// any neck, head, hair, eyes, nose, lips, eyebrows, wrinkles and moustache of
// one age add up to a face. Only alpha carries ink; hair and moustaches also
// get a cover mask that hides the lines beneath them.
#include "content_step.h"
#include "tools/content_kit/face_layers.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {
namespace {

// Draws each entry of faceLayers() in black on a clear square image and writes it as a PNG, with a
// second PNG for layers that have a mask. writeFaces picks a frame from the layer's age and hands
// it to the draw function for the layer's kind. Those functions place features relative to the
// frame's centre and radii, which keeps separately drawn layers aligned. Variation comes from
// jitter, seeded in most kinds by the layer's index, so a rerun repeats the same shapes.
constexpr Colour kInk{0, 0, 0, 255};
constexpr Colour kClear{0, 0, 0, 0};
constexpr float kTau = 6.2831853f;

// Head ellipse of an age group; babies have round faces low in the frame.
struct FaceFrame {
    // Centre, half width, half height and base stroke width. Every frame has cx 128, so features
    // mirrored about cx line up across ages.
    float cx, cy, rx, ry, line;
};

FaceFrame frameFor(int age)
{
    // Any age not listed, such as the 25 used for moustaches, gets the default frame.
    switch (age) {
    case 0: return {128, 140, 66, 62, 3.0f};
    case 2: return {128, 134, 64, 68, 3.0f};
    case 14: return {128, 126, 61, 76, 3.2f};
    default: return {128, 120, 62, 82, 3.5f};
    }
}

// A repeatable value in -1..1 for a layer and a feature.
float jitter(int layer, int feature)
{
    // Unsigned arithmetic wraps, so overflow here is well defined. Changing a constant or a
    // feature number redraws the faces that use it.
    std::uint32_t h = static_cast<std::uint32_t>(layer) * 2654435761u ^ static_cast<std::uint32_t>(feature) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder runs from 0 to 2000, so the result moves in steps of 0.001 and includes both
    // -1 and 1.
    return static_cast<float>(h % 2001) / 1000.0f - 1.0f;
}

void stroke(Image& image, float x0, float y0, float x1, float y1, float width, Colour c = kInk)
{
    image.line(x0, y0, x1, y1, width, c);
}

// Angles are in radians and y grows downwards, so 0 to half a turn is the lower half of the
// ellipse, and half to a full turn the upper. The curve is 40 straight chords.
void arc(Image& image, float cx, float cy, float rx, float ry, float from, float to, float width, Colour c = kInk)
{
    constexpr int steps = 40;
    float px = cx + rx * std::cos(from), py = cy + ry * std::sin(from);
    for (int i = 1; i <= steps; ++i) {
        const float a = from + (to - from) * i / steps;
        const float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
        stroke(image, px, py, x, y, width, c);
        px = x, py = y;
    }
}

// Returns x and y alternating, with both end angles included: 24 steps give 25 points, or 50
// floats. steps must be above zero because it divides the angle.
std::vector<float> ellipsePolygon(float cx, float cy, float rx, float ry, float from, float to, int steps)
{
    std::vector<float> xy;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * i / steps;
        xy.push_back(cx + rx * std::cos(a));
        xy.push_back(cy + ry * std::sin(a));
    }
    return xy;
}

void drawNeck(Image& image, const FaceFrame& f, int v)
{
    const float half = f.rx * (0.36f + 0.05f * jitter(v, 1));
    // Starts inside the head so that no gap shows. With the shortest chin and the widest neck, the
    // jaw there is still about 0.83 ry below the centre, against 0.8 here.
    const float top = f.cy + f.ry * 0.8f;
    stroke(image, f.cx - half, top, f.cx - half - 4, 226, f.line);
    stroke(image, f.cx + half, top, f.cx + half + 4, 226, f.line);
    const float shoulder = 60 + 12 * jitter(v, 2);
    stroke(image, f.cx - half - 4, 226, f.cx - half - shoulder, 250, f.line);
    stroke(image, f.cx + half + 4, 226, f.cx + half + shoulder, 250, f.line);
}

void drawHead(Image& image, const FaceFrame& f, int v)
{
    // Both halves of the head share w, so they meet at the sides; chin stretches the lower half
    // alone.
    const float w = 1.0f + 0.06f * jitter(v, 1), chin = 1.0f + 0.08f * jitter(v, 2);
    arc(image, f.cx, f.cy, f.rx * w, f.ry, kTau * 0.5f, kTau, f.line);     // crown
    arc(image, f.cx, f.cy, f.rx * w, f.ry * chin, 0, kTau * 0.5f, f.line); // jaw and chin
    for (float side : {-1.0f, 1.0f})                                       // ears
        arc(image, f.cx + side * f.rx * w, f.cy + 4, 8, 14, side < 0 ? kTau * 0.25f : -kTau * 0.25f,
            side < 0 ? kTau * 0.75f : kTau * 0.25f, f.line * 0.8f);
}

// The hair's cover mask is the area the hair occupies; its ink, the outline
// and a few strands.
std::vector<float> hairShape(const FaceFrame& f, bool male, int age, int v)
{
    // The fringe lies 0.33 to 0.57 ry above the centre. Short hair ends at most 0.3 ry above it,
    // so the sides always reach below the fringe.
    const float fringe = f.cy - f.ry * (0.45f + 0.12f * jitter(v, 1));
    // Short hair ends between 0.3 ry above and 0.1 ry below the centre, long hair 0.5 to 0.95 ry
    // below it. In the default frame long hair ends between y 161 and about 198.
    const float length = male || age == 0 ? f.cy - f.ry * (0.1f - 0.2f * jitter(v, 2))
                                          : f.cy + f.ry * (0.5f + 0.45f * (jitter(v, 2) + 1) / 2);
    const float reach = f.rx * (1.08f + 0.06f * jitter(v, 3));
    std::vector<float> xy =
        ellipsePolygon(f.cx, f.cy, reach, f.ry * (1.08f + 0.05f * jitter(v, 4)), kTau * 0.5f, kTau, 24);
    // The arc ended at the right, so these points go down the right side, across the fringe and
    // back to the left. Another order would make the outline cross itself.
    xy.insert(xy.end(), {f.cx + reach, length, f.cx + f.rx * 0.8f, length, f.cx + f.rx * 0.7f, fringe,
                         f.cx + f.rx * 0.2f * jitter(v, 5), fringe + 10 * jitter(v, 6), f.cx - f.rx * 0.7f, fringe,
                         f.cx - f.rx * 0.8f, length, f.cx - reach, length});
    return xy;
}

void drawHair(Image& image, Image& mask, const FaceFrame& f, bool male, int age, int v)
{
    const std::vector<float> shape = hairShape(f, male, age, v);
    mask.fillPolygon(shape, kInk);
    const std::size_t n = shape.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first and closes the outline.
        const std::size_t j = (i + 1) % n;
        stroke(image, shape[2 * i], shape[2 * i + 1], shape[2 * j], shape[2 * j + 1], f.line);
    }
    const int strands = 3 + (v % 4);
    for (int s = 0; s < strands; ++s) {
        // Centres each strand in an equal slice of the middle 1.2 rx: three strands start at -0.4,
        // 0 and 0.4 rx.
        const float x = f.cx + f.rx * (-0.6f + 1.2f * (s + 0.5f) / strands);
        // Features from 10 up stay clear of the 1 to 6 that hairShape uses with the same v, so a
        // strand's lean is independent of the hair's shape.
        stroke(image, x, f.cy - f.ry * 0.95f, x + 8 * jitter(v, 10 + s), f.cy - f.ry * 0.55f, f.line * 0.6f);
    }
}

void drawEyes(Image& image, const FaceFrame& f, int age, int v)
{
    const float spread = f.rx * (0.38f + 0.04f * jitter(v, 1));
    const float y = f.cy + (age <= 2 ? 0.1f : 0.0f) * f.ry;
    const float size = (age <= 2 ? 9.0f : 11.0f) + 2 * jitter(v, 2);
    for (float side : {-1.0f, 1.0f}) {
        const float x = f.cx + side * spread;
        arc(image, x, y, size, size * 0.55f, kTau * 0.5f, kTau, f.line * 0.8f);
        arc(image, x, y, size, size * 0.45f, 0, kTau * 0.5f, f.line * 0.6f);
        image.fillCircle(x, y, 3.5f + jitter(v, 3), kInk);
    }
}

void drawEyebrows(Image& image, const FaceFrame& f, bool male, int v)
{
    const float spread = f.rx * 0.38f, y = f.cy - f.ry * (0.2f + 0.04f * jitter(v, 1));
    const float tilt = 5 * jitter(v, 2), width = (male ? 5.0f : 3.0f) + jitter(v, 3);
    for (float side : {-1.0f, 1.0f}) {
        const float x = f.cx + side * spread;
        // This end is the one nearer the nose. Tilt moves it alone, and a positive tilt lowers it.
        stroke(image, x - side * 14, y + tilt, x, y - 4, width);
        stroke(image, x, y - 4, x + side * 14, y + 2, width * 0.8f);
    }
}

void drawNose(Image& image, const FaceFrame& f, int age, int v)
{
    // In the default frame the lowest nose base ends about 42.3 below the centre and the highest
    // mouth line sits at 42.6, so a longer nose would run into the lips.
    const float length = f.ry * ((age <= 2 ? 0.25f : 0.38f) + 0.05f * jitter(v, 1));
    const float width = (age <= 2 ? 7.0f : 10.0f) + 3 * jitter(v, 2);
    const float top = f.cy + 2, tip = top + length;
    stroke(image, f.cx + 2, top, f.cx + width * 0.4f, tip, f.line * 0.8f);
    arc(image, f.cx, tip, width, 5, 0, kTau * 0.5f, f.line * 0.8f);
}

void drawLips(Image& image, const FaceFrame& f, int age, int v)
{
    const float y = f.cy + f.ry * ((age <= 2 ? 0.45f : 0.56f) + 0.04f * jitter(v, 1));
    const float half = (age <= 2 ? 12.0f : 17.0f) + 3 * jitter(v, 2);
    stroke(image, f.cx - half, y, f.cx + half, y, f.line * 0.8f);
    arc(image, f.cx, y, half * 0.7f, 5 + 2 * jitter(v, 3), 0, kTau * 0.5f, f.line * 0.7f);
}

void drawWrinkles(Image& image, const FaceFrame& f, int v)
{
    // Forehead lines between the brows and the lowest fringe.
    for (int i = 0; i < 2 + v % 2; ++i) {
        const float y = f.cy - f.ry * (0.3f + 0.065f * i);
        // The centre is 12 below y and the vertical radius is 12, so the line peaks at y and falls
        // about 5 towards both ends.
        arc(image, f.cx, y + 12, 34, 12, kTau * 0.6f, kTau * 0.9f, 1.8f);
    }
    for (float side : {-1.0f, 1.0f}) {
        const float x = f.cx + side * f.rx * 0.72f;
        stroke(image, x, f.cy - 4, x + side * 8, f.cy - 10, 1.8f); // crow's feet
        stroke(image, x, f.cy + 2, x + side * 8, f.cy + 6, 1.8f);
        stroke(image, f.cx + side * 16, f.cy + f.ry * 0.3f, f.cx + side * 24, f.cy + f.ry * 0.55f, 2.0f);
    }
}

// Variants 0 and 1 are a young man's first down; the others grow fuller.
void drawMoustache(Image& image, Image& mask, const FaceFrame& f, int v)
{
    const float y = f.cy + f.ry * 0.46f;
    // The moduli 5, 4 and 3 share no factor, so fuller shapes repeat only after 60 variants.
    // Variant 2 gets thickness 9, reach 28 and droop 24.
    const float thick = v < 2 ? 3.0f : 6.0f + (v % 5) * 1.5f;
    const float reach = 20.0f + (v % 4) * 4.0f, droop = v >= 2 ? 8.0f + (v % 3) * 8.0f : 4.0f;
    const std::vector<float> shape = {
        f.cx, y - thick / 2, f.cx + reach,     y + droop - thick / 2, f.cx + reach + 2, y + droop + thick / 2,
        f.cx, y + thick,     f.cx - reach - 2, y + droop + thick / 2, f.cx - reach,     y + droop - thick / 2};
    // Filled before the early return below, so the first down also covers lines beneath it.
    mask.fillPolygon(shape, kInk);
    if (v < 2) {
        stroke(image, f.cx - reach, y + droop, f.cx + reach, y + droop, 1.5f);
        return;
    }
    image.fillPolygon(shape, Colour{0, 0, 0, 200});
    for (std::size_t i = 0; i < shape.size() / 2; ++i) {
        const std::size_t j = (i + 1) % (shape.size() / 2);
        stroke(image, shape[2 * i], shape[2 * i + 1], shape[2 * j], shape[2 * j + 1], 2.0f);
    }
}

bool writeFaces(const std::filesystem::path& gameDir)
{
    const auto& layers = faceLayers();
    for (std::size_t n = 0; n < layers.size(); ++n) {
        const FaceLayer& layer = layers[n];
        const FaceFrame f = frameFor(layer.age);
        // The index seeds the jitter, so inserting or reordering entries in faceLayers() changes
        // the look of the layers that move.
        const int v = static_cast<int>(n);
        Image image(kFaceLayerSize, kFaceLayerSize, 4, kClear);
        Image mask(kFaceLayerSize, kFaceLayerSize, 4, kClear);
        switch (layer.kind) {
        case kFaceNeck: drawNeck(image, f, v); break;
        case kFaceHead: drawHead(image, f, v); break;
        case kFaceHair: drawHair(image, mask, f, layer.male, layer.age, v); break;
        case kFaceEyes: drawEyes(image, f, layer.age, v); break;
        case kFaceNose: drawNose(image, f, layer.age, v); break;
        case kFaceLips: drawLips(image, f, layer.age, v); break;
        // Takes the layer's variant instead of the index, because low variants select the first
        // down, and uses the default frame whatever the layer's age.
        case kFaceMoustache: drawMoustache(image, mask, frameFor(25), layer.variant); break;
        case kFaceWrinkles: drawWrinkles(image, f, v); break;
        case kFaceEyebrows: drawEyebrows(image, f, layer.male, v); break;
        case kFaceKindCount: break;
        }
        const std::string base = "models/faces/" + layer.name();
        // Stops at the first failed write; layers written before it stay on disk.
        if (!writePng(gameDir, base + ".png", image)) return false;
        // Only the hair and moustache functions draw into mask, so another kind reporting a mask
        // would get an empty one.
        if (layer.hasMask() && !writePng(gameDir, base + "-mask.png", mask)) return false;
    }
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(faces, content::writeFaces);

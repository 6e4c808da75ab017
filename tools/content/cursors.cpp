// The mouse cursors, each file holding a 32- and a 48-pixel picture drawn from
// the same 32-unit design, written in the platform's cursor file format.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/palette.h"

#include "platform/cursor_file.h"

#include <cmath>
#include <functional>
#include <string>

namespace content {
namespace {

// Draws each cursor design in code and writes it to the game directory as a .cur file.
// writeCursors walks the table from designs(), render() runs a design's draw function once per
// size, and encodeCursorFile packs the two pictures together. The draw functions see only a
// CursorPen, which turns design units into pixels, so one set of numbers serves both sizes. Later
// shapes cover earlier ones, so the order of calls within a design decides what shows.
constexpr Colour kInk{20, 20, 20, 255};
constexpr Colour kPaper{250, 250, 250, 255};

// Draws in design units (0..32) on an image of any size.
class CursorPen {
public:
    // The scale comes from the width alone, so the image has to be square, as render() makes it: 1
    // at 32 pixels, 1.5 at 48. The pen keeps a reference, so the image must outlive it.
    explicit CursorPen(Image& image) : m_image(image), m_scale(image.width() / 32.0f) {}

    // Takes its points by value because it scales them in place; outlinedPolygon still needs its
    // own copy in design units afterwards.
    void polygon(std::vector<float> xy, Colour c)
    {
        for (float& v : xy) v *= m_scale;
        m_image.fillPolygon(xy, c);
    }
    // Fills first and inks the edges after, or the fill would cover the inner half of the outline.
    // The lines are centred on the edges, so about 0.6 units of ink lie outside the given points.
    void outlinedPolygon(const std::vector<float>& xy, Colour fill)
    {
        polygon(xy, fill);
        for (std::size_t i = 0; i < xy.size(); i += 2) {
            // Wraps round to close the outline: with 7 points there are 14 values, and the last
            // edge, at i = 12, gets j = 14 % 14 = 0.
            const std::size_t j = (i + 2) % xy.size();
            line(xy[i], xy[i + 1], xy[j], xy[j + 1], 1.2f, kInk);
        }
    }
    void line(float x0, float y0, float x1, float y1, float width, Colour c)
    {
        m_image.line(x0 * m_scale, y0 * m_scale, x1 * m_scale, y1 * m_scale, width * m_scale, c);
    }
    void disc(float x, float y, float r, Colour c) { m_image.fillCircle(x * m_scale, y * m_scale, r * m_scale, c); }
    // The ink is a larger disc underneath, so the outline lies wholly outside r: a disc of radius
    // 5 takes up 6 units.
    void outlinedDisc(float x, float y, float r, Colour c)
    {
        disc(x, y, r + 1, kInk);
        disc(x, y, r, c);
    }
    void rect(float x0, float y0, float x1, float y1, Colour c) { polygon({x0, y0, x1, y0, x1, y1, x0, y1}, c); }
    // Needs x0 < x1 and y0 < y1, since the ink rectangle is made by pushing each side out by one
    // unit.
    void outlinedRect(float x0, float y0, float x1, float y1, Colour c)
    {
        rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, kInk);
        rect(x0, y0, x1, y1, c);
    }

private:
    Image& m_image;
    float m_scale;
};

void arrow(CursorPen& p) { p.outlinedPolygon({1, 1, 1, 23, 7, 17, 11, 26, 15, 24, 11, 16, 19, 16}, kPaper); }

// A small arrow in the corner of the drag cursors, so they still point.
void cornerArrow(CursorPen& p) { p.outlinedPolygon({1, 1, 1, 12, 4, 9, 6, 13, 8, 12, 6, 8, 10, 8}, kPaper); }

// The hub is painted over the rim at 0.35 of the radius, 1.75 units for r = 5; with its ink the
// wheel reaches r + 1.
void wheel(CursorPen& p, float x, float y, float r)
{
    p.outlinedDisc(x, y, r, swatchColour(kSwatchDarkWood));
    p.disc(x, y, r * 0.35f, swatchColour(kSwatchWood));
}

// The name becomes part of the file name, and the hot spot is scaled to pixels in render() just as
// the pen scales the drawing.
struct CursorDesign {
    const char* name;
    int hotX; // design units
    int hotY;
    std::function<void(CursorPen&)> draw;
};

std::vector<CursorDesign> designs()
{
    // Designs that use these capture them by copy, because their draw functions run after
    // designs() has returned.
    const Colour wood = swatchColour(kSwatchWood), iron = swatchColour(kSwatchIron);
    return {
        {"arrow", 1, 1, arrow},
        {"wait", 16, 16,
         [](CursorPen& p) {
             p.outlinedPolygon({8, 3, 24, 3, 16, 16, 24, 29, 8, 29, 16, 16}, kPaper);
             p.polygon({11, 26, 21, 26, 16, 19}, swatchColour(kSwatchYellow));
         }},
        {"text", 16, 16,
         [](CursorPen& p) {
             // The pale line goes under the dark one and is 2 units wider, which leaves a 1-unit
             // light border on each side of the bar.
             p.line(16, 5, 16, 27, 3.5f, kPaper);
             p.line(16, 5, 16, 27, 1.5f, kInk);
             p.line(11, 5, 21, 5, 1.5f, kInk);
             p.line(11, 27, 21, 27, 1.5f, kInk);
         }},
        {"move", 16, 16,
         [](CursorPen& p) {
             // The shafts come first so that the four arrowheads cover their ends.
             p.line(16, 4, 16, 28, 2.5f, kInk);
             p.line(4, 16, 28, 16, 2.5f, kInk);
             p.outlinedPolygon({16, 1, 21, 7, 11, 7}, kPaper);
             p.outlinedPolygon({16, 31, 11, 25, 21, 25}, kPaper);
             p.outlinedPolygon({1, 16, 7, 11, 7, 21}, kPaper);
             p.outlinedPolygon({31, 16, 25, 21, 25, 11}, kPaper);
         }},
        {"rotate", 16, 16,
         [](CursorPen& p) {
             p.line(16, 6, 7, 11, 3, kInk);
             p.line(7, 11, 6, 21, 3, kInk);
             p.line(6, 21, 14, 27, 3, kInk);
             p.line(14, 27, 24, 24, 3, kInk);
             p.outlinedPolygon({20, 2, 27, 8, 19, 11}, kPaper);
         }},
        {"hand", 9, 1,
         [](CursorPen& p) {
             p.outlinedRect(7, 2, 12, 18, swatchColour(kSwatchSkin));
             // Painted after the finger, whose lower end it covers; the palm's ink edge at y 13 to
             // 14 then runs across the finger's base.
             p.outlinedRect(7, 14, 25, 28, swatchColour(kSwatchSkin));
             p.line(16, 14, 16, 19, 1, kInk);
             p.line(20, 14, 20, 19, 1, kInk);
         }},
        {"eyedropper", 1, 30,
         [](CursorPen& p) {
             p.line(2, 29, 18, 13, 4, kInk);
             // Narrower and shorter than the ink line below it, so 1 unit of ink stays visible
             // along both sides and the tip stays dark beside the hot spot.
             p.line(3, 28, 17, 14, 2, kPaper);
             p.outlinedDisc(23, 8, 5, swatchColour(kSwatchBlue));
         }},
        {"drag_boat", 16, 16,
         [=](CursorPen& p) {
             p.outlinedPolygon({4, 18, 28, 18, 23, 26, 9, 26}, wood);
             p.line(16, 6, 16, 18, 2, kInk);
             // Drawn last here and in the other drag cursors, so the picture never covers the
             // arrow.
             cornerArrow(p);
         }},
        {"drag_cart", 16, 16,
         [=](CursorPen& p) {
             p.outlinedRect(7, 12, 25, 20, wood);
             p.line(25, 16, 31, 12, 2, kInk);
             // The wheel's top is at y 17 with its ink, above the cart's lower edge at 20, so it
             // must follow the body to stand in front of it.
             wheel(p, 16, 23, 5);
             cornerArrow(p);
         }},
        {"drag_chicken", 16, 16,
         [](CursorPen& p) {
             p.outlinedDisc(15, 20, 7, kPaper);
             p.outlinedDisc(22, 12, 4, kPaper);
             p.polygon({25, 11, 29, 12, 25, 14}, swatchColour(kSwatchOrange));
             p.disc(22, 8, 1.5f, swatchColour(kSwatchRed));
             cornerArrow(p);
         }},
        {"drag_cow", 16, 16,
         [](CursorPen& p) {
             p.outlinedRect(6, 13, 24, 22, kPaper);
             p.disc(12, 17, 2.5f, kInk);
             p.disc(19, 15, 2, kInk);
             p.outlinedRect(24, 11, 29, 16, kPaper);
             for (float x : {8.0f, 12.0f, 18.0f, 22.0f}) p.line(x, 22, x, 28, 2, kInk);
             cornerArrow(p);
         }},
        {"drag_horse", 16, 16,
         [](CursorPen& p) {
             const Colour coat = swatchColour(kSwatchFur);
             p.outlinedRect(6, 14, 22, 21, coat);
             p.outlinedPolygon({20, 15, 25, 6, 30, 8, 25, 17}, coat);
             for (float x : {8.0f, 11.0f, 17.0f, 20.0f}) p.line(x, 21, x, 29, 2, kInk);
             p.line(6, 15, 3, 22, 2, kInk);
             cornerArrow(p);
         }},
        {"drag_mining_cart", 16, 16,
         [=](CursorPen& p) {
             p.outlinedPolygon({5, 12, 27, 12, 24, 22, 8, 22}, iron);
             p.disc(16, 11, 5, swatchColour(kSwatchStone));
             wheel(p, 10, 24, 3.5f);
             wheel(p, 22, 24, 3.5f);
             cornerArrow(p);
         }},
        {"drag_pig", 16, 16,
         [](CursorPen& p) {
             const Colour pink = swatchColour(kSwatchPink);
             p.outlinedDisc(16, 18, 8, pink);
             p.outlinedDisc(25, 17, 3, pink);
             p.line(10, 24, 10, 29, 2, kInk);
             p.line(21, 24, 21, 29, 2, kInk);
             cornerArrow(p);
         }},
        {"drag_wagon", 16, 16,
         [=](CursorPen& p) {
             p.outlinedRect(3, 11, 29, 19, wood);
             p.outlinedRect(5, 8, 27, 11, swatchColour(kSwatchLinen));
             wheel(p, 8, 22, 4);
             wheel(p, 24, 22, 4);
             cornerArrow(p);
         }},
        {"drag_plough", 16, 16,
         [=](CursorPen& p) {
             p.line(4, 10, 26, 20, 2.5f, wood);
             p.outlinedPolygon({20, 18, 28, 20, 24, 28}, iron);
             p.line(8, 12, 6, 20, 2, kInk);
             cornerArrow(p);
         }},
        {"drag_sheep", 16, 16,
         [](CursorPen& p) {
             // Discs of radius 5 set 5 apart overlap, and each one's ink ring falls across the
             // disc before it, which gives the fleece its bumps.
             for (float x : {11.0f, 16.0f, 21.0f}) p.outlinedDisc(x, 17, 5, swatchColour(kSwatchWool));
             p.disc(26, 16, 3, kInk);
             for (float x : {11.0f, 20.0f}) p.line(x, 22, x, 28, 2, kInk);
             cornerArrow(p);
         }},
    };
}

cursorImage render(const CursorDesign& design, int size)
{
    // Starts with alpha 0 everywhere, so whatever the design leaves unpainted stays transparent.
    Image image(size, size, 4, Colour{0, 0, 0, 0});
    CursorPen pen(image);
    design.draw(pen);
    cursorImage cursor;
    cursor.iWidth = size;
    cursor.iHeight = size;
    // Integer division rounds down: 9 at size 48 gives 432 / 32 = 13. The minimum keeps a hot spot
    // of 32 inside the picture, 47 instead of 48.
    cursor.iHotX = std::min(size - 1, design.hotX * size / 32);
    cursor.iHotY = std::min(size - 1, design.hotY * size / 32);
    cursor.aPixels = image.pixels();
    return cursor;
}

bool writeCursors(const std::filesystem::path& gameDir)
{
    for (const CursorDesign& design : designs()) {
        const std::vector<std::uint8_t> bytes = encodeCursorFile({render(design, 32), render(design, 48)});
        // Stops at the first file that can't be written and reports failure; the cursors written
        // before it stay on disk.
        if (!writeGameFile(gameDir, std::string("cursors/cursor_") + design.name + ".cur", bytes)) return false;
    }
    return true;
}

} // namespace
} // namespace content

// writeCursors is in an unnamed namespace, so it can be named only from this source file and has
// to be registered here.
CONTENT_STEP(cursors, content::writeCursors);

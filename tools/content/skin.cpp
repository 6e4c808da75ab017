// The widget skin: light grey to white images with alpha, because widgets
// multiply them by their theme colour when they draw them.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <filesystem>

namespace content {
namespace {

// Draws the widget pictures in code and saves them as PNG files under the game directory. Small
// helpers each return one finished image, and their colour or state arguments turn one shape into
// its normal, hover and pressed variants. writeSkin calls them to fill a table of names and
// images, then writes the table out in order and reports whether all writes succeeded.
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kLight{225, 225, 225, 255};
constexpr Colour kMid{175, 175, 175, 255};
// White even at zero alpha, so filtering along a shape's edge does not blend in a dark fringe.
constexpr Colour kClear{255, 255, 255, 0};

// Nine-slice frame: a 4-pixel rim around a flat interior, so the inner area
// (stretched from a single texel row and column) stays even.
Image buttonImage(Colour rim, Colour inner, Colour edge)
{
    // The whole image starts as rim, so after the 1-pixel edge and the 8x8 interior are painted
    // over it, a 3-pixel band of rim colour is left between them.
    Image image(16, 16, 4, rim);
    image.frameRect(0, 0, 16, 16, 1, edge);
    image.fillRect(4, 4, 12, 12, inner);
    return image;
}

Image radioImage(bool selected, bool hover)
{
    Image image(28, 28, 4, kClear);
    image.fillCircle(14, 14, 12.5f, hover ? kWhite : kLight);
    image.ring(14, 14, 12.5f, 2.0f, kMid);
    if (selected) image.fillCircle(14, 14, 6.0f, Colour{90, 90, 90, 255});
    return image;
}

Image checkboxImage(Colour face, Colour rim)
{
    Image image(28, 28, 4, kClear);
    image.fillRect(1, 1, 27, 27, face);
    image.frameRect(1, 1, 27, 27, 2, rim);
    return image;
}

Image tickImage()
{
    Image image(28, 28, 4, kClear);
    const Colour ink{70, 70, 70, 255};
    image.line(6, 14, 12, 21, 3.5f, ink);
    image.line(12, 21, 23, 7, 3.5f, ink);
    return image;
}

Image slidebarImage()
{
    Image image(340, 16, 4, kClear);
    for (int x = 0; x < 340; ++x) {
        // Dividing by 339, the last column, makes the ramp end exactly at 255 and keeps it inside
        // a byte: x = 0 gives 190, x = 170 gives 222.
        const auto shade = static_cast<std::uint8_t>(190 + 65 * x / 339);
        image.fillRect(x, 2, x + 1, 14, Colour{shade, shade, shade, 255});
    }
    return image;
}

Image scrollbarImage(bool handle)
{
    Image image(24, 1080, 4, kClear);
    if (handle) {
        // The body goes first, because the light left strip and the dark right strip repaint its
        // outer columns.
        image.fillRect(4, 0, 20, 1080, kLight);
        image.fillRect(4, 0, 6, 1080, kWhite);
        image.fillRect(18, 0, 20, 1080, kMid);
    } else {
        image.fillRect(9, 0, 15, 1080, Colour{200, 200, 200, 160});
    }
    return image;
}

Image scrollbarDecorImage()
{
    Image image(24, 24, 4, kClear);
    image.fillPolygon({12, 3, 21, 12, 12, 21, 3, 12}, kWhite);
    // Points are x, y pairs. The smaller diamond must come second, or the white one would cover
    // it.
    image.fillPolygon({12, 8, 16, 12, 12, 16, 8, 12}, kMid);
    return image;
}

bool writeSkin(const std::filesystem::path& gameDir)
{
    const struct {
        const char* name;
        Image image;
    } files[] = {
        {"morvena/button.png", buttonImage(kLight, kLight, kMid)},
        {"morvena/button_hover.png", buttonImage(kWhite, kWhite, kLight)},
        {"morvena/button_pressed.png", buttonImage(kMid, Colour{200, 200, 200, 255}, Colour{130, 130, 130, 255})},
        {"morvena/radio0.png", radioImage(false, false)},
        {"morvena/radio0_hover.png", radioImage(false, true)},
        {"morvena/radio1.png", radioImage(true, false)},
        {"morvena/check.png", tickImage()},
        {"morvena/checkbox.png", checkboxImage(kLight, kMid)},
        {"morvena/checkbox_pressed.png", checkboxImage(kMid, Colour{120, 120, 120, 255})},
        {"morvena/checkbox_hover.png", checkboxImage(kWhite, kLight)},
        {"morvena/slidebar.png", slidebarImage()},
        {"morvena/scrollbar_bg.png", scrollbarImage(false)},
        {"morvena/scrollbar_handle.png", scrollbarImage(true)},
        {"morvena/scrollbar_decor.png", scrollbarDecorImage()},
    };
    // A failed write ends the step at once; files already written stay on disk.
    for (const auto& file : files)
        if (!writePng(gameDir, file.name, file.image)) return false;
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(skin, content::writeSkin);

// The minimap's drawing style and two marks over the world: the paper the
// minimap is painted on, the water and forest textures it tiles over the
// river and the woods (their alpha blends them in), the felling marker over
// trees to be cut, and the copy tool's eyedropper button.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace minimapArt {

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kInk{60, 38, 22, 255};

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Old paper with a soft, tileable mottling.
Image paper()
{
    const int size = 256;
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = fractalNoise(91, static_cast<float>(x), static_cast<float>(y), 64, 3, size) - 0.5f;
            image.set(x, y, Colour{channel(226 + 30 * n), channel(208 + 28 * n), channel(170 + 24 * n), 255});
        }
    return image;
}

// Ripples of ink blue over clear paper: sine bands that repeat across the tile.
Image water()
{
    const int size = 128;
    const float pi = 3.14159265f;
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float wave = std::sin((static_cast<float>(y) + 3.0f * std::sin(2 * pi * x / size * 2)) * 2 * pi / 16);
            const float alpha = 150 + 60 * wave;
            image.set(
                x, y,
                Colour{channel(70 + 20 * wave), channel(118 + 20 * wave), channel(186 + 20 * wave), channel(alpha)});
        }
    return image;
}

// Little tree crowns seen from above, drawn again across every edge so the
// tile joins itself.
Image forest()
{
    const int size = 128;
    Image image(size, size, 4, kClear);
    for (int i = 0; i < 22; ++i) {
        const std::uint32_t h = hashCell(92, i, 0);
        const float x = static_cast<float>(h % size), y = static_cast<float>((h >> 8) % size);
        const float r = 6.0f + static_cast<float>((h >> 16) % 5);
        const Colour crown{static_cast<std::uint8_t>(52 + (h >> 20) % 20),
                           static_cast<std::uint8_t>(96 + (h >> 24) % 30), 48, 230};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const float cx = x + static_cast<float>(dx * size), cy = y + static_cast<float>(dy * size);
                image.fillCircle(cx + 1.5f, cy + 2.0f, r, Colour{30, 50, 26, 120});
                image.fillCircle(cx, cy, r, crown);
            }
    }
    return image;
}

// A red ring with an axe's blade: this tree is marked for felling.
Image fellingMarker()
{
    Image image(64, 64, 4, kClear);
    const Colour red{206, 46, 34, 255};
    image.fillCircle(32, 32, 30, Colour{255, 240, 220, 150});
    image.ring(32, 32, 30, 5, red);
    image.line(22, 46, 42, 20, 5, Colour{120, 80, 44, 255});
    image.fillPolygon({36, 16, 50, 22, 46, 34, 38, 26}, Colour{190, 194, 200, 255});
    image.line(14, 50, 50, 14, 3, red);
    return image;
}

// The copy tool's button: a pipette on a round face, lighter when hovered.
Image eyedropper(bool hover)
{
    Image image(36, 36, 4, kClear);
    image.fillCircle(18, 18, 17, hover ? Colour{240, 214, 150, 255} : Colour{196, 166, 118, 255});
    image.ring(18, 18, 17, 2, kInk);
    image.line(11, 25, 23, 13, 4, Colour{200, 226, 236, 255});
    image.line(11, 25, 23, 13, 1, kInk);
    image.fillCircle(25, 11, 4, kInk);
    image.fillCircle(10, 26, 1.5f, Colour{60, 110, 190, 255});
    return image;
}

bool writeMinimapTextures(const std::filesystem::path& dir)
{
    return writePng(dir, "models/ui_minimap_paper_bg.png", paper()) &&
           writePng(dir, "models/ui_minimap_water.png", water()) &&
           writePng(dir, "models/ui_minimap_forest.png", forest()) &&
           writePng(dir, "models/ui_trees_to_chop.png", fellingMarker()) &&
           writePng(dir, "models/ui_eyedrop.png", eyedropper(false)) &&
           writePng(dir, "models/ui_eyedrop_hover.png", eyedropper(true));
}

} // namespace minimapArt
} // namespace

CONTENT_STEP(minimap_textures, minimapArt::writeMinimapTextures);

} // namespace content

// What the program shows before the world exists: the loading screen and the
// window icon.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace content {
namespace {

// A dusk landscape: sky gradient, two rows of hills and a river band. The
// progress bar sits over the middle, so the picture stays calm there.
Image loadingBackground(int width, int height)
{
    Image image(width, height, 3);
    // Grain is sampled in the coordinates of a 1920-wide picture, so at 3840 each grain is twice
    // as many pixels wide and both sizes look alike.
    const float scale = width / 1920.0f;
    for (int y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / height;
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / width;
            // Heights are fractions from the top, so a larger value lies lower. The far ridge
            // stays within 0.54 to 0.70, the near one within 0.70 to 0.78 and the river's upper
            // edge within 0.84 to 0.88, so the layers never cross.
            const float farHill = 0.62f - 0.05f * std::sin(u * 7.0f) - 0.03f * std::sin(u * 17.0f + 1.0f);
            const float nearHill = 0.74f - 0.04f * std::sin(u * 5.0f + 2.0f);
            const float river = 0.86f + 0.02f * std::sin(u * 9.0f);
            Colour c;
            if (t > river && t < river + 0.05f)
                c = {70, 110, 150, 255};
            else if (t > nearHill)
                c = {52, 84, 44, 255};
            else if (t > farHill)
                c = {78, 104, 70, 255};
            else
                c = {static_cast<std::uint8_t>(40 + 150 * t), static_cast<std::uint8_t>(60 + 110 * t),
                     static_cast<std::uint8_t>(110 + 60 * t), 255};
            // Added to red and green only, so the blue of each layer stays even.
            const float grain = valueNoise(11, x / scale, y / scale, 64, 1 << 20) * 10.0f;
            c.r = static_cast<std::uint8_t>(std::clamp(c.r + grain, 0.0f, 255.0f));
            c.g = static_cast<std::uint8_t>(std::clamp(c.g + grain, 0.0f, 255.0f));
            image.set(x, y, c);
        }
    }
    return image;
}

Image progressFrame()
{
    // Must keep the same size as progressBar(), whose fill is inset to sit inside this frame.
    Image image(1528, 63, 4, Colour{20, 16, 12, 150});
    image.frameRect(0, 0, 1528, 63, 4, Colour{220, 200, 160, 255});
    return image;
}

Image progressBar()
{
    Image image(1528, 63, 4, Colour{0, 0, 0, 0});
    // Leaves 8 clear pixels on each side: 63 - 8 = 55 and 1528 - 8 = 1520.
    for (int y = 8; y < 55; ++y) {
        // Half a sine wave from top to bottom, 170 at the edges and just under 230 in the middle,
        // which gives the bar a rounded look and stays within a byte.
        const auto shade = static_cast<std::uint8_t>(170 + 60 * std::sin((y - 8) / 47.0f * 3.14159f));
        image.fillRect(8, y, 1520, y + 1, Colour{shade, static_cast<std::uint8_t>(shade * 0.8f), 60, 255});
    }
    return image;
}

// A small house under a sun: readable at 16 pixels in a task bar.
Image windowIcon()
{
    // Later shapes cover earlier ones, so the order matters: disc, sun, wall, roof, door.
    Image image(64, 64, 4, Colour{0, 0, 0, 0});
    image.fillCircle(32, 32, 31, Colour{72, 118, 168, 255});
    image.fillCircle(46, 18, 7, Colour{250, 210, 90, 255});
    image.fillRect(16, 34, 48, 54, Colour{235, 225, 200, 255});
    image.fillPolygon({11, 36, 32, 16, 53, 36}, Colour{176, 120, 52, 255});
    image.fillRect(28, 42, 36, 54, Colour{110, 70, 40, 255});
    return image;
}

// Stops at the first picture that fails and leaves those before it on disk. The larger background
// is drawn afresh at its own size rather than scaled up.
bool writeLoadingScreen(const std::filesystem::path& gameDir)
{
    return writePng(gameDir, "models/load_bg1080.png", loadingBackground(1920, 1080)) &&
           writePng(gameDir, "models/load_bg4k.png", loadingBackground(3840, 2160)) &&
           writePng(gameDir, "models/load_bg_progress_bg.png", progressFrame()) &&
           writePng(gameDir, "models/load_bg_progress.png", progressBar()) &&
           writePng(gameDir, "models/ui_window_icon.png", windowIcon());
}

} // namespace
} // namespace content

CONTENT_STEP(loading_screen, content::writeLoadingScreen);

// The sky panoramas, the sun and particle sprites, the occupied-space stripes
// and the two small pictures the texture map is drawn with (the road cross
// profile and the leaf-litter spot under trees).
#include "content_step.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/noise_field.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/texture_art.h"

#include <cmath>
#include <filesystem>

namespace content {
namespace sky_art {
namespace {

constexpr float kTau = 6.2831853f;

struct SkyStyle {
    Colour horizon;
    Colour zenith;
    Colour cloudLight;
    Colour cloudShade;
    float cloudiness; // 0 clear .. 1 overcast
    Colour nearHills;
    Colour farHills;
    std::uint32_t seed;
};

// The sky box wraps the picture twice round its four walls, bottom row at the
// ground, and paints its roof with the top corner's colour. So the picture
// repeats left to right (every noise has the width as its period), and its
// top rows are one plain colour that the roof continues.
Image skyPanorama(const SkyStyle& style)
{
    constexpr int width = 1024, height = 256;
    constexpr int plainRows = 24;
    const NoiseField clouds = NoiseField::fractal(width, height, 128, 5, style.seed);
    const NoiseField ridge = NoiseField::fractal(width, 64, 64, 4, style.seed + 1);
    Image image(width, height, 3);
    for (int y = 0; y < height; ++y) {
        // 0 at the foot of the wall, 1 at the top edge.
        const float up = 1.0f - static_cast<float>(y) / (height - 1);
        const float gradient = smoothStep(0.0f, 0.9f, up);
        const Colour sky = mixColours(style.horizon, style.zenith, quantised(gradient, 48));
        // Clouds gather above the hills and thin out towards the plain top band.
        const float band = smoothStep(0.08f, 0.3f, up) * (1.0f - smoothStep(0.6f, 0.88f, up));
        for (int x = 0; x < width; ++x) {
            Colour c = sky;
            if (y >= plainRows) {
                const float n = clouds.at(x, y);
                const float density = smoothStep(0.62f - 0.25f * style.cloudiness, 0.82f, n) * band;
                const Colour cloud = mixColours(style.cloudShade, style.cloudLight, quantised(n, 12));
                c = mixColours(c, cloud, quantised(density, 16));
            }
            // Two rows of distant hills along the foot of the wall.
            const float far = 0.07f + 0.05f * ridge.at(x, 10);
            const float near = 0.03f + 0.04f * ridge.at(x, 40);
            if (up < far) c = mixColours(style.farHills, style.horizon, 0.35f);
            if (up < near) c = style.nearHills;
            image.set(x, y, c);
        }
    }
    return image;
}

const SkyStyle kSummerSky = {{206, 222, 232, 255},
                             {92, 142, 204, 255},
                             {252, 252, 250, 255},
                             {196, 204, 214, 255},
                             0.2f,
                             {70, 98, 70, 255},
                             {110, 136, 150, 255},
                             401};
const SkyStyle kWinterSky = {{214, 218, 222, 255},
                             {138, 156, 178, 255},
                             {236, 238, 240, 255},
                             {172, 178, 188, 255},
                             0.8f,
                             {150, 158, 164, 255},
                             {182, 190, 198, 255},
                             402};

// A white-gold disc in a wide glow.
Image sun()
{
    Image image(128, 128, 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float d = std::hypot((x + 0.5f) / 64 - 1, (y + 0.5f) / 64 - 1);
            const float disc = 1.0f - smoothStep(0.22f, 0.26f, d);
            const float glow = std::pow(std::max(0.0f, 1.0f - d), 2.5f) * 0.6f;
            const Colour c = mixColours({255, 226, 160, 255}, {255, 252, 236, 255}, disc);
            image.set(x, y, {c.r, c.g, c.b, unitToByte(std::max(disc, glow))});
        }
    return image;
}

// A grey puff, lumpy at its edge.
Image smoke()
{
    constexpr int size = 64;
    const NoiseField lumps = NoiseField::fractal(size, size, 16, 3, 411);
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
            const float a = (1.0f - smoothStep(0.2f, 0.95f, d + 0.3f * (lumps.at(x, y) - 0.5f))) * 0.8f;
            const std::uint8_t grey = unitToByte(0.72f + 0.2f * lumps.at(x, y));
            image.set(x, y, {grey, grey, grey, unitToByte(a)});
        }
    return image;
}

// A few soft white flakes scattered over the quad.
Image snowflakes()
{
    constexpr int size = 64;
    Image image(size, size, 4, Colour{255, 255, 255, 0});
    for (int i = 0; i < 7; ++i) {
        const std::uint32_t h = hashCell(421, i, 0);
        const float x = 6 + (h % 52), y = 6 + ((h >> 8) % 52), r = 1.5f + ((h >> 16) % 3) * 0.75f;
        image.fillCircle(x, y, r, Colour{255, 255, 255, 235});
    }
    return image;
}

// Diagonal bands; 64 texels hold four whole periods in both directions.
Image stripes()
{
    constexpr int size = 64, period = 16;
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float phase = static_cast<float>((x + y) % period) / period;
            const float band = smoothStep(0.05f, 0.15f, phase) * (1.0f - smoothStep(0.45f, 0.55f, phase));
            image.set(x, y, {255, 255, 255, unitToByte(0.15f + 0.6f * band)});
        }
    return image;
}

// The road cross profile: v runs across the road (0 one edge, 1 the other).
// Blue, read for roads, is full across the middle and fades at the verges;
// red, read for ploughed land, is four furrows; alpha is the footprint.
Image roadProfile()
{
    constexpr int width = 16, height = 128;
    Image image(width, height, 4);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;
        const float across = std::fabs(2.0f * v - 1.0f);
        const float road = 1.0f - smoothStep(0.55f, 0.95f, across);
        const float furrows = (0.5f - 0.5f * std::cos(kTau * 4.0f * v)) * (1.0f - smoothStep(0.85f, 1.0f, across));
        const float alpha = 1.0f - smoothStep(0.7f, 1.0f, across);
        for (int x = 0; x < width; ++x) image.set(x, y, {unitToByte(furrows), 0, unitToByte(road), unitToByte(alpha)});
    }
    return image;
}

// Leaf litter under a crown: red and alpha fall off from the trunk.
Image treePoint()
{
    constexpr int size = 64;
    Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
            const std::uint8_t v = unitToByte(1.0f - smoothStep(0.0f, 1.0f, d));
            image.set(x, y, {v, 0, 0, v});
        }
    return image;
}

bool writeSkyAndEffects(const std::filesystem::path& gameDir)
{
    return writePng(gameDir, "models/sky.png", skyPanorama(kSummerSky)) &&
           writePng(gameDir, "models/sky_winter.png", skyPanorama(kWinterSky)) &&
           writePng(gameDir, "models/sun.png", sun()) && writePng(gameDir, "models/smoke.png", smoke()) &&
           writePng(gameDir, "models/snowflakes.png", snowflakes()) &&
           writePng(gameDir, "models/stripes.png", stripes()) &&
           writePng(gameDir, "models/road_distance.png", roadProfile()) &&
           writePng(gameDir, "models/tree_point.png", treePoint());
}

} // namespace
} // namespace sky_art
} // namespace content

CONTENT_STEP(sky_and_effects, content::sky_art::writeSkyAndEffects);

// The single textures the world loads at set-up beside the terrain array: the
// checkerboard every missing texture falls back to, the paved road, two
// noises, the pit's height map and the water ripples.
#include "content_step.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/noise_field.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/texture_art.h"

#include <cmath>
#include <filesystem>

namespace content {
namespace world_singles {
namespace {

// Bright on purpose: a texture that failed to load should be obvious.
Image checkerboard()
{
    Image image(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.set(x, y, ((x / 8 + y / 8) % 2) ? Colour{255, 0, 255, 255} : Colour{0, 0, 0, 255});
    return image;
}

Image greyNoise(int size, int cell, int octaves, std::uint32_t seed)
{
    NoiseField field = NoiseField::fractal(size, size, cell, octaves, seed);
    field.normalise();
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t v = unitToByte(field.at(x, y));
            image.set(x, y, {v, v, v, 255});
        }
    return image;
}

// Pale limestone setts in staggered rows with sandy joints; 16 rows of 32
// texels stagger by half a stone every other row, so the picture repeats.
Image pavedRoad()
{
    constexpr int size = 512, stone = 32, joint = 3;
    const NoiseField wear = NoiseField::fractal(size, size, 16, 3, 301);
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int row = y / stone;
            const int shifted = (x + (row % 2) * stone / 2) % size;
            const bool isJoint = (y % stone) < joint || (shifted % stone) < joint;
            const float w = quantised(wear.at(x, y), 12);
            if (isJoint) {
                image.set(x, y, mixColours({104, 92, 74, 255}, {132, 118, 94, 255}, w));
                continue;
            }
            const float shade = 0.85f + 0.15f * (hashCell(302, shifted / stone, row) % 100) / 100.0f;
            image.set(x, y, shadeColour(mixColours({168, 160, 146, 255}, {204, 198, 186, 255}, w), shade));
        }
    return image;
}

// A round pit about 167 units across. Alpha is the depth, 0 from the rim
// outwards and 1 in the middle; RGB the bowl's surface normal stored so that
// (r, b, g) * 2 - 1 gives (x, y, z) with y up. The border texels are flat rim,
// so a clamped sampler reads plain ground around the pit.
Image pitHeightmap()
{
    constexpr int size = 256;
    constexpr float slope = 0.6f; // depth units per unit of radius, for the normals
    Image image(size, size, 4);
    auto depth = [](float u, float v) {
        const float d = std::hypot(u, v) / 0.92f;
        return d >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(d * 3.14159265f);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float e = 1.0f / size;
            const float dx = (depth(u + e, v) - depth(u - e, v)) / (2 * e);
            const float dz = (depth(u, v + e) - depth(u, v - e)) / (2 * e);
            // The ground height is minus the depth, so the normal leans towards rising depth.
            const Colour n = encodeNormal(dx * slope, 1.0f, dz * slope);
            image.set(x, y, {n.r, n.b, n.g, unitToByte(depth(u, v))});
        }
    return image;
}

// Ripples: red and green are two independent smooth noises around one half,
// which the water program scrolls against each other.
Image waterRipples()
{
    constexpr int size = 512;
    const NoiseField a = NoiseField::fractal(size, size, 64, 4, 311);
    const NoiseField b = NoiseField::fractal(size, size, 64, 4, 312);
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.set(x, y,
                      {unitToByte(0.5f + 1.2f * (a.at(x, y) - 0.5f)), unitToByte(0.5f + 1.2f * (b.at(x, y) - 0.5f)),
                       255, 255});
    return image;
}

bool writeWorldTextures(const std::filesystem::path& gameDir)
{
    return writePng(gameDir, "models/_checkerboard.png", checkerboard()) &&
           writePng(gameDir, "models/terrain_paved_road.png", pavedRoad()) &&
           writePng(gameDir, "models/snow_noise.png", greyNoise(512, 64, 4, 321)) &&
           writePng(gameDir, "models/noise512.png", greyNoise(512, 32, 4, 322)) &&
           writePng(gameDir, "models/pit_heightmap.png", pitHeightmap()) &&
           writePng(gameDir, "models/water_normal4.png", waterRipples());
}

} // namespace
} // namespace world_singles
} // namespace content

CONTENT_STEP(world_textures, content::world_singles::writeWorldTextures);

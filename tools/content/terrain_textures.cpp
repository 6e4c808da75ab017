// The terrain texture array and the textures the world loads beside it. All
// layers are 1024 x 1024 RGBA: several terrain programs read a noise or a
// coverage mask from the alpha of their layer, and the rest keep alpha 255.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace content {
namespace {

constexpr int kLayerSize = 1024;

std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0l, 255l));
}

// Few distinct steps keep the large layers small on disk.
float quantise(float v, int steps)
{
    return std::round(v * steps) / steps;
}

Colour mixColour(Colour a, Colour b, float t)
{
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0f, 1.0f)));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

enum class AlphaKind {
    Opaque,
    Noise,    // a soft tileable noise
    Fine,     // a fine, high-frequency noise
    Coverage, // a patchy mask: mostly clear with solid spots
};

struct LayerStyle {
    const char* file;
    Colour dark;
    Colour light;
    int cell;          // feature size of the colour noise in texels
    std::uint32_t seed;
    AlphaKind alpha;
};

// Layer order is the array's layer index.
const LayerStyle kLayers[] = {
    {"models/terrain_plowed.png", {88, 62, 40, 255}, {122, 90, 60, 255}, 32, 1, AlphaKind::Opaque},
    {"models/terrain_green1.png", {70, 112, 44, 255}, {104, 146, 60, 255}, 64, 2, AlphaKind::Noise},
    {"models/terrain_green2.png", {82, 120, 50, 255}, {120, 152, 70, 255}, 32, 3, AlphaKind::Opaque},
    {"models/terrain_green_fall.png", {128, 118, 52, 255}, {164, 140, 70, 255}, 64, 4, AlphaKind::Opaque},
    {"models/terrain_road.png", {136, 112, 82, 255}, {164, 140, 108, 255}, 32, 5, AlphaKind::Opaque},
    {"models/terrain_snow.png", {222, 228, 238, 255}, {250, 252, 255, 255}, 64, 6, AlphaKind::Noise},
    {"models/terrain_snow_road.png", {190, 184, 176, 255}, {226, 224, 222, 255}, 32, 7, AlphaKind::Fine},
    {"models/terrain_side_rocks.png", {104, 100, 94, 255}, {150, 144, 134, 255}, 32, 8, AlphaKind::Opaque},
    {"models/terrain_side_rocks_normal.png", {128, 128, 255, 255}, {128, 128, 255, 255}, 32, 9, AlphaKind::Opaque},
    {"models/terrain_underwater.png", {92, 84, 60, 255}, {120, 110, 80, 255}, 64, 10, AlphaKind::Opaque},
    {"models/terrain_snow_grass.png", {190, 200, 196, 255}, {232, 238, 236, 255}, 64, 11, AlphaKind::Opaque},
    {"models/terrain_leaves.png", {150, 80, 30, 255}, {196, 136, 40, 255}, 16, 12, AlphaKind::Coverage},
    {"models/terrain_side.png", {110, 88, 62, 255}, {140, 116, 84, 255}, 32, 13, AlphaKind::Opaque},
    {"models/terrain_clay.png", {160, 96, 60, 255}, {190, 124, 80, 255}, 32, 14, AlphaKind::Opaque},
    {"models/terrain_flowers.png", {210, 200, 230, 255}, {250, 220, 90, 255}, 8, 15, AlphaKind::Coverage},
};

float alphaValue(AlphaKind kind, std::uint32_t seed, int x, int y)
{
    switch (kind) {
    case AlphaKind::Opaque:
        return 1.0f;
    case AlphaKind::Noise:
        return quantise(fractalNoise(seed + 100, x, y, 128, 3, kLayerSize), 24);
    case AlphaKind::Fine:
        return quantise(fractalNoise(seed + 100, x, y, 16, 3, kLayerSize), 24);
    case AlphaKind::Coverage:
        return valueNoise(seed + 100, x, y, 16, kLayerSize) > 0.62f ? 1.0f : 0.0f;
    }
    return 1.0f;
}

Image terrainLayer(const LayerStyle& style)
{
    Image image(kLayerSize, kLayerSize, 4);
    for (int y = 0; y < kLayerSize; ++y)
        for (int x = 0; x < kLayerSize; ++x) {
            const float t = quantise(fractalNoise(style.seed, x, y, style.cell * 4, 3, kLayerSize), 12);
            Colour c = mixColour(style.dark, style.light, t);
            c.a = toByte(alphaValue(style.alpha, style.seed, x, y));
            image.set(x, y, c);
        }
    return image;
}

// A tileable picture made by evaluating f(x, y) over a size x size grid.
Image tile(int size, int channels, const std::function<Colour(int, int)>& f)
{
    Image image(size, size, channels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.set(x, y, f(x, y));
    return image;
}

Image checkerboard()
{
    return tile(64, 3, [](int x, int y) {
        return ((x / 8 + y / 8) % 2) ? Colour{255, 0, 255, 255} : Colour{0, 0, 0, 255};
    });
}

Image greyNoise(int size, int cell, std::uint32_t seed)
{
    return tile(size, 3, [=](int x, int y) {
        const std::uint8_t v = toByte(fractalNoise(seed, x, y, cell, 4, size));
        return Colour{v, v, v, 255};
    });
}

// Square cobbles in staggered rows, darker in the joints.
Image pavedRoad()
{
    return tile(512, 3, [](int x, int y) {
        const int row = y / 32;
        const int col = (x + (row % 2) * 16) % 512 / 32;
        const bool joint = (y % 32) < 3 || ((x + (row % 2) * 16) % 32) < 3;
        const float shade = 0.8f + 0.2f * (hashCell(77, col, row) % 100) / 100.0f;
        if (joint)
            return Colour{70, 64, 58, 255};
        return Colour{toByte(0.55f * shade), toByte(0.52f * shade), toByte(0.48f * shade), 255};
    });
}

Image flatNormals()
{
    return tile(256, 3, [](int, int) { return Colour{128, 128, 255, 255}; });
}

// A round pit: alpha is the depth (0 at the rim, 1 in the middle) and RGB the
// bowl's normal, stored so that (r, b, g) * 2 - 1 gives (x, y, z).
Image pitHeightmap()
{
    constexpr int size = 256;
    Image image(size, size, 4);
    auto depth = [](float u, float v) {
        const float d = std::hypot(u, v);
        return d >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(d * 3.14159265f);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float e = 2.0f / size;
            const float dx = (depth(u + e, v) - depth(u - e, v)) / (2 * e);
            const float dz = (depth(u, v + e) - depth(u, v - e)) / (2 * e);
            // Height is minus the depth, so the normal leans towards rising depth.
            float nx = dx * 0.3f, ny = 1.0f, nz = dz * 0.3f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            image.set(x, y, {toByte(nx * 0.5f + 0.5f), toByte(nz * 0.5f + 0.5f), toByte(ny * 0.5f + 0.5f),
                             toByte(depth(u, v))});
        }
    return image;
}

// Ripples: red and green carry the slope of a few crossing waves.
Image waterNormals()
{
    constexpr int size = 512;
    constexpr float tau = 6.2831853f;
    return tile(size, 3, [](int x, int y) {
        const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
        const float sx = std::cos(tau * (3 * u + 2 * v)) * 0.5f + std::cos(tau * (5 * u - v)) * 0.3f;
        const float sy = std::cos(tau * (3 * u + 2 * v)) * 0.33f + std::cos(tau * (-2 * u + 4 * v)) * 0.4f;
        return Colour{toByte(0.5f + 0.25f * sx), toByte(0.5f + 0.25f * sy), 255, 255};
    });
}

bool writeTerrainLayers(const std::filesystem::path& gameDir)
{
    for (const LayerStyle& style : kLayers)
        if (!writePng(gameDir, style.file, terrainLayer(style)))
            return false;
    return true;
}

bool writeWorldTextures(const std::filesystem::path& gameDir)
{
    return writePng(gameDir, "models/_checkerboard.png", checkerboard()) &&
           writePng(gameDir, "models/terrain_paved_road.png", pavedRoad()) &&
           writePng(gameDir, "models/hata02_normals.png", flatNormals()) &&
           writePng(gameDir, "models/snow_noise.png", greyNoise(512, 64, 21)) &&
           writePng(gameDir, "models/noise512.png", greyNoise(512, 32, 22)) &&
           writePng(gameDir, "models/pit_heightmap.png", pitHeightmap()) &&
           writePng(gameDir, "models/water_normal4.png", waterNormals());
}

} // namespace
} // namespace content

CONTENT_STEP(terrain_layers, content::writeTerrainLayers);
CONTENT_STEP(world_textures, content::writeWorldTextures);

// The terrain texture array: fifteen 1024 x 1024 RGBA layers, each repeating
// many times over the world. Several terrain programs read a noise or a
// coverage mask from the alpha of their layer (grass variation, snow noise, the
// fine noise that is also every level's snow mask, fallen leaves, flowers);
// the other layers are opaque. The look is one river valley: meadows, dark
// soil, clay banks, pale dusty roads and winter snow.
#include "content_step.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/noise_field.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/texture_art.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace content {
namespace terrain_art {
namespace {

constexpr int kSize = 1024;
constexpr float kTau = 6.2831853f;
// Few colour steps keep the large layers small on disk.
constexpr int kSteps = 14;

// The few noise fields every layer draws from. Layers read them at their own
// offsets, so no two layers show the same pattern in the same place, and the
// generator computes each field once.
struct Fields {
    NoiseField broad = NoiseField::fractal(kSize, kSize, 128, 3, 101);
    NoiseField mid = NoiseField::fractal(kSize, kSize, 64, 4, 102);
    NoiseField detail = NoiseField::fractal(kSize, kSize, 8, 2, 103);
    NoiseField rock = NoiseField::fractal(kSize, kSize, 128, 5, 104);
    NoiseField grassVariation = alphaNoise(256, 3, 111);
    NoiseField snowNoise = alphaNoise(128, 4, 153);
    NoiseField fineNoise = alphaNoise(32, 4, 163);

    // A noise alpha that fills 0..1, with a little room at both ends so the
    // programs' thresholds near 0.1 and 0.9 find texels on either side.
    static NoiseField alphaNoise(int cell, int octaves, std::uint32_t seed)
    {
        NoiseField field = NoiseField::fractal(kSize, kSize, cell, octaves, seed);
        field.normalise();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) field.at(x, y) = smoothStep(0.08f, 0.92f, field.at(x, y));
        return field;
    }
};

// One field read at an offset of its own.
struct Shifted {
    const NoiseField& field;
    int dx, dy;
    float operator()(int x, int y) const { return field.at(x + dx, y + dy); }
};

template <typename Texel>
Image paint(const Texel& texel)
{
    Image image(kSize, kSize, 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) image.set(x, y, texel(x, y));
    return image;
}

// The kSteps + 1 colours between two ends, looked up rather than mixed per texel.
class Ramp {
public:
    Ramp(Colour dark, Colour light)
    {
        for (int i = 0; i <= kSteps; ++i) m_aColours[i] = mixColours(dark, light, static_cast<float>(i) / kSteps);
    }
    Colour operator()(float t) const
    {
        const int i = static_cast<int>(t * kSteps + 0.5f);
        return m_aColours[i < 0 ? 0 : i > kSteps ? kSteps : i];
    }

private:
    Colour m_aColours[kSteps + 1];
};

Colour withAlpha(Colour c, float alpha)
{
    c.a = unitToByte(quantised(alpha, 32));
    return c;
}

// Soil in furrows, with clods.
Image ploughed(const Fields& f)
{
    const Shifted soil{f.broad, 0, 0}, clods{f.detail, 0, 0};
    const Ramp soilColours({58, 40, 28, 255}, {116, 84, 56, 255});
    return paint([&](int x, int y) {
        const float furrow = 0.5f + 0.5f * std::sin(kTau * 32.0f * y / kSize + 2.0f * soil(x, y));
        return soilColours(0.45f * furrow + 0.35f * soil(x, y) + 0.2f * clods(x, y));
    });
}

// Meadow grass: a broad shade and fine blades; the alpha of the first grass
// is the soft variation the programs use to break up edges. The terrain
// program brightens grass towards yellow, so these start dark and cool.
Image grass(const Fields& f, Colour dark, Colour light, int offset, bool variationAlpha)
{
    const Shifted broad{f.broad, offset, 2 * offset}, blades{f.detail, 3 * offset, offset};
    const Ramp grassColours(dark, light);
    return paint([&](int x, int y) {
        const Colour c = grassColours(0.65f * broad(x, y) + 0.35f * blades(x, y));
        return variationAlpha ? withAlpha(c, f.grassVariation.at(x, y)) : c;
    });
}

Image autumnGrass(const Fields& f)
{
    const Shifted broad{f.broad, 300, 500}, blades{f.detail, 200, 700}, rust{f.mid, 100, 900};
    const Ramp autumnColours({104, 92, 48, 255}, {156, 130, 74, 255});
    return paint([&](int x, int y) {
        const Colour c = autumnColours(0.65f * broad(x, y) + 0.35f * blades(x, y));
        return mixColours(c, {132, 72, 38, 255}, quantised(smoothStep(0.6f, 0.75f, rust(x, y)) * 0.5f, 4));
    });
}

// Pale packed earth with pebbles.
Image road(const Fields& f)
{
    const Shifted dust{f.mid, 400, 100}, grit{f.detail, 450, 50};
    const Ramp dustColours({150, 128, 98, 255}, {196, 176, 142, 255});
    return paint([&](int x, int y) {
        Colour c = dustColours(0.75f * dust(x, y) + 0.25f * grit(x, y));
        const float g = grit(x, y);
        if (g > 0.8f)
            c = shadeColour(c, 1.1f);
        else if (g < 0.2f)
            c = shadeColour(c, 0.88f);
        return c;
    });
}

Image snow(const Fields& f)
{
    const Shifted drift{f.broad, 600, 200}, sparkle{f.detail, 600, 200};
    const Ramp snowColours({210, 220, 236, 255}, {250, 252, 255, 255});
    return paint([&](int x, int y) {
        const Colour c = snowColours(0.8f * drift(x, y) + 0.2f * sparkle(x, y));
        return withAlpha(c, f.snowNoise.at(x, y));
    });
}

// Trodden slush with wheel ruts; its alpha is the fine noise.
Image snowyRoad(const Fields& f)
{
    const Shifted slush{f.mid, 700, 300};
    const Ramp slushColours({150, 142, 134, 255}, {230, 230, 234, 255});
    return paint([&](int x, int y) {
        const float rut = 0.5f + 0.5f * std::cos(kTau * 8.0f * x / kSize + 1.5f * slush(x, y));
        const Colour c = slushColours(0.6f * slush(x, y) + 0.4f * rut);
        return withAlpha(c, f.fineNoise.at(x, y));
    });
}

// Rock faces of pit sides: the rock field gives the colour here and layer 8's normals.
Image sideRocks(const Fields& f)
{
    const Shifted cracks{f.mid, 800, 800};
    const Ramp rockColours({92, 88, 82, 255}, {162, 156, 144, 255});
    return paint([&](int x, int y) {
        Colour c = rockColours(f.rock.at(x, y));
        if (std::fabs(cracks(x, y) - 0.5f) < 0.012f) c = shadeColour(c, 0.7f);
        return c;
    });
}

Image underwater(const Fields& f)
{
    const Shifted silt{f.mid, 900, 400};
    const Ramp siltColours({80, 76, 52, 255}, {124, 114, 80, 255});
    return paint([&](int x, int y) {
        const float ripple = 0.5f + 0.5f * std::sin(kTau * 16.0f * (x + y) / kSize + 3.0f * silt(x, y));
        return siltColours(0.7f * silt(x, y) + 0.3f * ripple);
    });
}

// Thin snow with tufts of grass showing through.
Image snowyGrass(const Fields& f)
{
    const Shifted cover{f.mid, 150, 650}, blades{f.detail, 150, 650};
    const Ramp snowColours({214, 222, 232, 255}, {244, 248, 252, 255});
    const Ramp grassColours({64, 84, 50, 255}, {100, 118, 70, 255});
    return paint([&](int x, int y) {
        const float c = 0.8f * cover(x, y) + 0.2f * blades(x, y);
        const Colour snowColour = snowColours(cover(x, y));
        const Colour grassColour = grassColours(blades(x, y));
        return mixColours(grassColour, snowColour, quantised(smoothStep(0.36f, 0.48f, c), 6));
    });
}

// Fallen leaves in drifts: alpha covers the leaves and leaves the rest bare.
Image leaves(const Fields& f)
{
    const Shifted drifts{f.mid, 250, 750}, leaf{f.detail, 250, 750}, tint{f.broad, 850, 50};
    return paint([&](int x, int y) {
        const float t = tint(x, y);
        Colour c = t < 0.42f   ? Colour{150, 62, 26, 255}
                   : t < 0.58f ? Colour{196, 126, 38, 255}
                               : Colour{170, 150, 52, 255};
        c = shadeColour(c, 0.8f + 0.3f * quantised(leaf(x, y), 4));
        const float covered = smoothStep(0.5f, 0.56f, 0.55f * drifts(x, y) + 0.45f * leaf(x, y));
        return withAlpha(c, covered);
    });
}

// Earth banks in strata.
Image banks(const Fields& f)
{
    const Shifted earth{f.mid, 350, 550};
    const Ramp earthColours({98, 78, 56, 255}, {156, 128, 92, 255});
    return paint([&](int x, int y) {
        const float band = 0.5f + 0.5f * std::sin(kTau * 12.0f * y / kSize + 5.0f * earth(x, y));
        return earthColours(0.5f * band + 0.5f * earth(x, y));
    });
}

Image clay(const Fields& f)
{
    const Shifted lumps{f.mid, 550, 150}, streaks{f.detail, 550, 150};
    const Ramp clayColours({150, 86, 52, 255}, {208, 136, 86, 255});
    return paint([&](int x, int y) { return clayColours(0.75f * lumps(x, y) + 0.25f * streaks(x, y)); });
}

// Meadow flowers: one blossom in each 32-texel cell, kept inside its cell so
// the layer repeats without cut blossoms. The bare texels keep a grass colour
// so mipmaps do not fringe the blossoms.
Image flowers()
{
    constexpr int cell = 32;
    const Colour kinds[] = {
        {246, 244, 236, 255}, {250, 214, 60, 255}, {112, 132, 222, 255}, {232, 120, 170, 255}, {170, 100, 200, 255}};
    Image image(kSize, kSize, 4, Colour{70, 110, 46, 0});
    for (int cy = 0; cy < kSize / cell; ++cy)
        for (int cx = 0; cx < kSize / cell; ++cx) {
            const std::uint32_t h = hashCell(241, cx, cy);
            const float radius = 2.5f + (h % 4);
            const float margin = radius + 2.0f;
            const float fx = margin + ((h >> 4) % 256) / 255.0f * (cell - 2 * margin);
            const float fy = margin + ((h >> 12) % 256) / 255.0f * (cell - 2 * margin);
            const Colour petal = kinds[(h >> 20) % 5];
            image.fillCircle(cx * cell + fx, cy * cell + fy, radius, petal);
            image.fillCircle(cx * cell + fx, cy * cell + fy, radius * 0.35f, Colour{240, 190, 40, 255});
        }
    return image;
}

bool writeLayer(const std::filesystem::path& gameDir, const char* name, const Image& image)
{
    return writePng(gameDir, std::string("models/terrain_") + name + ".png", image);
}

bool writeAllLayers(const std::filesystem::path& gameDir)
{
    const Fields f;
    return writeLayer(gameDir, "plowed", ploughed(f)) &&
           writeLayer(gameDir, "green1", grass(f, {30, 74, 32, 255}, {64, 112, 48, 255}, 0, true)) &&
           writeLayer(gameDir, "green2", grass(f, {40, 82, 34, 255}, {78, 118, 52, 255}, 512, false)) &&
           writeLayer(gameDir, "green_fall", autumnGrass(f)) && writeLayer(gameDir, "road", road(f)) &&
           writeLayer(gameDir, "snow", snow(f)) && writeLayer(gameDir, "snow_road", snowyRoad(f)) &&
           writeLayer(gameDir, "side_rocks", sideRocks(f)) &&
           writeLayer(gameDir, "side_rocks_normal", normalMapOf(f.rock, 24.0f, 4)) &&
           writeLayer(gameDir, "underwater", underwater(f)) && writeLayer(gameDir, "snow_grass", snowyGrass(f)) &&
           writeLayer(gameDir, "leaves", leaves(f)) && writeLayer(gameDir, "side", banks(f)) &&
           writeLayer(gameDir, "clay", clay(f)) && writeLayer(gameDir, "flowers", flowers());
}

bool writeTerrainLayers(const std::filesystem::path& gameDir)
{
    const auto start = std::chrono::steady_clock::now();
    if (!writeAllLayers(gameDir)) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("terrain layers: 15 in %.1f s\n", took.count());
    return true;
}

} // namespace
} // namespace terrain_art
} // namespace content

CONTENT_STEP(terrain_layers, content::terrain_art::writeTerrainLayers);

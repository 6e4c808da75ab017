#include "tree_art.h"

#include "noise_field.h"
#include "texture_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

const char* const kTreeLayerSuffix[kTreeLayerCount] = {"_base",   "_green",    "_yellow", "_blossom",
                                                       "_fruits", "_distance", "_normal"};

const std::vector<TreeLook>& treeLooks()
{
    // Bark, summer leaves, autumn leaves, blossom, fruit.
    // clang-format off
    static const std::vector<TreeLook> looks = {
        {"tree_apricot", "tree_apricot", false, true, true, false, CrownShape::Round, {96, 70, 52}, {74, 120, 46},
         {214, 150, 48}, {250, 222, 226}, {240, 150, 40}},
        {"tree_yasen", "tree_yasen", false, false, false, false, CrownShape::Tall, {120, 112, 98}, {70, 116, 52},
         {196, 188, 70}, {0, 0, 0}, {0, 0, 0}},
        {"tree_yasen_small", "tree_yasen_small", false, false, false, false, CrownShape::Round, {120, 112, 98},
         {78, 124, 56}, {200, 190, 76}, {0, 0, 0}, {0, 0, 0}},
        {"tree_klen", "tree_klen", false, false, false, false, CrownShape::Round, {104, 92, 80}, {62, 118, 44},
         {206, 72, 36}, {0, 0, 0}, {0, 0, 0}},
        {"tree_bushes", "tree_bushes", false, true, true, false, CrownShape::Bush, {92, 72, 58}, {66, 110, 50},
         {178, 64, 44}, {252, 236, 240}, {200, 28, 32}},
        {"tree_berizka", "tree_berizka", false, false, false, true, CrownShape::Tall, {224, 222, 214}, {104, 150, 62},
         {230, 196, 60}, {0, 0, 0}, {0, 0, 0}},
        {"tree_topolya", "tree_topolya", false, false, false, false, CrownShape::Tall, {116, 110, 96}, {86, 128, 66},
         {210, 180, 68}, {0, 0, 0}, {0, 0, 0}},
        {"tree_pine", "tree_pine", true, false, false, false, CrownShape::Pine, {150, 86, 58}, {40, 84, 46},
         {40, 84, 46}, {0, 0, 0}, {0, 0, 0}},
        {"tree_pine_small", "tree_pine", true, false, false, false, CrownShape::Pine, {150, 86, 58}, {40, 84, 46},
         {40, 84, 46}, {0, 0, 0}, {0, 0, 0}},
        {"tree_pine_bush", "tree_pine", true, false, false, false, CrownShape::Pine, {150, 86, 58}, {40, 84, 46},
         {40, 84, 46}, {0, 0, 0}, {0, 0, 0}},
        {"tree_willow", "tree_willow", true, false, false, false, CrownShape::Weeping, {98, 88, 70}, {120, 150, 70},
         {120, 150, 70}, {0, 0, 0}, {0, 0, 0}},
        {"tree_smereka", "tree_smereka", true, false, false, false, CrownShape::Cone, {92, 70, 56}, {30, 70, 48},
         {30, 70, 48}, {0, 0, 0}, {0, 0, 0}},
        {"tree_smereka_bush", "tree_smereka", true, false, false, false, CrownShape::Cone, {92, 70, 56},
         {30, 70, 48}, {30, 70, 48}, {0, 0, 0}, {0, 0, 0}},
        {"tree_cherry", "tree_cherry", false, true, true, false, CrownShape::Round, {110, 62, 56}, {70, 118, 48},
         {220, 120, 50}, {255, 250, 250}, {150, 16, 30}},
        {"tree_apple", "tree_apple", false, true, true, false, CrownShape::Round, {104, 84, 64}, {78, 124, 52},
         {200, 160, 56}, {250, 210, 220}, {196, 40, 30}},
    };
    // clang-format on
    return looks;
}

std::string treeLayerName(const TreeLook& look, int layer)
{
    return (layer == kTreeBase ? look.base : look.texture) + kTreeLayerSuffix[layer];
}

namespace {

std::uint32_t treeSeed(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// How deep inside the crown's outline a point of a leaf card lies: above 0
// inside, about 0.5 in the middle. s runs across the card, t down from its top.
float crownDepth(CrownShape shape, float s, float t)
{
    const auto ellipse = [&](float cx, float cy, float rx, float ry) {
        const float dx = (s - cx) / rx, dy = (t - cy) / ry;
        return 1.0f - std::sqrt(dx * dx + dy * dy);
    };
    switch (shape) {
    case CrownShape::Round: return ellipse(0.5f, 0.5f, 0.47f, 0.46f);
    case CrownShape::Tall: return ellipse(0.5f, 0.48f, 0.4f, 0.47f);
    case CrownShape::Bush: return ellipse(0.5f, 0.56f, 0.48f, 0.42f);
    case CrownShape::Pine:
        // A flat-topped crown high on the card over a bare stem.
        return ellipse(0.5f, 0.36f, 0.47f, 0.33f);
    case CrownShape::Weeping: return std::min(ellipse(0.5f, 0.5f, 0.48f, 0.48f), 0.98f - t);
    case CrownShape::Cone: {
        // Tiers of branches, each wider at its foot, narrowing to the tip.
        const float tier = t * 5.0f - std::floor(t * 5.0f);
        const float half = 0.47f * t * (0.75f + 0.25f * tier);
        if (t > 0.97f || half <= 0.0f) return -1.0f;
        return 0.6f * (1.0f - std::fabs(s - 0.5f) / half);
    }
    }
    return -1.0f;
}

struct CardPoint {
    bool inCard;
    float s, t;
};

CardPoint cardPoint(int x, int y, int size)
{
    const float u = (x + 0.5f) / size, v = 1.0f - (y + 0.5f) / size;
    const TreeUvRect& r = kTreeCardUv;
    if (u < r.u0 || u > r.u1 || v < r.v0 || v > r.v1) return {false, 0, 0};
    return {true, (u - r.u0) / (r.u1 - r.u0), (v - r.v0) / (r.v1 - r.v0)};
}

std::uint8_t toByte(float v) { return unitToByte(v); }

// Branches from the foot of the card into the crown: what a bare tree shows.
void drawTwigs(Image& image, const TreeLook& look, int size, Colour bark)
{
    const TreeUvRect& r = kTreeCardUv;
    const auto px = [&](float s) { return (r.u0 + s * (r.u1 - r.u0)) * size; };
    const auto py = [&](float t) { return (1.0f - (r.v0 + t * (r.v1 - r.v0))) * size; };
    const float width = std::max(1.5f, size / 220.0f);
    const float footT = look.shape == CrownShape::Bush ? 0.98f : 0.99f;
    image.line(px(0.5f), py(footT), px(0.5f), py(0.12f), width * 1.6f, bark);
    // Needles hide an evergreen's branches; only its stem runs up the card.
    const int branches = look.evergreen ? 0 : 9;
    for (int i = 0; i < branches; ++i) {
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float startT = 0.85f - 0.075f * i;
        const float reach = 0.18f + 0.22f * ((i * 37 % 10) / 10.0f);
        const float endS = 0.5f + side * reach, endT = startT - 0.16f;
        image.line(px(0.5f), py(startT), px(endS), py(endT), width, bark);
        // A fork near the end of each branch.
        image.line(px(0.5f + side * reach * 0.6f), py(startT - 0.1f), px(0.5f + side * reach * 0.7f), py(endT - 0.1f),
                   width * 0.7f, bark);
    }
}

} // namespace

std::array<Image, kTreeLayerCount> treeLayers(const TreeLook& look, int size)
{
    // One set of fields per base, so a species and the ones borrowing its
    // base keep their foliage in the same places.
    const std::uint32_t seed = treeSeed(look.base);
    const int scale = std::max(1, size / 256);
    NoiseField clusters = NoiseField::fractal(size, size, 16 * scale, 3, seed);
    clusters.normalise();
    NoiseField shade = NoiseField::fractal(size, size, 4 * scale, 2, seed + 11u);
    NoiseField broad = NoiseField::fractal(size, size, 32 * scale, 2, seed + 23u);
    broad.normalise();
    NoiseField dots = NoiseField::fractal(size, size, 2 * scale, 1, seed + 37u);
    dots.normalise();

    std::array<Image, kTreeLayerCount> layers = {
        Image(size, size, 4, {0, 0, 0, 0}),        Image(size, size, 4, {0, 0, 0, 0}),
        Image(size, size, 4, {0, 0, 0, 0}),        Image(size, size, 4, {0, 0, 0, 0}),
        Image(size, size, 4, {0, 0, 0, 0}),        Image(size, size, 4, {255, 0, 0, 255}),
        Image(size, size, 4, {128, 128, 255, 255})};
    Image& base = layers[kTreeBase];
    const Colour darkBark = shadeColour(look.bark, 0.6f);

    // Bark: the upper half of the picture (the trunk's v), with vertical
    // streaks (a birch's white with dark dashes).
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size; ++x) {
            const float streak = shade.at(x, y / 8);
            Colour c = shadeColour(look.bark, 0.75f + 0.5f * quantised(streak, 12));
            if (look.whiteBark && broad.at(x * 4, y) > 0.72f) c = {40, 36, 32, 255};
            c.a = 255;
            base.set(x, y, c);
        }
    // Under the leaves the base keeps a dark bark colour, so leaf edges blend to it.
    base.fillRect(0, size / 2, size, size, {darkBark.r, darkBark.g, darkBark.b, 0});
    drawTwigs(base, look, size, {darkBark.r, darkBark.g, darkBark.b, 255});

    const Colour noBloom{look.bloom.r, look.bloom.g, look.bloom.b, 0};
    const Colour noFruit{look.fruit.r, look.fruit.g, look.fruit.b, 0};
    layers[kTreeBlossom].fill(noBloom);
    layers[kTreeFruits].fill(noFruit);
    for (int y = size / 2; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const CardPoint p = cardPoint(x, y, size);
            if (!p.inCard) continue;
            const float depth = crownDepth(look.shape, p.s, p.t);
            float cover = 0.0f;
            if (depth > 0.0f) {
                // Weeping crowns hang in strands.
                const float n = look.shape == CrownShape::Weeping ? clusters.at(x * 3, y / 3) : clusters.at(x, y);
                // Needles grow denser than leaves.
                const float density = look.evergreen ? 0.08f : 0.2f;
                cover = smoothStep(0.45f, 0.55f, n + std::min(depth, 0.3f) - density);
            }
            const std::uint8_t alpha = toByte(quantised(cover, 16));
            const float light = 0.7f + 0.6f * quantised(shade.at(x, y), 10);
            Colour leaf = shadeColour(look.leaf, light);
            leaf.a = alpha;
            layers[kTreeGreen].set(x, y, leaf);
            Colour autumn = shadeColour(
                mixColours(look.autumn, look.leaf, look.evergreen ? 0.0f : 0.25f * quantised(broad.at(x, y), 4)),
                light);
            autumn.a = alpha;
            layers[kTreeYellow].set(x, y, autumn);
            if (look.evergreen && alpha > 0) {
                // Evergreen foliage lives in the base layer's alpha.
                const Colour twig = base.get(x, y);
                Colour needles = mixColours(twig, leaf, cover);
                needles.a = std::max(twig.a, alpha);
                base.set(x, y, needles);
            }
            if (cover > 0.5f && look.blossom && dots.at(x, y) > 0.72f)
                layers[kTreeBlossom].set(x, y, {look.bloom.r, look.bloom.g, look.bloom.b, 255});
            if (cover > 0.5f && look.fruits && dots.at(x + size / 2, y + size / 3) > 0.8f)
                layers[kTreeFruits].set(x, y, {look.fruit.r, look.fruit.g, look.fruit.b, 255});
            // Red: the order leaves fall in (all above one half, so a full
            // crown shows whole); green: light through the outer leaves;
            // blue: when the leaves turn and fall, kept within the range
            // where a full crown stays whole and a bare one is cut for every
            // tree's own shade.
            const float order = 0.55f + 0.45f * quantised(broad.at(x + size / 3, y), 16);
            const float scatter = 0.25f + 0.5f * (1.0f - std::clamp(depth * 2.0f, 0.0f, 1.0f));
            const float timing = 0.43f + 0.14f * quantised(broad.at(x, y + size / 3), 16);
            layers[kTreeDistance].set(x, y, {toByte(order), toByte(scatter), toByte(timing), 255});
        }

    // The normal map: bumps of the leaf clusters over the crown, grooves of the bark below.
    NoiseField relief(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) relief.at(x, y) = y >= size / 2 ? clusters.at(x, y) : shade.at(x, y / 8);
    layers[kTreeNormal] = normalMapOf(relief, 2.0f, 4);
    return layers;
}

Image reducedImage(const Image& image, int factor)
{
    const int w = image.width() / factor, h = image.height() / factor;
    Image out(w, h, image.channels());
    const int n = factor * factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const Colour c = image.get(x * factor + dx, y * factor + dy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            const auto mean = [n](int s) { return static_cast<std::uint8_t>((s + n / 2) / n); };
            out.set(x, y, {mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])});
        }
    return out;
}

namespace {

float unit(std::uint8_t v) { return v / 255.0f; }

constexpr float kSmoothing = 1.0f / 256.0f;

} // namespace

float treeLeafAlpha(Colour distance, Colour green, float leaves, float hue)
{
    const float time = std::min(1.0f, unit(distance.b) + 6.0f * hue);
    const float fall = 1.0f - smoothStep(leaves - 0.12f, leaves + 0.12f, time);
    const float dist = unit(distance.r) * fall;
    return smoothStep(0.5f - kSmoothing, 0.5f + kSmoothing, dist) * unit(green.a);
}

bool treeMaskShows(Colour mask, float amount)
{
    return smoothStep(0.5f - kSmoothing, 0.5f + kSmoothing, 3.0f * unit(mask.a) * amount) > 0.5f;
}

float treeShadowCover(Colour base, Colour green, float leaves)
{
    return unit(base.a) + unit(green.a) * smoothStep(0.45f, 0.65f, leaves);
}

bool evergreenShows(Colour base) { return unit(base.a) * 2.0f >= 0.5f; }

} // namespace content

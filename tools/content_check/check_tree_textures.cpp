// The tree texture arrays: every layer at the array's size, the low-detail
// layers the full ones reduced, and the pictures held to what the tree
// programs make of them through the seasons.
#include "check_report.h"
#include "tools/content_kit/png_reader.h"
#include "tools/content_kit/tree_art.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace content_check {
namespace tree_texture_checks {
namespace {

using content::Colour;
using content::Image;
using content::TreeLook;

// Gives the layer's pixels, or nothing once the reason is in the report, so callers need not
// report again. What it returns is square, of the asked size and with four channels; reducedFrom
// and cardStats build on that.
std::optional<Image> readLayer(const std::filesystem::path& gameDir, const std::string& file, int size,
                               CheckReport& report)
{
    std::string error;
    auto png = content::readPng(gameDir / "models" / file, error);
    if (!png) {
        report.fail(error);
        return std::nullopt;
    }
    // The picture is an optional of its own: a file can be read and still hold no image here, so
    // it is tested before its channels are.
    if (!png->image || png->image->channels() != 4) {
        report.fail("models/" + file + ": tree layers must be 8-bit RGBA");
        return std::nullopt;
    }
    if (png->width != size || png->height != size) {
        report.fail("models/" + file + ": " + std::to_string(png->width) + " x " + std::to_string(png->height) +
                    ", the array needs " + std::to_string(size) + " x " + std::to_string(size));
        return std::nullopt;
    }
    // Moves the pixels out rather than copying them; png is not used after this.
    return std::move(*png->image);
}

// The low-detail layer must be the full one reduced, not a picture of its own.
bool reducedFrom(const Image& full, const Image& lod)
{
    // The width alone sets the factor for both directions, which holds because readLayer lets only
    // square layers through. A full layer of 1024 and a reduced one of 256 would give 4, so each
    // small texel stands for 16 large ones.
    const int factor = full.width() / lod.width();
    // Wide, uneven steps sample the layer thinly instead of averaging every block.
    for (int y = 3; y < lod.height(); y += 37)
        for (int x = 5; x < lod.width(); x += 29) {
            int sum = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) sum += full.get(x * factor + dx, y * factor + dy).a;
            // Only alpha is compared, against the block's mean rounded down, with 2 levels of
            // slack. A sum of 2047 over 16 texels gives 127: a reduced alpha of 129 passes, 130
            // fails.
            if (std::abs(sum / (factor * factor) - lod.get(x, y).a) > 2) return false;
        }
    return true;
}

bool normalsFaceOut(const Image& image)
{
    // Spreads 0 to 255 over -1 to 1. No byte gives exactly 0, as 128 becomes about 0.004, which is
    // one reason the length test below needs slack.
    const auto unpack = [](std::uint8_t v) { return v / 255.0f * 2.0f - 1.0f; };
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 5) {
            const Colour c = image.get(x, y);
            const float nx = unpack(c.r), ny = unpack(c.g), nz = unpack(c.b);
            // The colour (128, 128, 255) has a length of almost exactly 1 and faces out, so it
            // passes. A flat grey (128, 128, 128) has a length of about 0.007 and fails.
            if (std::fabs(std::sqrt(nx * nx + ny * ny + nz * nz) - 1.0f) > 0.04f || nz <= 0.0f) return false;
        }
    return true;
}

// Shares of the leaf cards' texels, sampled on a grid.
struct CardStats {
    int covered = 0;   // green alpha of one half or more
    int fullShown = 0; // covered and shown at full leaf cover, for every shade
    int bareShown = 0; // shown with no leaf cover, for any shade
    int halfShown = 0; // covered and shown at half cover, middle shade
    // Covered texels whose yellow and green layers differ by more than 60, summed over red, green
    // and blue.
    int autumnDiffers = 0;
    // Shown with the season at full strength; the Unasked twin counts what shows at strength 0 and
    // must stay 0. The fruits below work the same way.
    int blossom = 0, blossomUnasked = 0;
    int fruits = 0, fruitsUnasked = 0;
    int evergreen = 0;   // passes the evergreen cut
    int bareShadow = 0;  // casts a shadow from the base alone
    int leafyShadow = 0; // covered and casting a shadow in full leaf
    // All texels looked at, covered or not: the divisor for the shares in checkSeasons.
    int samples = 0;
};

// Reads the same texel from six layers at once, so the layers must all be of the first one's size.
// The bool results are added as 0 or 1.
CardStats cardStats(const std::array<Image, content::kTreeLayerCount>& l)
{
    CardStats s;
    const int size = l[0].width();
    const content::TreeUvRect& r = content::kTreeCardUv;
    // Rows run against v, so the loop starts at the row of v1 and ends at that of v0. The edge
    // rows and columns are left out, and steps of 3 both ways look at about one texel in nine.
    for (int y = content::treeRowOfV(r.v1, size) + 1; y < content::treeRowOfV(r.v0, size); y += 3)
        for (int x = static_cast<int>(r.u0 * size) + 1; x < static_cast<int>(r.u1 * size); x += 3) {
            const Colour base = l[content::kTreeBase].get(x, y), green = l[content::kTreeGreen].get(x, y);
            const Colour yellow = l[content::kTreeYellow].get(x, y), dist = l[content::kTreeDistance].get(x, y);
            const Colour bloom = l[content::kTreeBlossom].get(x, y), fruit = l[content::kTreeFruits].get(x, y);
            ++s.samples;
            const bool covered = green.a >= 128;
            s.covered += covered;
            // These start at opposite values because they ask opposite things: full must hold for
            // all three shades, while bare is set by a single one. Each texel is so judged by its
            // worst shade.
            bool full = true, bare = false;
            for (float hue : {-0.05f, 0.0f, 0.05f}) {
                full = full && content::treeLeafAlpha(dist, green, 1.0f, hue) > 0.45f;
                bare = bare || content::treeLeafAlpha(dist, green, 0.0f, hue) > 0.05f;
            }
            s.fullShown += covered && full;
            s.bareShown += bare;
            s.halfShown += covered && content::treeLeafAlpha(dist, green, 0.5f, 0.0f) > 0.45f;
            // From green (60, 120, 40) to yellow (200, 160, 40) the sum is 140 + 40 + 0 = 180,
            // well over 60.
            s.autumnDiffers +=
                covered &&
                std::abs(yellow.r - green.r) + std::abs(yellow.g - green.g) + std::abs(yellow.b - green.b) > 60;
            s.blossom += content::treeMaskShows(bloom, 1.0f);
            s.blossomUnasked += content::treeMaskShows(bloom, 0.0f);
            s.fruits += content::treeMaskShows(fruit, 1.0f);
            s.fruitsUnasked += content::treeMaskShows(fruit, 0.0f);
            s.evergreen += content::evergreenShows(base);
            s.bareShadow += content::treeShadowCover(base, green, 0.0f) >= 0.25f;
            s.leafyShadow += covered && content::treeShadowCover(base, green, 1.0f) >= 0.25f;
        }
    return s;
}

// Turns the counts of cardStats into failures. Some limits are shares of all samples, others parts
// of the covered ones; the leaf-fall tests apply only to species that are not evergreen.
void checkSeasons(const TreeLook& look, const std::array<Image, content::kTreeLayerCount>& layers, CheckReport& report)
{
    const CardStats s = cardStats(layers);
    const std::string what = look.texture + ": ";
    const auto share = [&](int n) { return static_cast<double>(n) / s.samples; };
    if (share(s.covered) < 0.15) report.fail(what + "the leaf cards are nearly bare");
    if (!look.evergreen && share(s.evergreen) > 0.3)
        report.fail(what + "a deciduous base hides the twigs under solid leaves");
    // leafyShadow counts only covered texels, so it can at most equal covered. A single covered
    // texel without a shadow is enough to fail.
    if (s.leafyShadow < s.covered) report.fail(what + "leaves in full cover cast no shadow");
    if (share(s.bareShadow) < 0.005) report.fail(what + "a bare tree casts no shadow at all");
    if (look.evergreen) {
        if (share(s.evergreen) < 0.15) report.fail(what + "too little foliage passes the evergreen cut");
    } else {
        if (s.fullShown < s.covered * 0.95) report.fail(what + "part of the foliage is missing at full leaf cover");
        if (s.bareShown > 0) report.fail(what + "leaves remain with no leaf cover");
        // At half cover some leaves must be gone and some must remain. With 1000 covered texels,
        // more than 20 and fewer than 980 must show. A mask that drops all its leaves at once
        // lands at one end and fails.
        if (s.halfShown <= s.covered * 0.02 || s.halfShown >= s.covered * 0.98)
            report.fail(what + "the leaves do not fall gradually across the cover range");
        if (s.autumnDiffers < s.covered * 0.5) report.fail(what + "autumn colour hardly differs from summer");
        // With the lower limit above, a deciduous tree's bare shadow must cover between 0.5 and 40
        // percent of the cards.
        if (share(s.bareShadow) > 0.4) report.fail(what + "a bare tree's shadow is not thin");
    }
    if (s.blossomUnasked || s.fruitsUnasked) report.fail(what + "blossom or fruit shows with none in season");
    // Holds both ways: a species that bears blossom or fruit must show some, and one that bears
    // none must show none. One sampled texel is enough to count as showing.
    if (look.blossom != (s.blossom > 0) || look.fruits != (s.fruits > 0))
        report.fail(what + (look.blossom || look.fruits ? "its blossom or fruit mask is empty"
                                                        : "has blossom or fruit though the species bears none"));
}

// For each species reads every layer in both sizes, tests them singly, and goes on to the seasons
// only with the full set in hand.
void checkTreeTextures(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const TreeLook& look : content::treeLooks()) {
        // Placeholders of one texel, replaced layer by layer below. The list must be kept in step
        // with kTreeLayerCount.
        std::array<Image, content::kTreeLayerCount> full = {Image(1, 1, 4), Image(1, 1, 4), Image(1, 1, 4),
                                                            Image(1, 1, 4), Image(1, 1, 4), Image(1, 1, 4),
                                                            Image(1, 1, 4)};
        bool complete = true;
        for (int layer = 0; layer < content::kTreeLayerCount; ++layer) {
            const std::string name = content::treeLayerName(look, layer);
            auto big = readLayer(gameDir, name + ".png", content::kTreeFullSize, report);
            // Both sizes are read before either result is tested, so faults in both files are
            // reported in one run.
            auto small = readLayer(gameDir, name + "_lod.png", content::kTreeLodSize, report);
            if (!big || !small) {
                complete = false;
                continue;
            }
            if (layer == content::kTreeNormal && !normalsFaceOut(*big))
                report.fail("models/" + name + ".png: a normal is not of unit length or faces into the surface");
            if (!reducedFrom(*big, *small)) report.fail("models/" + name + "_lod.png: not the full layer reduced");
            // Comes last in the loop because the move empties big, which the normal and reduction
            // tests still need.
            full[layer] = std::move(*big);
        }
        // With a layer left out, its placeholder would still be one texel wide and cardStats would
        // read far outside it.
        if (complete) checkSeasons(look, full, report);
    }
}

} // namespace
} // namespace tree_texture_checks
} // namespace content_check

CONTENT_CHECK(tree_textures, content_check::tree_texture_checks::checkTreeTextures);

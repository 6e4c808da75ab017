// The world textures: sizes and channels, edges that continue where a picture
// repeats, and the alphas and normals the terrain, water, sky and texture-map
// programs read.
#include "check_report.h"
#include "tools/content_kit/level_layouts.h"
#include "tools/content_kit/png_reader.h"
#include "tools/content_kit/texture_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace content_check {
namespace world_texture_checks {
namespace {

using content::Colour;
using content::Image;

// What checkAlpha asks of the alpha channel: 255 everywhere, a wide spread of values, a mix of
// covered and bare texels, or nothing.
enum class Alpha { Opaque, Noise, Coverage, Any };

// One picture's requirements. A zero in width, height or channels switches that one test off. The
// table below fills the fields by position, so their order matters.
struct TextureRule {
    std::string name; // under models/
    int width;        // 0: any
    int height;
    int channels; // 0: RGB or RGBA
    bool tiled;   // repeats in both directions
    Alpha alpha;
};

std::vector<TextureRule> textureRules()
{
    // Pictures with Alpha::Any and zero sizes must still decode, and may have a check of their own
    // in checkWorldTextures, chosen by name.
    std::vector<TextureRule> rules = {
        {"terrain_plowed.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_green1.png", 1024, 1024, 4, true, Alpha::Noise},
        {"terrain_green2.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_green_fall.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_road.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_snow.png", 1024, 1024, 4, true, Alpha::Noise},
        {"terrain_snow_road.png", 1024, 1024, 4, true, Alpha::Noise},
        {"terrain_side_rocks.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_side_rocks_normal.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_underwater.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_snow_grass.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_leaves.png", 1024, 1024, 4, true, Alpha::Coverage},
        {"terrain_side.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_clay.png", 1024, 1024, 4, true, Alpha::Opaque},
        {"terrain_flowers.png", 1024, 1024, 4, true, Alpha::Coverage},
        {"terrain_paved_road.png", 0, 0, 0, true, Alpha::Any},
        {"snow_noise.png", 0, 0, 0, true, Alpha::Any},
        {"noise512.png", 512, 512, 0, true, Alpha::Any},
        {"pit_heightmap.png", 0, 0, 4, false, Alpha::Any},
        {"water_normal4.png", 0, 0, 0, true, Alpha::Any},
        {"sky.png", 0, 0, 0, false, Alpha::Any},
        {"sky_winter.png", 0, 0, 0, false, Alpha::Any},
        {"sun.png", 0, 0, 4, false, Alpha::Any},
        {"smoke.png", 0, 0, 4, false, Alpha::Any},
        {"snowflakes.png", 0, 0, 4, false, Alpha::Any},
        {"stripes.png", 0, 0, 4, true, Alpha::Any},
        {"road_distance.png", 0, 0, 4, false, Alpha::Any},
        {"tree_point.png", 0, 0, 4, false, Alpha::Any},
        {"rada_specular.png", 0, 0, 4, false, Alpha::Any},
        {"hata02_specular.png", 0, 0, 4, false, Alpha::Any},
    };
    // These names end in _normal, _normals or _n, and checkWorldTextures picks normal maps by just
    // those endings. A map added under another ending would be loaded but its normals would not be
    // tested.
    for (const char* normals : {"rada_normal", "hata02_normals", "komora01_normal", "resource_textures_n",
                                "resource_textures_b_n", "stone_stack_normal"})
        rules.push_back({std::string(normals) + ".png", 0, 0, 0, false, Alpha::Any});
    return rules;
}

// The four channels' differences added up, so the result runs from 0 to 1020 and a limit such as
// checkSky's 6 is shared by all channels.
int channelDifference(Colour a, Colour b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// low and high start at the wrong ends, so the first texel sets both.
struct AlphaSpread {
    int low = 255, high = 0;
    double covered = 0; // share of texels with alpha of one half or more
};

AlphaSpread alphaSpread(const Image& image)
{
    AlphaSpread spread;
    std::size_t covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = image.get(x, y).a;
            spread.low = std::min(spread.low, a);
            spread.high = std::max(spread.high, a);
            covered += a >= 128;
        }
    // The size is multiplied as double, which keeps the product from overflowing an int and the
    // share from being cut to a whole number.
    spread.covered = static_cast<double>(covered) / (static_cast<double>(image.width()) * image.height());
    return spread;
}

void checkAlpha(const TextureRule& rule, const Image& image, CheckReport& report)
{
    if (rule.alpha == Alpha::Any) return;
    // A picture without alpha counts as fully opaque: it satisfies Opaque and fails Noise and
    // Coverage.
    const AlphaSpread s = image.channels() == 4 ? alphaSpread(image) : AlphaSpread{255, 255, 1.0};
    const std::string what = "models/" + rule.name + ": ";
    if (rule.alpha == Alpha::Opaque && s.low != 255) report.fail(what + "must be opaque");
    if (rule.alpha == Alpha::Noise && (s.low > 16 || s.high < 240))
        report.fail(what + "its noise alpha spans only " + std::to_string(s.low) + ".." + std::to_string(s.high));
    if (rule.alpha == Alpha::Coverage && (s.covered < 0.05 || s.covered > 0.95))
        report.fail(what + "its coverage mask must have covered and bare areas");
}

// A stored normal: each of the three values maps 0..255 to -1..1.
bool unitNormalFacingOut(float x, float y, float z, float out)
{
    // The length may be off by 0.04 because stored values are rounded to 8 bits. The outward
    // component is passed separately so that the caller chooses which axis must be positive.
    return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0f) < 0.04f && out > 0.0f;
}

// 0 gives -1 and 255 gives 1. Zero falls between two bytes: 127 gives about -0.004 and 128 about
// 0.004.
float unpack(std::uint8_t v) { return v / 255.0f * 2.0f - 1.0f; }

// Blue is the axis out of the surface. The flat texel (128, 128, 255) has a length of almost
// exactly 1 and passes; plain grey (128, 128, 128) has a length near 0.007 and fails. The scan
// ends at the first bad texel, so a picture gets one report line.
bool normalMapIsSound(const Image& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.get(x, y);
            if (!unitNormalFacingOut(unpack(c.r), unpack(c.g), unpack(c.b), unpack(c.b))) return false;
        }
    return true;
}

// The pit: normals read as (r, b, g) with y up, depth in alpha rising from
// nothing at the rim to the full depth in the middle.
void checkPit(const Image& image, CheckReport& report)
{
    // Swapping green and blue does not alter the length; what counts is that blue, the pit's
    // upward axis, is the one that must be positive.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.get(x, y);
            if (!unitNormalFacingOut(unpack(c.r), unpack(c.b), unpack(c.g), unpack(c.b))) {
                report.fail("models/pit_heightmap.png: a normal is not of unit length or faces down");
                return;
            }
        }
    // The depth is followed along the middle row, from the left rim to the centre.
    const int middle = image.height() / 2;
    int previous = -1;
    for (int x = 0; x <= image.width() / 2; ++x) {
        const int depth = image.get(x, middle).a;
        // A fall of one step from the texel before is let through as rounding: 120 then 119
        // passes, 120 then 118 fails. previous starts at -1, so the first texel always passes.
        if (depth + 1 < previous) {
            report.fail("models/pit_heightmap.png: the depth does not rise from the rim to the middle");
            return;
        }
        previous = depth;
    }
    // A profile that never falls could still be flat, so both ends are checked too: alpha 0 in the
    // corner and at the left rim, at least 250 in the centre.
    if (image.get(0, 0).a != 0 || image.get(0, middle).a != 0 || image.get(image.width() / 2, middle).a < 250)
        report.fail("models/pit_heightmap.png: the depth must run from 0 at the rim to full in the middle");
}

// The sky box paints its roof with the top corner's colour: the top row must be plain.
void checkSky(const std::string& name, const Image& image, CheckReport& report)
{
    // The sky has to close on itself sideways only, so it is not marked as tiled in the table and
    // its top and bottom rows are not compared.
    if (!content::edgesMeet(image, false)) report.fail("models/" + name + ": its left and right edges do not meet");
    // The top right texel is the reference; the whole top row must stay within a summed difference
    // of 6 from it.
    const Colour corner = image.get(image.width() - 1, 0);
    for (int x = 0; x < image.width(); ++x)
        if (channelDifference(image.get(x, 0), corner) > 6) {
            report.fail("models/" + name + ": the top row is not one plain colour");
            return;
        }
}

// The road profile runs across the road in v: roads read blue, furrows red,
// both through alpha; each must change across the road.
void checkRoadProfile(const Image& image, CheckReport& report)
{
    // The lowest and highest value of each channel down the first column. One column is enough to
    // see the change, as the profile runs in v.
    int low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        const Colour c = image.get(0, y);
        const int values[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i) {
            low[i] = std::min(low[i], values[i]);
            high[i] = std::max(high[i], values[i]);
        }
    }
    // Red, blue and alpha; green is not tested. A channel running from 20 to 219 changes by 199
    // and is reported, one from 20 to 220 passes.
    for (int i : {0, 2, 3})
        if (high[i] - low[i] < 200)
            report.fail("models/road_distance.png: channel " + std::to_string(i) + " hardly changes across the road");
    // The spread alone does not tell where the road is full. A profile turned inside out would
    // pass it, but not this comparison of the middle row with the first.
    const Colour middle = image.get(0, image.height() / 2), edge = image.get(0, 0);
    if (middle.b < 250 || middle.a < 250 || edge.a > 16)
        report.fail("models/road_distance.png: the road must be full in the middle and fade at the edges");
}

void checkTreePoint(const Image& image, CheckReport& report)
{
    // One corner stands for the rim, and green and blue are not looked at.
    const Colour middle = image.get(image.width() / 2, image.height() / 2), corner = image.get(0, 0);
    if (middle.r < 240 || middle.a < 240 || corner.r > 8 || corner.a > 8)
        report.fail("models/tree_point.png: red and alpha must fall off from the middle");
}

// Every level's snow mask is the fine noise in the alpha of the snowy road
// layer; over each level's land it must give both snowy and bare ground.
void checkSnowMask(const std::filesystem::path& gameDir, const Image& mask, CheckReport& report)
{
    // Each level is judged on its own, since the same mask falls on a different shape of land.
    for (const content::LevelLayout& level : content::levelLayouts()) {
        std::string error;
        const auto heights = content::readPng(gameDir / ("maps/" + level.name + "_heightmap.png"), error);
        // Mask and height map are read at the same x and y, so their sizes must match; a level
        // whose map does not fit is skipped.
        if (!heights || !heights->image || heights->width != mask.width() || heights->height != mask.height())
            continue; // the map check reports broken maps
        std::size_t land = 0, snowy = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (content::heightFromRed(heights->image->get(x, y).r) > 0) {
                    // Only texels with a height above 0 count, so snow over water does not affect
                    // the share.
                    ++land;
                    snowy += mask.get(x, y).a >= 128;
                }
        // A level without land gets a share of 0 instead of a division by zero, and is then
        // reported like one without snow. With 1000 land texels, 450 snowy ones give 0.45 and
        // pass, while 50 give 0.05 and fail.
        const double share = land ? static_cast<double>(snowy) / land : 0;
        if (share < 0.1 || share > 0.9)
            report.fail("models/terrain_snow_road.png: over the land of " + level.name + " the snow mask covers " +
                        std::to_string(static_cast<int>(share * 100)) + " % (a mix is needed)");
    }
}

// Runs the general tests from each picture's rule first, then the special ones its name calls for.
void checkWorldTextures(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const TextureRule& rule : textureRules()) {
        std::string error;
        const auto png = content::readPng(gameDir / "models" / rule.name, error);
        if (!png) {
            report.fail(error);
            continue;
        }
        const std::string what = "models/" + rule.name + ": ";
        // The file was read but holds no usable pixels. All tests below need them, so the picture
        // is left here.
        if (!png->image) {
            report.fail(what + "not 8-bit RGB or RGBA");
            continue;
        }
        const Image& image = *png->image;
        // A wrong size or channel count does not end the picture's checks; the later ones work
        // with the size it really has, so one picture can get several report lines.
        if ((rule.width && image.width() != rule.width) || (rule.height && image.height() != rule.height))
            report.fail(what + std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", expected " +
                        std::to_string(rule.width) + " x " + std::to_string(rule.height));
        if (rule.channels && image.channels() != rule.channels)
            report.fail(what + std::to_string(image.channels()) + " channels, expected " +
                        std::to_string(rule.channels));
        if (rule.tiled && !(content::edgesMeet(image, false) && content::edgesMeet(image, true)))
            report.fail(what + "its opposite edges do not meet, so it shows seams where it repeats");
        checkAlpha(rule, image, report);
        // Besides the six appended names this takes in terrain_side_rocks_normal.png.
        // water_normal4.png has none of the endings, so its normals are not tested here.
        const bool normals =
            rule.name.ends_with("_normal.png") || rule.name.ends_with("_normals.png") || rule.name.ends_with("_n.png");
        if (normals && !normalMapIsSound(image))
            report.fail(what + "a normal is not of unit length or faces into the surface");
        if (rule.name == "pit_heightmap.png") checkPit(image, report);
        // Matches sky.png and sky_winter.png; another table entry starting with "sky" would be
        // held to the same rules.
        if (rule.name.starts_with("sky")) checkSky(rule.name, image, report);
        if (rule.name == "road_distance.png") checkRoadProfile(image, report);
        if (rule.name == "tree_point.png") checkTreePoint(image, report);
        // The one special check that needs the game folder, because it reads the levels' height
        // maps besides the picture.
        if (rule.name == "terrain_snow_road.png") checkSnowMask(gameDir, image, report);
    }
}

} // namespace
} // namespace world_texture_checks
} // namespace content_check

CONTENT_CHECK(world_textures, content_check::world_texture_checks::checkWorldTextures);

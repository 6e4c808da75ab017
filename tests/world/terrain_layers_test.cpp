/*
 * Feeds pictures of several kinds through terrainLayers::pixels and checks that the result has the
 * size of one full layer whatever came in. Input that cannot serve as a layer comes back as a
 * plain fill of the value 128, and the tests tell it from real texels by sampling bytes. Files are
 * read from under testGameDir().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tests/support/test_paths.h"
#include "world/terrain_layers.h"

namespace {

wstr gameFile(const char* relative) { return wstr((std::string(testGameDir()) + "/" + relative).c_str()); }

} // namespace

TEST(TerrainLayers, EveryLayerIsExactlyOneFullLayer)
{
    const size_t full = static_cast<size_t>(terrainLayers::SIDE) * terrainLayers::SIDE * terrainLayers::CHANNELS;
    struct layerCase {
        const char* what;
        wstr path;
        bool plain;
    };
    const layerCase cases[] = {
        {"a generated layer", gameFile(terrainLayers::fileName(1)), false},
        {"an image of another size", gameFile("morvena/button.png"), true},
        {"a missing file", gameFile("models/no_such_layer.png"), true},
        {"not an image", gameFile("male_names.csv"), true},
    };
    for (const layerCase& c : cases) {
        const std::vector<uint8_t> texels = terrainLayers::pixels(c.path);
        // Checked first, because an empty result would skip the sampling loop and pass as plain
        // grey.
        ASSERT_EQ(texels.size(), full) << c.what;
        bool allGrey = true;
        // A step of 4099 leaves 3 over four-byte texels, so the samples move through all the
        // channels: byte 0 is channel 0, byte 4099 channel 3, byte 8198 channel 2.
        for (size_t i = 0; i < texels.size() && allGrey; i += 4099) allGrey = texels[i] == 128;
        EXPECT_EQ(allGrey, c.plain) << c.what;
    }
    EXPECT_STREQ(terrainLayers::fileName(0), "models/terrain_plowed.png");
    EXPECT_STREQ(terrainLayers::fileName(14), "models/terrain_flowers.png");
    EXPECT_STREQ(terrainLayers::fileName(15), "");
}

// The programs read noises from the alpha of the layers, so an RGBA layer keeps
// it and an RGB picture of the right size becomes opaque.
TEST(TerrainLayers, AlphaIsKeptAndAnRgbLayerIsOpaque)
{
    const auto alphaRange = [](const std::vector<uint8_t>& texels) {
        int low = 255, high = 0;
        // Alpha is the fourth byte of each texel. An empty picture would yield (255, 0), which
        // fails both tests below.
        for (size_t i = 3; i < texels.size(); i += 4) {
            low = std::min<int>(low, texels[i]);
            high = std::max<int>(high, texels[i]);
        }
        return std::make_pair(low, high);
    };
    const auto snowNoise = alphaRange(terrainLayers::pixels(gameFile(terrainLayers::fileName(5))));
    EXPECT_LT(snowNoise.first, 64);
    EXPECT_GT(snowNoise.second, 192);
    // A level's height map is a 1024 x 1024 RGB picture.
    const std::vector<uint8_t> rgb = terrainLayers::pixels(gameFile("maps/level06_heightmap.png"));
    EXPECT_EQ(alphaRange(rgb), std::make_pair(255, 255));
    bool allGrey = true;
    for (size_t i = 0; i < rgb.size() && allGrey; i += 4099) allGrey = rgb[i] == 128;
    EXPECT_FALSE(allGrey);
}

#include <gtest/gtest.h>

#include <string>

#include "world/terrain_layers.h"

namespace {

wstr gameFile(const char* relative) { return wstr((std::string(VADREL_GAME_DIR) + "/" + relative).c_str()); }

} // namespace

TEST(TerrainLayers, EveryLayerIsExactlyOneFullLayer) {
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
        ASSERT_EQ(texels.size(), full) << c.what;
        bool allGrey = true;
        for (size_t i = 0; i < texels.size() && allGrey; i += 4099) allGrey = texels[i] == 128;
        EXPECT_EQ(allGrey, c.plain) << c.what;
    }
    EXPECT_STREQ(terrainLayers::fileName(0), "models/terrain_plowed.png");
    EXPECT_STREQ(terrainLayers::fileName(14), "models/terrain_flowers.png");
    EXPECT_STREQ(terrainLayers::fileName(15), "");
}

/*
 * Checks the model conversion rules as plain functions, with tables of inputs and expected results
 * and no files involved. Texture names, stage resources and bone numbers are looked up or
 * rewritten one value at a time, while clusters and tangents are computed from small hand-made
 * geometry. The stage rules form a chain: the material gives a resource, and the resource with the
 * file name gives an amount.
 */
#include "assets/model_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelRules, TextureNamesBecomeRelative)
{
    // Two independent steps are covered: one known folder prefix comes off the front and one blank
    // comes off the end. The seventh case needs both. Prefix matching is exact, so only the
    // spellings listed with a short result are cut.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Modeling\\_strategy\\rada.png", "rada.png"},
        {"D:\\strategy\\models\\a.png", "a.png"},
        {"C:\\strategy\\models\\a.png", "a.png"},
        {"D:/strategy/models/a.png", "a.png"},
        {"d:/Modeling/_strategy/a.png", "a.png"},
        {"rada.png ", "rada.png"},
        {"D:\\Modeling\\_strategy\\rada.png ", "rada.png"},
        {"rada.png  ", "rada.png "},                                                       // one blank only
        {"d:\\modeling\\_strategy\\rada.png", "d:\\modeling\\_strategy\\rada.png"},        // case matters
        {"D:\\Modeling\\_strategy\\D:/strategy/models/a.png", "D:/strategy/models/a.png"}, // one prefix
        {"plain.png", "plain.png"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(relativeTextureName(in), out) << in;
}

TEST(ModelRules, StageMaterialsAndAmounts)
{
    struct stageCase {
        const char* file;
        const char* material;
        int resource;
        float amount;
    };
    // The material alone picks the resource, and marble counts as wood. The amount depends on file
    // and resource together: a windmill takes 1000 wood but 200 stone. The grain farm rows show
    // 100 for each resource tried, even for none.
    const stageCase cases[] = {
        {"building_grain_farm.build", "none", kStageResourceNone, 100},
        {"building_grain_farm.build", "roof_shingle", kStageResourceNone, 100},
        {"building_grain_farm.build", "wood_with_nails", kStageResourceWood, 100},
        {"building_grain_farm.build", "marble", kStageResourceWood, 100},
        {"building_grain_farm.build", "roof_tile", kStageResourceRoofTile, 100},
        {"building_grain_farm.build", "brick", kStageResourceBrick, 100},
        {"building_windmill.build", "wood", kStageResourceWood, 1000},
        {"building_windmill.build", "stone", kStageResourceStone, 200},
        {"building_wagon_shed.build", "wood", kStageResourceWood, 50},
        {"building_wagon_shed.build", "clay", kStageResourceClay, 100},
        {"building_smeltery.build", "stone", kStageResourceStone, 50},
        {"building_tavern.build", "thatch", kStageResourceThatch, 50},
        {"building_tavern.build", "stone", kStageResourceStone, 100},
        {"building_well.build", "stone", kStageResourceStone, 500},
        {"building_hata_base_01.build", "clay", kStageResourceClay, 30},
        {"building_cowshed.build", "thatch", kStageResourceThatch, 31.25f},
        {"building_pigsty.build", "thatch", kStageResourceThatch, 37.5f},
        {"bridge_seg.build", "wood", kStageResourceWood, 500},
        {"building_fishery.build", "thatch", kStageResourceThatch, 1000},
        {"building_fishery.build", "wood", kStageResourceWood, 100},
    };
    for (const auto& c : cases) {
        // The computed resource, not the expected one, goes into the amount lookup, so a wrong
        // material mapping can fail both checks.
        const int resource = stageResourceForMaterial(c.material);
        EXPECT_EQ(resource, c.resource) << c.material;
        EXPECT_FLOAT_EQ(stageAmount(c.file, resource), c.amount) << c.file << " " << c.material;
    }
}

TEST(ModelRules, StoredBones)
{
    // Minus one is a special case that becomes bone 0. Other values keep their low byte: 300 - 256
    // = 44, and -2 + 256 = 254.
    EXPECT_EQ(storedBone(-1), 0);
    EXPECT_EQ(storedBone(300), 44);
    EXPECT_EQ(storedBone(7), 7);
    EXPECT_EQ(storedBone(-2), 254);
}

TEST(ModelRules, ClustersAreNumberedByFirstAppearanceWithAStrictRadius)
{
    const std::vector<fileVec3> positions = {
        {10, 5, 0},      // cluster 0
        {12.9f, -40, 0}, // 2.9 from cluster 0 at another height: same cluster
        {13, 0, 0},      // exactly 3 from cluster 0: a new one
        {100, 0, 100},   // cluster 2
        {13, 0, 2},      // 2 from cluster 1 (first match in list order)
    };
    std::vector<fileVec3> centres;
    // Distance is measured in x and z only. The last point is about 3.6 from cluster 0, the root
    // of 9 + 4, so it falls through to cluster 1.
    EXPECT_EQ(clusterVertices(positions, 3.0f, centres), (std::vector<int>{0, 0, 1, 2, 1}));
    ASSERT_EQ(centres.size(), 3u);
    // A centre is the first vertex of its cluster with the height set to zero. It is not averaged:
    // the vertex at 12.9 joined, yet x stays 10.
    EXPECT_EQ(centres[0], (fileVec3{10, 0, 0}));
    EXPECT_EQ(centres[2], (fileVec3{100, 0, 100}));
}

TEST(ModelRules, TangentsFollowTextureDirections)
{
    // Along the first edge u grows by 1 while x grows by 2, and along the second v grows by 1
    // while z grows by 4. The results are unit length, so the 2 and the 4 drop out.
    const fileVec3 corners[3] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 4}};
    const fileVec3 uvs[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const tangentFrame t = triangleTangents(corners, uvs);
    EXPECT_EQ(t.vTangent, (fileVec3{1, 0, 0}));
    EXPECT_EQ(t.vBitangent, (fileVec3{0, 0, 1}));

    // With equal texture coordinates no direction can be solved for, and the result must be zero
    // vectors rather than a division by zero.
    const fileVec3 flat[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const tangentFrame zero = triangleTangents(corners, flat);
    EXPECT_EQ(zero.vTangent, fileVec3{});
    EXPECT_EQ(zero.vBitangent, fileVec3{});
}

} // namespace

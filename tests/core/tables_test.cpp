/*
 * Pins the contents and order of the global resource, yard and debug-line tables. Short tables are
 * compared whole, long ones by size and sampled entries. The first two tests only read. The last
 * one fills the debug-line buffer, which the whole process shares, and leaves it full.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tables.h"

namespace {

std::vector<int32_t> ids(const chunk_array<int32_t>& a) { return a.toVector(); }

} // namespace

TEST(Tables, ResourceGroupsKeepTheirOrder)
{
    EXPECT_EQ(ids(gaGardenProduce), (std::vector<int32_t>{71, 72, 73, 74, 75, 76, 61, 97, 98, 99, 100, 101}));
    EXPECT_EQ(ids(gaGardenAndOrchardProduce),
              (std::vector<int32_t>{71, 72, 73, 74, 75, 76, 61, 94, 95, 96, 97, 98, 99, 100, 101}));
    EXPECT_EQ(ids(gaCropHarvests), (std::vector<int32_t>{1, 2, 3, 4, 5, 84, 89, 88}));

    ASSERT_EQ(gaFoodResources.size(), 33);
    EXPECT_EQ(gaFoodResources[0], 11);
    EXPECT_EQ(gaFoodResources[3], 60);
    EXPECT_EQ(gaFoodResources[21], 70);
    EXPECT_EQ(gaFoodResources[32], 104);

    ASSERT_EQ(gaTradeableResources.size(), 65);
    EXPECT_EQ(gaTradeableResources.capacity(), 128);
    EXPECT_EQ(gaTradeableResources[16], 70);
    EXPECT_EQ(gaTradeableResources[22], 69);
    // Order counts as well as membership: 93 has to stand before 92, so the table is not sorted by
    // id.
    EXPECT_LT(gaTradeableResources.indexOf(93), gaTradeableResources.indexOf(92));
    EXPECT_EQ(gaTradeableResources[64], 104);
    for (const chunk_array<int32_t>* group : {&gaGardenProduce, &gaFoodResources, &gaCropHarvests})
        EXPECT_EQ(group->capacity(), 64);

    // Every food and garden id is also a group member where the groups overlap.
    for (int32_t id : gaGardenProduce) {
        EXPECT_GE(gaFoodResources.indexOf(id), 0) << id;
        EXPECT_GE(gaTradeableResources.indexOf(id), 0) << id;
        EXPECT_GE(gaGardenAndOrchardProduce.indexOf(id), 0) << id;
    }
    // Sorting a copy puts equal ids side by side, so adjacent_find reaching the end proves that no
    // id is listed twice.
    std::vector<int32_t> sortedTradeable = ids(gaTradeableResources);
    std::sort(sortedTradeable.begin(), sortedTradeable.end());
    EXPECT_EQ(std::adjacent_find(sortedTradeable.begin(), sortedTradeable.end()), sortedTradeable.end());
}

TEST(Tables, YardOutlinesAndPropPositions)
{
    ASSERT_EQ(gaHataPropPositions.size(), 10);
    EXPECT_EQ(gaHataPropPositions[0], vec3(-43, 0, 24));
    EXPECT_EQ(gaHataPropPositions[7], vec3(-48, 0, -28));
    EXPECT_EQ(gaHataPropPositions[9], vec3(-42, 0, -38));

    ASSERT_EQ(gaHataYardOutlines.size(), 5);
    const vec3 entrances[] = {{-55, 0, -10}, {-70, 0, -3}, {-60, 0, 0}, {-60, 0, 2}, {-70, 0, -3}};
    for (int k = 0; k < 5; ++k) {
        // The size is asserted first, so a short outline ends the test before it is indexed out of
        // range.
        ASSERT_EQ(gaHataYardOutlines[k].size(), 5);
        EXPECT_EQ(gaHataYardOutlines[k][0], entrances[k]) << k;
    }
    EXPECT_EQ(gaHataYardOutlines[4][2], vec3(-50, 0, -65));

    EXPECT_EQ(gaHopyardOutline.toVector(), gaOrchardOutline.toVector());
    // Equal points but different storage: changing one outline must not change the other.
    EXPECT_NE(gaHopyardOutline.data(), gaOrchardOutline.data());
    EXPECT_EQ(gaHopyardOutline[1], vec3(-40, 0, 40));
}

TEST(Tables, ContainersStartEmpty)
{
    EXPECT_EQ(gaGraveModels.size(), 0);
    EXPECT_EQ(gaGraveModels.capacity(), 64);
    EXPECT_EQ(gaBuildBarTypes.size(), 0);
    int before = giDebugLineCount;
    // This makes three more calls than there are free slots, whatever the count was before, so the
    // count has to stop at MAX_DEBUG_LINES.
    for (int i = before; i < MAX_DEBUG_LINES + 3; ++i) addDebugLine(vec3(), vec3(1));
    EXPECT_EQ(giDebugLineCount, MAX_DEBUG_LINES);
    EXPECT_EQ(gaDebugLines[MAX_DEBUG_LINES - 1].b, vec3(1));
}

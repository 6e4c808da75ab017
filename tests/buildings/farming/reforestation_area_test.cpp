#include <gtest/gtest.h>

#include "buildings/town/building_tree_plant.h"
#include "tests/buildings/farming/grain_field_world.h"

namespace {

using ent::building_grain_field;

// Seedlings stand 28 apart on rows 28 apart over the working area; a row
// piece with fewer than two steps gets none.
TEST(ReforestationArea, SeedlingsFillTheWorkingAreaOnAGrid)
{
    grainFieldTown t;
    const struct {
        const char* what;
        float width;
        int points;
    } cases[] = {
        {"300 x 300", 300.0f, 121},
        {"rows 42 long", 42.0f / 0.95f, 33},
        {"rows 40 long", 40.0f / 0.95f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        building_grain_field area;
        area.m_iCrop = 62;
        area.m_aAreaPolygon = squareCorners(0.0f, 300.0f, c.width, 300.0f);
        chunk_array<vec3> points;
        area.layoutSeedlings(points);
        EXPECT_EQ(points.size(), c.points);
    }
}

// A built area plants its grid, sites leave it as foresters plant them,
// and removing it leaves a taken site to its forester.
TEST(ReforestationArea, ItsSitesArePlantedAndATakenOneOutlivesTheArea)
{
    grainFieldTown t;
    building_grain_field* area = t.drawField(squareCorners(0.0f, 300.0f, 120.0f, 120.0f), 62);
    EXPECT_EQ(area->m_iPlantCount, 0);
    EXPECT_EQ(area->m_sTypeName, str("building_grain_field-reforestation"));
    area->onConstructionFinished();
    chunk_array<vec3> points;
    area->layoutSeedlings(points);
    ASSERT_EQ(area->m_aSeedlings.size(), points.size());
    ASSERT_GE(area->m_aSeedlings.size(), 2);
    ent::building_tree_plant* planted = area->m_aSeedlings[0];
    area->removeSeedling(planted);
    EXPECT_FALSE(area->m_aSeedlings.contains(planted));
    ent::building_tree_plant* taken = area->m_aSeedlings[0];
    taken->m_bPlantingReserved = true;
    area->startDemolish();
    EXPECT_TRUE(area->m_aSeedlings.isEmpty());
    EXPECT_EQ(taken->m_pOwner, nullptr);
    EXPECT_FALSE(taken->m_bDemolishing);
}

} // namespace

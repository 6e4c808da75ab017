/*
 * Checks the lowering, scale and blossom helpers against a table of crops, each row naming one
 * crop at one growth and ripeness.
 */
#include <gtest/gtest.h>

#include "buildings/farming/building_grain_field_draw.h"

namespace {

// How each crop rises, grows and blossoms as the season goes.
TEST(GrainFieldDraw, CropsRiseGrowAndBlossomByTheirGrowth)
{
    // The lowering of wheat and flax shrinks as (1 - growth) times a full depth: wheat 0.8 * 7.5 =
    // 6, flax 0.45 * 11.25. Potato and sunflower are not lowered; their scale equals the growth
    // instead.
    const struct {
        const char* what;
        int crop;
        float growth;
        float ripeness;
        float lowering;
        float scale;
        float blossom;
    } cases[] = {
        {"wheat a fifth grown", 6, 0.2f, 0.0f, 6.0f, 1.0f, 0.0f},
        {"wheat grown", 6, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f},
        {"flax in blossom", 83, 0.55f, 0.0f, 0.45f * 11.25f, 1.5f, 0.5f},
        {"flax ripening", 83, 0.6f, 0.5f, 0.4f * 11.25f, 1.5f, 0.5f},
        {"potato", 8, 0.3f, 0.0f, 0.0f, 0.3f, 0.0f},
        {"sunflower", 10, 0.7f, 1.0f, 0.0f, 0.7f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ent::fieldCropLowering(c.crop, c.growth), c.lowering, 1e-4f);
        EXPECT_NEAR(ent::fieldCropScale(c.crop, c.growth), c.scale, 1e-6f);
        EXPECT_NEAR(ent::fieldCropBlossom(c.crop, c.growth, c.ripeness), c.blossom, 1e-4f);
    }
}

} // namespace

/*
 * Checks the noise fields that textures are made from, the test for whether a picture's opposite
 * edges match, and the normal maps derived from a height field. A field is turned into a grey
 * picture so that the same edge test can judge fields and finished images. Its second argument
 * chooses the pair of edges: false compares left with right, true top with bottom.
 */
#include "tools/content_kit/noise_field.h"
#include "tools/content_kit/texture_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

content::Image greyPicture(const content::NoiseField& field)
{
    content::Image image(field.width(), field.height(), 3);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            const std::uint8_t v = content::unitToByte(field.at(x, y));
            image.set(x, y, {v, v, v, 255});
        }
    return image;
}

TEST(WorldTextureKit, NoiseFieldRepeatsAcrossBothEdgesAndCanFillItsRange)
{
    content::NoiseField field = content::NoiseField::fractal(128, 64, 32, 3, 7);
    EXPECT_TRUE(content::edgesMeet(greyPicture(field), false));
    EXPECT_TRUE(content::edgesMeet(greyPicture(field), true));
    // Reads past an edge come back in from the other side.
    EXPECT_FLOAT_EQ(field.at(-1, 5), field.at(127, 5));
    EXPECT_FLOAT_EQ(field.at(3, 64 + 2), field.at(3, 2));
    // In C++ the remainder keeps the sign, so -1000 % 64 is -40. Adding 64 and taking the
    // remainder again gives row 24.
    EXPECT_FLOAT_EQ(field.at(3, -1000), field.at(3, ((-1000 % 64) + 64) % 64));

    field.normalise();
    // The two start at opposite ends of the range, so the samples have to pull them apart. Both
    // ends must be reached exactly after normalising.
    float low = 1, high = 0;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            low = std::min(low, field.at(x, y));
            high = std::max(high, field.at(x, y));
        }
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 1.0f);
}

TEST(WorldTextureKit, SameSeedGivesSameFieldAndAnotherSeedDiffers)
{
    const auto a = content::NoiseField::fractal(64, 64, 16, 2, 1);
    const auto b = content::NoiseField::fractal(64, 64, 16, 2, 1);
    const auto c = content::NoiseField::fractal(64, 64, 16, 2, 2);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(a.at(x, y), b.at(x, y));
            // Counts differing samples and asks for more than half of the 4096, since two seeds
            // may still agree at single places.
            differing += a.at(x, y) != c.at(x, y);
        }
    EXPECT_GT(differing, 64 * 64 / 2);
}

TEST(WorldTextureKit, SeamFinderTellsARepeatingPictureFromACutOne)
{
    content::Image ramp(64, 16, 3), stripes(64, 16, 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            // The ramp climbs by 4 per column from 0 to 252, so its left and right edges are 252
            // apart while inner neighbours differ by 4. Each column has one value, so top and
            // bottom match.
            const auto v = static_cast<std::uint8_t>(x * 4);
            ramp.set(x, y, {v, v, v, 255});
            // Stripes are 8 wide, so the picture starts with 20 and ends with 200. That step of
            // 180 at the seam is the same as the ones inside.
            const auto s = static_cast<std::uint8_t>((x / 8) % 2 ? 200 : 20);
            stripes.set(x, y, {s, s, s, 255});
        }
    EXPECT_FALSE(content::edgesMeet(ramp, false));
    EXPECT_TRUE(content::edgesMeet(ramp, true));
    // Hard steps inside the picture allow a hard step at the seam.
    EXPECT_TRUE(content::edgesMeet(stripes, false));
}

TEST(WorldTextureKit, NormalMapOfAHeightFieldHoldsUnitNormalsFacingOut)
{
    const auto height = content::NoiseField::fractal(64, 64, 16, 3, 5);
    for (int channels : {3, 4}) {
        const content::Image map = content::normalMapOf(height, 30.0f, channels);
        ASSERT_EQ(map.channels(), channels);
        // Guards against a flat map, which would pass the length and direction checks with every
        // normal pointing straight out.
        bool tilted = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const content::Colour c = map.get(x, y);
                // Turns a byte from 0..255 back into -1..1. Rounding to a byte shifts a component
                // by up to about 0.004, so the length is compared with a tolerance of 0.02.
                const float nx = c.r / 255.0f * 2 - 1, ny = c.g / 255.0f * 2 - 1, nz = c.b / 255.0f * 2 - 1;
                ASSERT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0f, 0.02f);
                ASSERT_GT(nz, 0.0f);
                // A picture with three channels stores no alpha and must read back as opaque.
                ASSERT_EQ(c.a, 255);
                tilted = tilted || std::fabs(nx) > 0.1f;
            }
        EXPECT_TRUE(tilted);
        EXPECT_TRUE(content::edgesMeet(map, false));
    }
}

} // namespace

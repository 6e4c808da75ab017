/*
 * Checks that an image starts out filled with one colour, and that it accepts decoded texels only
 * when their number fits its size and channels.
 */
#include "tools/content_kit/image.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A new image holds its fill colour in every texel, whether the colour is one
// repeated byte or not.
TEST(ContentImage, StartsWithItsFillColourInEveryTexel)
{
    const struct {
        int channels;
        content::Colour fill;
    } cases[] = {
        {4, {0, 0, 0, 0}}, {4, {128, 128, 255, 255}}, {4, {}}, {3, {}}, {3, {7, 7, 7, 0}}, {3, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << int(c.fill.r) << " " << int(c.fill.g) << " "
                                        << int(c.fill.b) << " " << int(c.fill.a));
        const content::Image image(5, 3, c.channels, c.fill);
        // Texels lie packed, without padding between rows: 5 x 3 with three channels makes 45
        // bytes.
        ASSERT_EQ(image.pixels().size(), 5u * 3u * static_cast<unsigned>(c.channels));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const content::Colour got = image.get(x, y);
                EXPECT_EQ(got.r, c.fill.r);
                EXPECT_EQ(got.g, c.fill.g);
                EXPECT_EQ(got.b, c.fill.b);
                // Three channels store no alpha, so get() must report 255 even where the fill
                // colour says 4.
                EXPECT_EQ(got.a, c.channels == 4 ? c.fill.a : 255);
            }
    }
}

TEST(ContentImage, TakesDecodedTexelsOnlyOfItsOwnSize)
{
    const std::vector<std::uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const content::Image image = content::Image::ofTexels(2, 2, 3, texels);
    EXPECT_EQ(image.pixels(), texels);
    // Blue of the last texel is byte (1 * 2 + 1) * 3 + 2 = 11, which holds 12.
    EXPECT_EQ(image.get(1, 1).b, 12);
    // Four channels would need 16 bytes, not 12.
    EXPECT_THROW(content::Image::ofTexels(2, 2, 4, texels), std::invalid_argument);
    // A width of zero is refused although the empty list matches its zero bytes.
    EXPECT_THROW(content::Image::ofTexels(0, 2, 3, {}), std::invalid_argument);
}

} // namespace

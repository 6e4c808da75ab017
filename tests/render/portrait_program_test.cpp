// The face array's layers: which texels a drawing and its mask give, and
// the name under which every record's drawing is found.
#include <gtest/gtest.h>

#include <vector>

#include "render/face_parts.h"
#include "render/programs/portrait_program.h"

namespace {

// Every byte starts as 9 and only a fourth channel takes `alpha`, so a colour byte read by mistake
// would show as 9. With three channels the alpha argument has no effect.
std::vector<unsigned char> faceImage(int side, int channels, unsigned char alpha)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * channels, 9);
    if (channels == 4)
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = alpha;
    return pixels;
}

TEST(PortraitLayers, InkComesFromTheDrawingsAlphaAndCoverFromTheMasks)
{
    const std::vector<unsigned char> drawing = faceImage(kFaceSide, 4, 200);
    const std::vector<unsigned char> mask = faceImage(kFaceSide, 4, 77);
    std::vector<unsigned char> texels;
    std::string error;
    // A null mask with zero sizes means there is no mask: the call still succeeds and the cover
    // byte is 0.
    ASSERT_TRUE(faceLayerTexels(kFaceSide, kFaceSide, 4, drawing.data(), 0, 0, 0, nullptr, texels, error));
    ASSERT_EQ(texels.size(), static_cast<size_t>(kFaceSide) * kFaceSide * 2);
    EXPECT_EQ(texels[0], 200);
    EXPECT_EQ(texels[1], 0);
    ASSERT_TRUE(
        faceLayerTexels(kFaceSide, kFaceSide, 4, drawing.data(), kFaceSide, kFaceSide, 4, mask.data(), texels, error));
    // The last texel is read this time, so the fill must reach the end of the layer. The vector
    // still holds the first call's zero covers, which the mask's 77 has to replace.
    EXPECT_EQ(texels[texels.size() - 2], 200);
    EXPECT_EQ(texels.back(), 77);
}

TEST(PortraitLayers, ADrawingOfAnotherShapeLeavesItsLayerEmpty)
{
    const std::vector<unsigned char> small = faceImage(128, 4, 255);
    const std::vector<unsigned char> opaque = faceImage(kFaceSide, 3, 0);
    const std::vector<unsigned char> good = faceImage(kFaceSide, 4, 255);
    // One fault a row: a drawing of the wrong side, one without alpha, one with no pixels, then a
    // good drawing with a mask of the wrong side and with a mask lacking alpha.
    struct shapeCase {
        int side, channels;
        const unsigned char* pixels;
        int maskSide, maskChannels;
        const unsigned char* mask;
    };
    const shapeCase cases[] = {
        {128, 4, small.data(), 0, 0, nullptr},
        {kFaceSide, 3, opaque.data(), 0, 0, nullptr},
        {kFaceSide, 4, nullptr, 0, 0, nullptr},
        {kFaceSide, 4, good.data(), 128, 4, small.data()},
        {kFaceSide, 4, good.data(), kFaceSide, 3, opaque.data()},
    };
    for (const shapeCase& c : cases) {
        // Made anew for each case, so that an error text can only come from the call under test.
        std::vector<unsigned char> texels;
        std::string error;
        EXPECT_FALSE(faceLayerTexels(c.side, c.side, c.channels, c.pixels, c.maskSide, c.maskSide, c.maskChannels,
                                     c.mask, texels, error));
        EXPECT_FALSE(error.empty());
    }
}

// The array is filled in record order: each record's drawing must be found
// under the same name as its layer in the table.
TEST(PortraitLayers, EveryRecordNamesTheDrawingOfItsLayer)
{
    chunk_array<facePart> parts;
    // The callback says yes to every name, so the table is filled without any drawing on disk.
    fillFacePartTable(parts, [](const std::string&) { return true; });
    ASSERT_EQ(parts.size(), FACE_LAYER_COUNT);
    // One name is worked out from the record and the other from its index. A change to the order
    // of either alone breaks the match, and faces would then be drawn with another part's picture.
    for (int n = 0; n < parts.size(); ++n) EXPECT_EQ(facePartName(parts[n]), faceLayerName(n)) << n;
    facePart odd;
    // KIND_COUNT is one past the last valid kind, so the record belongs to no layer.
    odd.m_iKind = facePart::KIND_COUNT;
    EXPECT_EQ(facePartName(odd), "");
}

} // namespace

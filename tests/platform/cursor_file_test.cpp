/*
 * Checks the cursor file encoder and decoder against each other and against bytes laid out by
 * hand. Pictures from testPicture pass through encodeCursorFile into one byte vector, and
 * decodeCursorFile takes the side wanted and fills either an image or an error text. Since red and
 * green hold the coordinates, a flipped or shifted picture shows up when pixels are compared.
 * Apart from the empty one, the damaged files are a valid encoding with a few bytes overwritten or
 * the end cut off.
 */
#include "platform/cursor_file.h"

#include <gtest/gtest.h>

namespace {

// A picture whose pixels tell where they came from: red = x, green = y,
// transparent on the diagonal.
cursorImage testPicture(int side, int hotX, int hotY)
{
    cursorImage image;
    image.iWidth = image.iHeight = side;
    image.iHotX = hotX;
    image.iHotY = hotY;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t alpha = x == y ? 0 : 255;
            // Coordinates are narrowed to a byte, so they identify a pixel uniquely only up to a
            // side of 256. Pixels are appended top row first, in RGBA order.
            image.aPixels.insert(image.aPixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, alpha});
        }
    return image;
}

// Points into the image's own pixel vector, so the image must outlive the result. Coordinates
// aren't range checked. In a 64-wide image, (62, 20) starts at byte (20 * 64 + 62) * 4 = 5368.
const uint8_t* pixelAt(const cursorImage& image, int x, int y)
{
    return &image.aPixels[(static_cast<size_t>(y) * static_cast<size_t>(image.iWidth) + static_cast<size_t>(x)) * 4];
}

TEST(CursorFile, WrittenFileReadsBackAtBothSizesWithHotSpots)
{
    auto bytes = encodeCursorFile({testPicture(32, 3, 4), testPicture(48, 5, 6)});
    for (int side : {32, 48}) {
        cursorImage image;
        std::string error;
        ASSERT_TRUE(decodeCursorFile(bytes, side, image, error)) << error;
        EXPECT_EQ(image.iWidth, side);
        EXPECT_EQ(image.iHeight, side);
        EXPECT_EQ(image.iHotX, side == 32 ? 3 : 5);
        EXPECT_EQ(image.iHotY, side == 32 ? 4 : 6);
        // The hot spot arguments are irrelevant here because only the pixels are compared.
        EXPECT_EQ(image.aPixels, testPicture(side, 0, 0).aPixels) << side;
    }
}

TEST(CursorFile, MissingSizeIsScaledFromTheLargestWithItsHotSpot)
{
    auto bytes = encodeCursorFile({testPicture(16, 1, 1), testPicture(32, 8, 16)});
    cursorImage image;
    std::string error;
    ASSERT_TRUE(decodeCursorFile(bytes, 64, image, error)) << error;
    EXPECT_EQ(image.iWidth, 64);
    EXPECT_EQ(image.iHotX, 16);
    EXPECT_EQ(image.iHotY, 32);
    // Scaling 32 to 64 doubles everything: hot spot (8, 16) becomes (16, 32), and pixel (62, 20)
    // comes from (31, 10). Had the 16-pixel image been the source, red would be 62 / 4 = 15.
    EXPECT_EQ(pixelAt(image, 62, 20)[0], 31);
    EXPECT_EQ(pixelAt(image, 62, 20)[1], 10);
}

TEST(CursorFile, TwentyFourBitImagesTakeTransparencyFromTheirMask)
{
    // A 2 x 2 cursor of 24 bits, hot spot (1, 0). Rows are stored bottom first,
    // colours as BGR padded to 4 bytes, then a 1-bit mask of 4-byte rows.
    const std::vector<uint8_t> header = {0,  0, 2, 0, 1, 0, // cursor directory, one image
                                         2,  2, 0, 0, 1, 0, 0, 0, 64, 0, 0, 0, 22, 0, 0,  0,
                                         40, 0, 0, 0, 2, 0, 0, 0, 4,  0, 0, 0, 1,  0, 24, 0};
    // The directory entry gives 64 bytes of image data at offset 22: a 40-byte bitmap header, 16
    // bytes of colour and 8 of mask. The bitmap height is 4, not 2, because it counts the colour
    // rows and the mask rows together.
    std::vector<uint8_t> bytes = header;
    bytes.resize(bytes.size() + 24, 0);                                 // rest of the bitmap header
    const std::vector<uint8_t> data = {1,    2, 3, 4,  5,    6,  0, 0,  // bottom row
                                       7,    8, 9, 10, 11,   12, 0, 0,  // top row
                                       0x40, 0, 0, 0,  0x80, 0,  0, 0}; // mask: bottom right, top left clear
    bytes.insert(bytes.end(), data.begin(), data.end());
    ASSERT_EQ(bytes.size(), 22u + 64u);

    cursorImage image;
    std::string error;
    ASSERT_TRUE(decodeCursorFile(bytes, 2, image, error)) << error;
    EXPECT_EQ(image.iHotX, 1);
    EXPECT_EQ(image.iHotY, 0);
    // Top row first, and BGR turned to RGB: stored 7, 8, 9 becomes 9, 8, 7. A set mask bit gives
    // alpha 0, so 0x80 clears the top left pixel and 0x40 the bottom right.
    EXPECT_EQ(image.aPixels, (std::vector<uint8_t>{9, 8, 7, 0, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 0}));
}

TEST(CursorFile, DamagedFilesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = encodeCursorFile({testPicture(32, 0, 0)});
    // Overwrites bytes in a copy of the good file without changing its length, so the patch must
    // fit inside it. With one image, the directory entry starts at 6 and the bitmap header at 22.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        auto bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
        return bytes;
    };
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"an icon, not a cursor", patched(2, {1, 0})},
        {"no images", patched(4, {0, 0})},
        {"more entries than the file holds", patched(4, {0xFF, 0xFF})},
        {"offset past the end", patched(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"size past the end", patched(14, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"header size too small", patched(22, {4, 0, 0, 0})},
        {"zero width", patched(26, {0, 0, 0, 0})},
        {"huge width", patched(26, {0, 0, 1, 0})},
        {"negative height", patched(30, {0xC0, 0xFF, 0xFF, 0xFF})},
        {"compressed", patched(38, {1, 0, 0, 0})},
        {"odd bit count", patched(36, {16, 0})},
        {"palette larger than its bits allow", patched(36 + 18, {0, 0, 0, 0})},
    };
    // Make the palette case an 8-bit image claiming 4096 colours.
    cases[12].bytes = patched(36, {8, 0});
    // Offset 22 + 32 is the header's colour count; the bytes 0, 16, 0, 0 are 4096 in
    // little-endian, where 8 bits can index only 256. The index 12 relies on this row staying
    // thirteenth in the table.
    std::copy_n(std::vector<uint8_t>{0, 16, 0, 0}.begin(), 4, cases[12].bytes.begin() + 22 + 32);
    for (const auto& c : cases) {
        cursorImage image;
        std::string error;
        EXPECT_FALSE(decodeCursorFile(c.bytes, 32, image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(CursorFile, EveryTruncationIsRefused)
{
    const auto good = encodeCursorFile({testPicture(32, 1, 2), testPicture(48, 3, 4)});
    // Stops one byte short of the full length, since the whole file is valid.
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        cursorImage image;
        std::string error;
        // The 32-pixel entry may still be whole: asking for 48 needs the end.
        EXPECT_FALSE(decodeCursorFile(cut, 48, image, error)) << length;
    }
}

} // namespace

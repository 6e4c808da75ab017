/*
 * Encodes a small picture as PNG and decodes it twice over, with the content kit's reader and with
 * the game's own decoder, comparing pixels each time. The two decoders differ in row order: the
 * kit returns rows top-down as they were set, the game bottom-up. Further tests cover repeatable
 * output and the errors for a missing or shortened file.
 */
#include "tests/support/temp_path.h"
#include "tools/content_kit/png_reader.h"
#include "tools/content_kit/png_writer.h"

#include <gtest/gtest.h>

#include "core/png.h"
#include "core/utf.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Width and height differ, so swapped axes or a wrong row length change the result. The values
// stay inside a byte without wrapping: x reaches 6 and y 4, which gives at most 180, 200 and 24,
// and an alpha no lower than 255 - 168 = 87.
content::Image pattern(int channels)
{
    content::Image image(7, 5, channels);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.set(x, y,
                      {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50),
                       static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x * y * 7)});
    return image;
}

TEST(PngWriter, RoundTripKeepsSizeChannelsAndPixels)
{
    const fs::path dir = processTempPath("vadrel_png_writer_round_trip");
    fs::remove_all(dir);
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const content::Image image = pattern(channels);
        ASSERT_TRUE(content::writePng(dir, "a.png", image));
        std::string error;
        const auto png = content::readPng(dir / "a.png", error);
        ASSERT_TRUE(png) << error;
        // In the PNG format colour type 6 is RGB with alpha and 2 is plain RGB.
        EXPECT_EQ(png->colourType, channels == 4 ? 6 : 2);
        EXPECT_EQ(png->bitDepth, 8);
        ASSERT_TRUE(png->image);
        EXPECT_EQ(png->image->width(), 7);
        EXPECT_EQ(png->image->height(), 5);
        EXPECT_EQ(png->image->pixels(), image.pixels());
    }
    fs::remove_all(dir);
}

TEST(PngWriter, SameImageGivesSameBytes) { EXPECT_EQ(content::encodePng(pattern(4)), content::encodePng(pattern(4))); }

TEST(PngReader, RejectsMissingAndNonPngFiles)
{
    const fs::path dir = processTempPath("vadrel_png_reader_rejects");
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(content::readPng(dir / "missing.png", error));
    EXPECT_FALSE(error.empty());
    // A real header followed by garbage must be reported, not crash.
    std::vector<std::uint8_t> bytes = content::encodePng(pattern(3));
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes keep those 33 whole and
    // break off 7 bytes into the next chunk.
    bytes.resize(40);
    std::FILE* f = std::fopen((dir / "cut.png").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Cleared so that the message checked below can't be the one left by the missing file.
    error.clear();
    EXPECT_FALSE(content::readPng(dir / "cut.png", error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

} // namespace

namespace {

// The game's decoder hands rows bottom-up, as textures are uploaded.
TEST(PngWriter, GameDecoderReadsBackTheSamePixels)
{
    const fs::path dir = processTempPath("vadrel_png_writer_game_decoder");
    fs::remove_all(dir);
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const content::Image image = pattern(channels);
        ASSERT_TRUE(content::writePng(dir, "a.png", image));
        const std::string path = (dir / "a.png").string();
        int width = 0, height = 0, decodedChannels = 0;
        unsigned char* pixels = nullptr;
        ASSERT_TRUE(loadPng(utf8ToWide(path.c_str(), static_cast<int32_t>(path.size())), width, height, decodedChannels,
                            pixels));
        // Takes ownership right after the decode, so the array is released even when a later
        // assertion leaves the test.
        const std::unique_ptr<unsigned char[]> owned(pixels);
        ASSERT_EQ(width, 7);
        ASSERT_EQ(height, 5);
        ASSERT_EQ(decodedChannels, channels);
        const std::size_t stride = 7u * channels;
        // Row y of the picture is row 4 - y of the decoded data: the top row, 0, is found last, at
        // 4. Rows are packed without padding, 21 bytes each for RGB and 28 with alpha.
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(0, std::memcmp(owned.get() + (4 - y) * stride, image.pixels().data() + y * stride, stride))
                << "row " << y;
    }
    fs::remove_all(dir);
}

} // namespace

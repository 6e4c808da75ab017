/*
 * Writes small PNG files with libpng, reads them back through the game's loaders and compares
 * single samples with values computed from the pixel position. The loaders return rows bottom up,
 * so row 0 of a decoded block is the last row of the picture. Besides the colour kinds, the tests
 * cover loading from the archive, refused files, peak memory use and decoding into a buffer the
 * caller owns. Memory is measured through sanitizer hooks that update global counters while a flag
 * is set.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "core/file.h"
#include "core/png.h"
#include "core/utf.h"
#include "temp_folder.h"

namespace {

wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// One kind of PNG to write, with the channel count expected after decoding: 3, or 4 where the file
// carries alpha.
struct pngSpec {
    // Serves as the file name and as the label in failure messages.
    const char* what;
    int colourType;
    int bitDepth;
    bool transparency; // a tRNS chunk
    int expectedChannels;
};

// Writes a 3x2 image with libpng. Pixel (x, y) gets sample values that tell
// the row and the column apart after decoding.
void writePng(const std::filesystem::path& path, const pngSpec& spec, int width = 3, int height = 2)
{
    std::filesystem::create_directories(path.parent_path());
    FILE* out = std::fopen(path.string().c_str(), "wb");
    // A fatal assertion leaves just this helper, not the calling test, and needs a function that
    // returns void.
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point with a non-zero result, so this branch
    // has to release what was opened before it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        FAIL() << "libpng could not write " << spec.what;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, spec.bitDepth, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
    if (spec.transparency) {
        // One alpha for each palette index, so index 1 (red) becomes half transparent. Like the
        // palette, it must be set before png_write_info writes the header chunks.
        png_byte alphas[4] = {0, 128, 255, 255};
        png_set_tRNS(png, info, alphas, 4, nullptr);
    }
    png_write_info(png, info);
    // Samples as stored in the file: a palette image has one per pixel, its index, although it
    // decodes to three or four channels.
    int samples = png_get_channels(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        // The 1-bit branch sets bits with |=, so bits left from the previous row would show up in
        // this one.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            if (spec.bitDepth == 16) {
                for (int s = 0; s < samples; ++s) {
                    // PNG stores 16-bit samples high byte first. The high byte holds the value the
                    // test expects, and a low byte of 0x55 is under half a step, so cutting and
                    // rounding to 8 bits agree.
                    row[(x * samples + s) * 2] = static_cast<png_byte>(y * 100 + x * 10 + s);
                    row[(x * samples + s) * 2 + 1] = 0x55;
                }
            } else if (spec.bitDepth == 8 && spec.colourType != PNG_COLOR_TYPE_PALETTE) {
                // Pixel (2, 0) gets 20, 21, 22 and pixel (0, 1) gets 100, 101, 102. In wide images
                // the cast wraps the value at 256.
                for (int s = 0; s < samples; ++s) row[x * samples + s] = static_cast<png_byte>(y * 100 + x * 10 + s);
            } else if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
                // Pixel (0, 1) gets index 1, red, and pixel (2, 0) gets index 2, green.
                row[x] = static_cast<png_byte>((x + y) % 4);
            } else {
                // 1-bit grey: a pixel is white where x + y is odd.
                if ((x + y) % 2) row[static_cast<size_t>(x / 8)] |= static_cast<png_byte>(0x80 >> (x % 8));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// A decoded picture that owns its pixels. Rows are packed without padding and counted from the
// bottom: in a 3-wide RGBA image, at(2, 1) starts at byte (1 * 3 + 2) * 4 = 20.
struct image {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char[]> pixels;
    const unsigned char* at(int x, int rowFromBottom) const
    {
        return pixels.get() + (rowFromBottom * width + x) * channels;
    }
};

// Takes over the array from loadPng on success and frees it with delete[] later. After a failure
// img still holds the pixels it had before.
bool load(const wstr& path, image& img)
{
    unsigned char* pixels = nullptr;
    if (!loadPng(path, img.width, img.height, img.channels, pixels)) return false;
    img.pixels.reset(pixels);
    return true;
}

// The sanitizer runtimes of the test builds report every allocation; a
// build without one has no hooks and skips the measurement.
extern "C" {
// A weak symbol that nothing defines has a null address, which lets the test ask at run time
// whether the hooks exist.
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*))
    __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));
}

// Gates both hooks, so the counters cover the measured call and not the rest of the test program.
std::atomic<bool> gbCounting{false};
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};

void countAllocation(const volatile void*, size_t size)
{
    if (!gbCounting.load(std::memory_order_relaxed)) return;
    // fetch_add returns the value before the addition, so the size is added once more to get the
    // current total.
    int64_t live = gLiveBytes.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t peak = gPeakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
}

// The hook receives just the pointer, so the size has to come from the sanitizer runtime.
void countRelease(const volatile void* p)
{
    if (p && gbCounting.load(std::memory_order_relaxed))
        gLiveBytes.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}

} // namespace

TEST(Png, EveryKindDecodesToRgbOrRgbaBottomUp)
{
    tempFolder folder;
    const pngSpec specs[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 3},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 4},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, 3},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 4},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, 3},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, 3},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, true, 4},
    };
    for (const pngSpec& spec : specs) {
        auto path = folder / (std::string(spec.what) + ".png");
        writePng(path, spec);
        image img;
        ASSERT_TRUE(load(widePath(path), img)) << spec.what;
        EXPECT_EQ(img.width, 3) << spec.what;
        EXPECT_EQ(img.height, 2) << spec.what;
        // Fatal on purpose: the checks below index channel 3 where alpha is expected.
        ASSERT_EQ(img.channels, spec.expectedChannels) << spec.what;

        // The first row of the block is the last row of the picture (y = 1).
        const unsigned char* topLeftOfBlock = img.at(0, 0);
        const unsigned char* lastOfBlock = img.at(2, 1); // picture pixel (2, 0)
        if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(topLeftOfBlock[0], 255) << spec.what; // index 1: red
            EXPECT_EQ(lastOfBlock[2], 0) << spec.what;      // index 2: green
            EXPECT_EQ(lastOfBlock[1], 255) << spec.what;
            if (spec.transparency) {
                EXPECT_EQ(topLeftOfBlock[3], 128) << spec.what;
            }
        } else if (spec.bitDepth == 1) {
            EXPECT_EQ(topLeftOfBlock[0], 255) << spec.what; // (0, 1) is odd: white
            EXPECT_EQ(topLeftOfBlock[2], 255) << spec.what;
            EXPECT_EQ(lastOfBlock[0], 0) << spec.what; // (2, 0) is even: black
        } else if (spec.colourType == PNG_COLOR_TYPE_GRAY || spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            EXPECT_EQ(topLeftOfBlock[0], 100) << spec.what;
            EXPECT_EQ(topLeftOfBlock[1], 100) << spec.what; // grey spread over r, g, b
            EXPECT_EQ(topLeftOfBlock[2], 100) << spec.what;
            if (spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
                // Alpha is the second sample of the pixel, so it was written as 100 + 1.
                EXPECT_EQ(topLeftOfBlock[3], 101) << spec.what;
            }
            EXPECT_EQ(lastOfBlock[0], 20) << spec.what;
        } else {
            for (int s = 0; s < img.channels; ++s) {
                EXPECT_EQ(topLeftOfBlock[s], 100 + s) << spec.what;
                EXPECT_EQ(lastOfBlock[s], 20 + s) << spec.what;
            }
        }
    }
}

TEST(Png, ImagesInsideTheArchiveLoad)
{
    tempFolder folder(true);
    writePng(folder / "models/ui/icon.png", {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 4});
    // Three bytes are shorter than the eight-byte PNG signature, so this entry can never be a
    // valid image.
    writeBytesTo(folder / "models/a_first.png", {1, 2, 3});
    rebuildDataFile();
    // With the loose files gone, the pixels can come just from the archive.
    std::filesystem::remove_all(folder / "models");
    image img;
    ASSERT_TRUE(load(wstr(u"models/ui/icon.png"), img));
    EXPECT_EQ(img.channels, 4);
    EXPECT_EQ(img.at(0, 0)[0], 100);
    // A damaged entry does not read on into what follows it.
    EXPECT_FALSE(load(wstr(u"models/a_first.png"), img));
}

TEST(Png, MissingDamagedAndOversizedImagesGiveFalse)
{
    tempFolder folder;
    image img;
    EXPECT_FALSE(load(widePath(folder / "missing.png"), img));

    auto good = folder / "good.png";
    writePng(good, {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 3});
    std::vector<unsigned char> bytes = readBytesFrom(good);
    // Half a file still starts with the PNG signature, so this failure arises later in decoding
    // than the one for text.png.
    writeBytesTo(folder / "cut.png", std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    EXPECT_FALSE(load(widePath(folder / "cut.png"), img));
    writeBytesTo(folder / "text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    EXPECT_FALSE(load(widePath(folder / "text.png"), img));

    auto wide = folder / "wide.png";
    // One row of 1-bit grey keeps the file small even at this width; the image is one pixel over
    // the side limit.
    writePng(wide, {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, 3}, MAX_IMAGE_SIDE + 1, 1);
    EXPECT_FALSE(load(widePath(wide), img));
    EXPECT_EQ(img.pixels, nullptr);
}

TEST(Png, DecodingNeedsAboutOneImageOfMemory)
{
    if (!__sanitizer_install_malloc_and_free_hooks || !__sanitizer_get_allocated_size)
        GTEST_SKIP() << "no sanitizer runtime to count allocations";
    // Static, so that repeating the test in one process does not install the hooks again.
    static bool installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease) != 0;
    ASSERT_TRUE(installed);
    tempFolder folder;
    const int width = 1024, height = 2048;
    writePng(folder / "tall.png", {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 4}, width, height);
    const int64_t imageBytes = int64_t(width) * height * 4;

    image img;
    // Reset after the image has been written, so the writer's allocations are left out.
    gLiveBytes = 0;
    gPeakBytes = 0;
    gbCounting = true;
    bool loaded = load(widePath(folder / "tall.png"), img);
    gbCounting = false;
    ASSERT_TRUE(loaded);
    // The top row of the block is picture row 0, where x = 5 was written as 50.
    EXPECT_EQ(img.at(5, height - 1)[0], 5 * 10 % 256);
    // The result itself, libpng's row buffers and zlib's window: well below
    // a second copy of the image.
    EXPECT_GE(gPeakBytes.load(), imageBytes);
    // The image takes 1024 * 2048 * 4 = 8388608 bytes, so the limit is 10485760; a second full
    // copy would need 16777216. The lower bound shows that the hooks really counted.
    EXPECT_LT(gPeakBytes.load(), imageBytes + imageBytes / 4);
}

// Texture layers decode into their own RGBA buffer: every kind of image the
// plain decode reads gives the same texels there with alpha added, and an
// image of another size leaves the buffer alone.
TEST(Png, DecodingIntoRgbaMatchesThePlainDecode)
{
    tempFolder folder;
    const pngSpec specs[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 3},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, 3},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, true, 4},
    };
    for (const pngSpec& spec : specs) {
        SCOPED_TRACE(spec.what);
        const auto path = folder / (std::string(spec.what) + ".png");
        writePng(path, spec);
        image plain;
        ASSERT_TRUE(load(widePath(path), plain));
        // Filled with 7 so that texels the decoder skips do not pass for zeros it wrote.
        std::vector<uint8_t> rgba(3 * 2 * 4, 7);
        pngShape found;
        ASSERT_EQ(loadPngRgbaInto(widePath(path), 3, 2, rgba.data(), found), pngFill::loaded);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Four bytes per texel whatever the file holds, with rows bottom up as in at().
                const uint8_t* texel = &rgba[static_cast<size_t>(y * 3 + x) * 4];
                for (int s = 0; s < 3; ++s) EXPECT_EQ(texel[s], plain.at(x, y)[s]);
                // Images without alpha must come out opaque.
                EXPECT_EQ(texel[3], plain.channels == 4 ? plain.at(x, y)[3] : 255);
            }
        }

        std::vector<uint8_t> untouched(4 * 4 * 4, 7);
        // A 3x2 file is asked to fill 4x4: the call refuses but still reports the file's real
        // shape, including its own channel count rather than 4.
        EXPECT_EQ(loadPngRgbaInto(widePath(path), 4, 4, untouched.data(), found), pngFill::otherShape);
        EXPECT_EQ(found.width, 3);
        EXPECT_EQ(found.height, 2);
        EXPECT_EQ(found.channels, spec.expectedChannels);
        // Each byte must still be 7, so nothing was written before the size was compared.
        EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 7), static_cast<long>(untouched.size()));
    }

    std::vector<uint8_t> rgba(3 * 2 * 4);
    pngShape found;
    EXPECT_EQ(loadPngRgbaInto(widePath(folder / "missing.png"), 3, 2, rgba.data(), found), pngFill::unreadable);
    // rgb.png is left in the folder by the first pass of the loop above.
    const std::vector<unsigned char> bytes = readBytesFrom(folder / "rgb.png");
    writeBytesTo(folder / "cut.png", std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    EXPECT_EQ(loadPngRgbaInto(widePath(folder / "cut.png"), 3, 2, rgba.data(), found), pngFill::unreadable);
}

#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "save/level_image_cache.h"
#include "save/level_images.h"
#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

struct mapImageSpec {
    int side = 1024;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool transparentPalette = false;
    png_byte fill = 40;
};

// A flat image of the given kind, written with libpng itself so that the
// kinds the game's own writer never makes (grey, palette, 16-bit) are there.
void writeMapImage(const fs::path& path, const mapImageSpec& spec)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, spec.side, spec.side, spec.bitDepth, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{40, 128, 0}, {90, 128, 0}};
        png_set_PLTE(png, info, palette, 2);
        if (spec.transparentPalette) {
            png_byte alphas[2] = {255, 128};
            png_set_tRNS(png, info, alphas, 2, nullptr);
        }
    }
    png_write_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info), spec.fill);
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) std::fill(row.begin(), row.end(), 0);
    for (int y = 0; y < spec.side; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

std::vector<char> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Cuts the image after its header and part of its data, as an interrupted copy leaves it.
void truncateImage(const fs::path& path)
{
    std::vector<char> bytes = readAll(path);
    bytes.resize(bytes.size() / 2);
    writeAll(path, bytes);
}

// Flips a byte inside the compressed data, so its checksum no longer matches.
void corruptImageData(const fs::path& path)
{
    std::vector<char> bytes = readAll(path);
    bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x5a);
    writeAll(path, bytes);
}

class levelImageFolder {
public:
    levelImageFolder() : m_dir(processTempPath("vadrel_level_images"))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "maps");
    }
    ~levelImageFolder() { fs::remove_all(m_dir); }

    fs::path map(const char* suffix) const { return m_dir / "maps" / (std::string("trial") + suffix); }
    str folder() const { return str((m_dir.string() + "/").c_str()); }

    void writeWholeLevel() const
    {
        for (const char* suffix : {"_heightmap.png", "_forestmap.png", "_plantsmap.png"})
            writeMapImage(map(suffix), {});
        writeMapImage(map("_heightmap_bg.png"), {128});
    }

private:
    fs::path m_dir;
};

// Every way a map image can be unfit for the ground made from it, and the
// kinds that decode to plain RGB all the same.
TEST(LevelImages, OnlyWholeImagesOfTheirExactSizeDecodingToRgbAreAccepted)
{
    struct imageCase {
        const char* what;
        const char* suffix;
        std::function<void(const fs::path&)> damage;
        const char* refusal; // null: accepted
    };
    // clang-format off
    const imageCase cases[] = {
        {"plain RGB maps", "_heightmap.png", [](const fs::path&) {}, nullptr},
        {"grey height map", "_heightmap.png", [](const fs::path& p) { writeMapImage(p, {1024, PNG_COLOR_TYPE_GRAY}); },
         nullptr},
        {"opaque palette", "_forestmap.png",
         [](const fs::path& p) { writeMapImage(p, {1024, PNG_COLOR_TYPE_PALETTE}); }, nullptr},
        {"16-bit samples", "_plantsmap.png", [](const fs::path& p) { writeMapImage(p, {1024, PNG_COLOR_TYPE_RGB, 16}); },
         nullptr},
        {"missing", "_forestmap.png", [](const fs::path& p) { fs::remove(p); }, "missing"},
        {"not an image", "_heightmap.png", [](const fs::path& p) { std::ofstream(p) << "a heightmap, honestly, nothing else"; },
         "not a PNG"},
        {"too small", "_heightmap.png", [](const fs::path& p) { writeMapImage(p, {512}); }, "found 512 x 512"},
        {"scenery of the main size", "_heightmap_bg.png", [](const fs::path& p) { writeMapImage(p, {1024}); },
         "expected 128 x 128"},
        {"RGBA", "_plantsmap.png", [](const fs::path& p) { writeMapImage(p, {1024, PNG_COLOR_TYPE_RGB_ALPHA}); },
         "alpha"},
        {"palette with transparency", "_forestmap.png",
         [](const fs::path& p) { writeMapImage(p, {1024, PNG_COLOR_TYPE_PALETTE, 8, true}); }, "4 channels"},
        {"cut short", "_heightmap.png", truncateImage, "damaged"},
        {"data that fails its checksum", "_heightmap_bg.png", corruptImageData, "damaged"},
    };
    // clang-format on
    levelImageFolder folder;
    for (const imageCase& c : cases) {
        SCOPED_TRACE(c.what);
        folder.writeWholeLevel();
        c.damage(folder.map(c.suffix));
        std::string error;
        const bool accepted = checkLevelImages(folder.folder(), "trial", error);
        if (!c.refusal) {
            EXPECT_TRUE(accepted) << error;
            continue;
        }
        EXPECT_FALSE(accepted);
        // The refusal names the file and what is wrong with it.
        EXPECT_NE(error.find(std::string("trial") + c.suffix), std::string::npos) << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
}

// The level's start makes its ground from the images the check decoded: each
// in its own place, and none kept from a level that was refused.
TEST(LevelImages, TheCheckKeepsWhatItDecodedOnlyForAUsableLevel)
{
    levelImageFolder folder;
    folder.writeWholeLevel();
    std::string error;
    checkedLevelImages images;
    ASSERT_TRUE(checkLevelImages(folder.folder(), "trial", error, &images)) << error;
    const struct {
        const levelImage& image;
        int side;
    } kept[] = {{images.m_height, 1024}, {images.m_forest, 1024}, {images.m_plants, 1024}, {images.m_background, 128}};
    for (const auto& k : kept) {
        EXPECT_NE(k.image.m_pPixels, nullptr);
        EXPECT_EQ(k.image.m_iWidth, k.side);
        EXPECT_EQ(k.image.m_iHeight, k.side);
        EXPECT_EQ(k.image.m_iChannels, 3);
    }

    truncateImage(folder.map("_plantsmap.png"));
    EXPECT_FALSE(checkLevelImages(folder.folder(), "trial", error, &images));
    for (const auto& k : kept) EXPECT_EQ(k.image.m_pPixels, nullptr);
}

// Every level start decodes its images again; one decoded before is given
// from what was kept only while the file holds the same bytes, and each
// caller gets pixels of its own.
TEST(LevelImages, AnImageDecodedBeforeFollowsItsFile)
{
    levelImageFolder folder;
    const fs::path path = folder.map("_heightmap.png");
    const str name(path.string().c_str());
    const auto firstByteOf = [&](levelImage& image) {
        EXPECT_TRUE(decodeLevelImage(name, image));
        return image.m_pPixels ? int(image.m_pPixels[0]) : -1;
    };
    writeMapImage(path, {});
    levelImage first, again;
    EXPECT_EQ(firstByteOf(first), 40);
    first.m_pPixels[0] = 7;
    EXPECT_EQ(firstByteOf(again), 40);

    // An image of the same side and kind with other pixels: not the kept one.
    writeMapImage(path, {1024, PNG_COLOR_TYPE_RGB, 8, false, 90});
    EXPECT_EQ(firstByteOf(again), 90);

    corruptImageData(path);
    levelImage damaged;
    EXPECT_FALSE(decodeLevelImage(name, damaged));
    EXPECT_EQ(damaged.m_pPixels, nullptr);
}

} // namespace

/*
 * Checks that a level's map images exist, have the required size and decode to RGB, and hands the
 * decoded pixels on if asked. checkLevelImages goes through a table of file suffixes and sides.
 * For each file, checkImage first reads just the header, which refuses a wrong file cheaply and
 * with a precise message, and checkDecodes then decodes the whole image through decodeLevelImage.
 * The first failure ends the check with its reason in `error`.
 */
#include "save/level_images.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

#include "save/level_image_cache.h"
#include "world/terrain/terrain_grid.h"

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height, bit depth, colour type.
constexpr int kHeaderBytes = 26;
// Grey, RGB and palette images decode to RGB; the others carry alpha.
constexpr int kRgbChannels = 3;
constexpr std::uint8_t kColourGrey = 0;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourPalette = 3;

// PNG stores its numbers with the highest byte first: 00 00 04 01 reads as 4 * 256 + 1 = 1025,
// whatever the byte order of the machine.
std::uint32_t bigEndian(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Judges the file by its first 26 bytes. `error` is written on failure alone.
bool checkImage(const std::string& path, std::uint32_t side, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, kHeaderBytes> header{};
    if (!in || !in.read(reinterpret_cast<char*>(header.data()), kHeaderBytes)) {
        error = path + ": missing or too short to be an image";
        return false;
    }
    // The signature fills bytes 0 to 7 and the chunk length 8 to 11, so the chunk's name starts at
    // 12. Width follows at 16, height at 20, bit depth at 24 and colour type at 25.
    const bool png = std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin()) && header[12] == 'I' &&
                     header[13] == 'H' && header[14] == 'D' && header[15] == 'R';
    if (!png) {
        error = path + ": not a PNG image";
        return false;
    }
    const std::uint32_t width = bigEndian(&header[16]);
    const std::uint32_t height = bigEndian(&header[20]);
    const std::uint8_t colour = header[25];
    if (width != side || height != side) {
        error = path + ": expected " + std::to_string(side) + " x " + std::to_string(side) + ", found " +
                std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // The PNG colour types left over are 4 and 6, grey and RGB with alpha.
    if (colour != kColourRgb && colour != kColourGrey && colour != kColourPalette) {
        error = path + ": expected RGB, found an image with alpha (colour type " + std::to_string(colour) + ")";
        return false;
    }
    return true;
}

// A well-formed header vouches for nothing behind it: the ground is made from
// every pixel, so the whole image must decode, and to exactly what the header
// promised (a palette with transparency decodes with alpha).
bool checkDecodes(const std::string& path, std::uint32_t side, std::string& error, levelImage* keep)
{
    // Decoded into a local, so `keep` is not touched unless the image passes.
    levelImage image;
    if (!decodeLevelImage(str(path.c_str()), image)) {
        error = path + ": damaged, the image data cannot be decoded";
        return false;
    }
    const int width = image.m_iWidth, height = image.m_iHeight, channels = image.m_iChannels;
    if (width != static_cast<int>(side) || height != static_cast<int>(side) || channels != kRgbChannels) {
        error = path + ": decodes to " + std::to_string(width) + " x " + std::to_string(height) + " with " +
                std::to_string(channels) + " channels, expected " + std::to_string(side) + " x " +
                std::to_string(side) + " RGB";
        return false;
    }
    if (keep) *keep = std::move(image);
    return true;
}

} // namespace

// Level "a" with "_heightmap.png" gives "maps/a_heightmap.png". The caller puts its folder
// directly in front, so a folder that isn't empty has to end in a separator.
str levelMapPath(const str& level, const char* suffix) { return str("maps/") + level + str(suffix); }

bool checkLevelImages(const str& folder, const str& level, std::string& error, checkedLevelImages* decoded)
{
    struct rule {
        const char* suffix;
        std::uint32_t side;
        // A pointer to member, so that one table row names both the file and the field its pixels
        // go to.
        levelImage checkedLevelImages::*image;
    };
    const rule rules[] = {
        {"_heightmap.png", terrain::MAP_SIDE, &checkedLevelImages::m_height},
        {"_forestmap.png", terrain::MAP_SIDE, &checkedLevelImages::m_forest},
        {"_plantsmap.png", terrain::MAP_SIDE, &checkedLevelImages::m_plants},
        {"_heightmap_bg.png", terrain::BACKGROUND_SIDE, &checkedLevelImages::m_background},
    };
    for (const rule& r : rules) {
        const str path = folder + levelMapPath(level, r.suffix);
        // With no `decoded` the images are still decoded in full as a check, and their pixels are
        // then dropped.
        levelImage* keep = decoded ? &(decoded->*r.image) : nullptr;
        if (!checkImage(path.c_str(), r.side, error) || !checkDecodes(path.c_str(), r.side, error, keep)) {
            // Images accepted before the failing one are released too, so the caller gets the
            // whole set or an empty one.
            if (decoded) *decoded = checkedLevelImages();
            return false;
        }
    }
    return true;
}

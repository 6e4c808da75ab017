/*
 * Reads a cursor file into one square RGBA picture of the wanted size, and writes pictures back
 * out in the same format. Decoding picks one directory entry, unpacks its bitmap and mask, pads it
 * to a square and scales it. The reader does no checks in its byte access, so each stage proves
 * its range with has() first. Encoding writes 32-bit images with a mask, a form the decoder
 * accepts.
 */
#include "platform/cursor_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 256;

// A little-endian view of the file's bytes. It only refers to the vector, which has to outlive it.
struct reader {
    const std::vector<uint8_t>& bytes;

    bool has(uint64_t offset, uint64_t length) const
    {
        // Subtracting from the size rather than adding to the offset keeps huge values from
        // wrapping round and passing.
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    uint32_t u8(size_t at) const { return bytes[at]; }
    uint32_t u16(size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

struct directoryEntry {
    int iSide = 0;
    int iHotX = 0;
    int iHotY = 0;
    uint32_t uSize = 0;
    uint32_t uOffset = 0;
};

// Bytes in a bitmap row, padded to a multiple of four: 33 one-bit pixels need 8 bytes, and 5
// pixels of 24 bits need 16 rather than 15.
uint64_t rowBytes(uint64_t width, uint64_t bits) { return ((width * bits + 31) / 32) * 4; }

// Unpacks one image to top-down RGBA. All sizes are checked before the first pixel is read, and
// the picture is filled only after that.
bool decodeBitmap(const reader& in, const directoryEntry& entry, cursorImage& image, std::string& error)
{
    // The minimum size also covers the fixed header fields read below.
    if (!in.has(entry.uOffset, entry.uSize) || entry.uSize < kInfoHeaderSize) {
        error = "image data lies outside the file";
        return false;
    }
    size_t at = entry.uOffset;
    if (entry.uSize >= 8 && std::memcmp(&in.bytes[at], "\x89PNG", 4) == 0) {
        error = "PNG-compressed cursor images are not supported";
        return false;
    }
    uint32_t headerSize = in.u32(at);
    auto width = static_cast<int32_t>(in.u32(at + 4));
    // The stored height counts the colour rows and the mask rows together, so it is twice the
    // picture's and must be even.
    auto doubleHeight = static_cast<int32_t>(in.u32(at + 8));
    uint32_t bits = in.u16(at + 14);
    uint32_t compression = in.u32(at + 16);
    uint32_t coloursUsed = in.u32(at + 32);
    if (headerSize < kInfoHeaderSize || headerSize > entry.uSize) {
        error = "bad bitmap header size";
        return false;
    }
    if (width < 1 || width > kMaxSide || doubleHeight < 2 || doubleHeight > 2 * kMaxSide || doubleHeight % 2) {
        error = "bad bitmap size";
        return false;
    }
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        error = "unsupported bitmap format";
        return false;
    }
    int height = doubleHeight / 2;
    // A stored count of 0 means a full palette, 16 colours at 4 bits; deeper formats have none
    // here.
    uint64_t paletteCount = bits <= 8 ? (coloursUsed ? coloursUsed : (1u << bits)) : 0;
    if (paletteCount > (1u << std::min<uint32_t>(bits, 8))) {
        error = "bad palette size";
        return false;
    }
    // Header, palette, colour rows and mask rows follow each other. The sums are 64-bit so they
    // cannot wrap: a 32 by 32 image at 32 bits takes 40 + 4096 + 128 = 4264 bytes.
    uint64_t paletteAt = at + headerSize;
    uint64_t colourAt = paletteAt + paletteCount * 4;
    uint64_t colourRow = rowBytes(static_cast<uint64_t>(width), bits);
    uint64_t maskAt = colourAt + colourRow * static_cast<uint64_t>(height);
    uint64_t maskRow = rowBytes(static_cast<uint64_t>(width), 1);
    uint64_t end = maskAt + maskRow * static_cast<uint64_t>(height);
    if (end > static_cast<uint64_t>(entry.uOffset) + entry.uSize || !in.has(at, end - at)) {
        error = "bitmap data is truncated";
        return false;
    }

    image.iWidth = width;
    image.iHeight = height;
    // A hotspot outside the picture is pulled back to its last column or row.
    image.iHotX = std::min(entry.iHotX, width - 1);
    image.iHotY = std::min(entry.iHotY, height - 1);
    image.aPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Bitmaps are stored bottom row first.
        size_t row = static_cast<size_t>(colourAt + colourRow * static_cast<uint64_t>(height - 1 - y));
        size_t mask = static_cast<size_t>(maskAt + maskRow * static_cast<uint64_t>(height - 1 - y));
        for (int x = 0; x < width; ++x) {
            uint8_t* out =
                &image.aPixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bits == 32 || bits == 24) {
                size_t p = row + static_cast<size_t>(x) * (bits / 8);
                b = in.u8(p);
                g = in.u8(p + 1);
                r = in.u8(p + 2);
                if (bits == 32) {
                    // Noted across the whole image, because one non-zero alpha is enough for the
                    // alpha channel to be used and the mask ignored.
                    a = in.u8(p + 3);
                    anyAlpha = anyAlpha || a != 0;
                }
            } else {
                size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 is the upper
                // half of byte 1 (shift 4) and pixel 3 the lower half (shift 0).
                uint32_t index = (in.u8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a short palette stays black instead of reading into the colour
                // rows.
                if (index < paletteCount) {
                    size_t p = static_cast<size_t>(paletteAt + index * 4);
                    b = in.u8(p);
                    g = in.u8(p + 1);
                    r = in.u8(p + 2);
                }
            }
            bool transparent = (in.u8(mask + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1;
            if (bits != 32 && transparent) a = 0;
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    // A 32-bit image whose alpha is all zero predates alpha cursors: its mask decides.
    if (bits == 32 && !anyAlpha) {
        // This can be decided only after all pixels were seen, so alpha gets a second pass of its
        // own.
        for (int y = 0; y < height; ++y) {
            size_t mask = static_cast<size_t>(maskAt + maskRow * static_cast<uint64_t>(height - 1 - y));
            for (int x = 0; x < width; ++x) {
                bool transparent = (in.u8(mask + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1;
                image.aPixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] =
                    transparent ? 0 : 255;
            }
        }
    }
    return true;
}

// Nearest-pixel scaling to a square, hotspot included: from 32 to 48, hotspot 10 becomes 15 and
// the last column, 47, reads column 31. Rounding down keeps each read inside the source, whose
// sides must not be zero.
cursorImage scaled(const cursorImage& source, int side)
{
    if (source.iWidth == side && source.iHeight == side) return source;
    cursorImage result;
    result.iWidth = side;
    result.iHeight = side;
    result.iHotX = source.iHotX * side / source.iWidth;
    result.iHotY = source.iHotY * side / source.iHeight;
    result.aPixels.resize(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    for (int y = 0; y < side; ++y) {
        int sy = y * source.iHeight / side;
        for (int x = 0; x < side; ++x) {
            int sx = x * source.iWidth / side;
            std::memcpy(
                &result.aPixels[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4],
                &source
                     .aPixels[(static_cast<size_t>(sy) * static_cast<size_t>(source.iWidth) + static_cast<size_t>(sx)) *
                              4],
                4);
        }
    }
    return result;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// On failure the error text is set and the caller's picture is left as it was, since the work is
// done on a local copy.
bool decodeCursorFile(const std::vector<uint8_t>& bytes, int wantedSize, cursorImage& image, std::string& error)
{
    reader in{bytes};
    if (wantedSize < 1 || wantedSize > kMaxSide) {
        error = "bad cursor size asked for";
        return false;
    }
    // The first field must be 0 and the second is the type, 2 for cursors.
    if (!in.has(0, kDirectorySize) || in.u16(0) != 0 || in.u16(2) != 2) {
        error = "not a cursor file";
        return false;
    }
    uint32_t count = in.u16(4);
    if (count == 0 || !in.has(kDirectorySize, static_cast<uint64_t>(count) * kEntrySize)) {
        error = "bad image count";
        return false;
    }
    const directoryEntry* chosen = nullptr;
    // Sized once up front, so the pointer to the chosen entry stays valid through the loop.
    std::vector<directoryEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = kDirectorySize + i * kEntrySize;
        directoryEntry& entry = entries[i];
        // A side is stored in one byte, where 0 stands for 256.
        entry.iSide = in.u8(at) ? static_cast<int>(in.u8(at)) : kMaxSide;
        entry.iHotX = static_cast<int>(in.u16(at + 4));
        entry.iHotY = static_cast<int>(in.u16(at + 6));
        entry.uSize = in.u32(at + 8);
        entry.uOffset = in.u32(at + 12);
        // An exact size wins, otherwise the largest, which loses least when scaled. From 32, 48
        // and 64, asking for 48 takes 48 and asking for 24 takes 64.
        if (!chosen || entry.iSide == wantedSize || (chosen->iSide != wantedSize && entry.iSide > chosen->iSide))
            chosen = &entry;
    }
    cursorImage decoded;
    if (!decodeBitmap(in, *chosen, decoded, error)) return false;
    int side = std::max(decoded.iWidth, decoded.iHeight);
    if (decoded.iWidth != decoded.iHeight) {
        // Square it up so scaling keeps the proportions of the picture.
        cursorImage square;
        // The picture stays in the top left corner with transparent space to its right or below,
        // so the hotspot needs no shift.
        square.iWidth = square.iHeight = side;
        square.iHotX = decoded.iHotX;
        square.iHotY = decoded.iHotY;
        square.aPixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
        for (int y = 0; y < decoded.iHeight; ++y)
            std::memcpy(&square.aPixels[static_cast<size_t>(y) * static_cast<size_t>(side) * 4],
                        &decoded.aPixels[static_cast<size_t>(y) * static_cast<size_t>(decoded.iWidth) * 4],
                        static_cast<size_t>(decoded.iWidth) * 4);
        decoded = std::move(square);
    }
    image = scaled(decoded, wantedSize);
    return true;
}

// The directory comes first and holds each image's offset, so sizes are worked out in one pass and
// pixels written in a second. The two must agree on every byte.
std::vector<uint8_t> encodeCursorFile(const std::vector<cursorImage>& images)
{
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2);
    put16(out, static_cast<uint32_t>(images.size()));
    // Image data begins right after the directory: with two 32 by 32 images the first is at 6 + 32
    // = 38 and the second at 38 + 4264 = 4302.
    uint32_t offset = static_cast<uint32_t>(kDirectorySize + kEntrySize * images.size());
    std::vector<uint32_t> sizes;
    for (const cursorImage& image : images) {
        auto w = static_cast<uint32_t>(image.iWidth);
        auto h = static_cast<uint32_t>(image.iHeight);
        uint32_t size = static_cast<uint32_t>(kInfoHeaderSize + w * h * 4 + rowBytes(w, 1) * h);
        out.push_back(static_cast<uint8_t>(w >= 256 ? 0 : w));
        out.push_back(static_cast<uint8_t>(h >= 256 ? 0 : h));
        out.push_back(0);
        out.push_back(0);
        put16(out, static_cast<uint32_t>(image.iHotX));
        put16(out, static_cast<uint32_t>(image.iHotY));
        put32(out, size);
        put32(out, offset);
        offset += size;
    }
    for (const cursorImage& image : images) {
        auto w = static_cast<uint32_t>(image.iWidth);
        auto h = static_cast<uint32_t>(image.iHeight);
        put32(out, kInfoHeaderSize);
        put32(out, w);
        // Doubled for the mask rows, as decodeBitmap() expects.
        put32(out, h * 2);
        put16(out, 1);
        put16(out, 32);
        // These 24 zero bytes complete the 40-byte header; the first four say the pixels are
        // uncompressed.
        for (int i = 0; i < 6; ++i) put32(out, 0);
        // Counts down to row 0 without the unsigned index wrapping, as rows are stored bottom
        // first. Pixels change from RGBA to BGRA.
        for (uint32_t y = h; y-- > 0;) {
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = &image.aPixels[(y * w + x) * 4];
                out.push_back(p[2]);
                out.push_back(p[1]);
                out.push_back(p[0]);
                out.push_back(p[3]);
            }
        }
        uint64_t maskRow = rowBytes(w, 1);
        // The mask marks pixels with zero alpha, leftmost in the highest bit: x = 10 sets 0x20 in
        // byte 1. It also keeps a fully transparent picture transparent, since the decoder turns
        // to the mask when all alpha is zero.
        for (uint32_t y = h; y-- > 0;) {
            std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
            for (uint32_t x = 0; x < w; ++x)
                if (image.aPixels[(y * w + x) * 4 + 3] == 0)
                    row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

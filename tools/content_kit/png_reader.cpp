/*
 * Decodes a PNG file in two stages around libpng's error jumps. The header is read first and gives
 * the size and format; pixels are read only for 8-bit RGB and RGBA, and other formats come back
 * without an image. The two helpers that call setjmp turn a libpng error into a false return,
 * after which readPng destroys the libpng structs and reports the file as damaged.
 */
#include "png_reader.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace content {

namespace {

// Lets unique_ptr close the file on every return of readPng; libpng does not close a file given to
// png_init_io.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp, so these stay free of C++ objects.
bool readHeader(png_structp png, png_infop info, std::FILE* in, png_uint_32& width, png_uint_32& height,
                int& colourType, int& bitDepth)
{
    // The jump target is valid only while the function that called setjmp is running, so each
    // helper that calls libpng must set its own.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, in);
    // readPng has already consumed the 8 signature bytes, and libpng would otherwise look for them
    // at the current position.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    colourType = png_get_color_type(png, info);
    bitDepth = png_get_bit_depth(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads the chunks after the pixels, so damage near the end of the file is reported as well.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

std::optional<DecodedPng> readPng(const std::filesystem::path& path, std::string& error)
{
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, 8, in.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = path.string() + " is not a PNG file";
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // If png exists here, info is null, so there is no info struct to destroy.
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start reading " + path.string();
        return std::nullopt;
    }
    DecodedPng result;
    png_uint_32 width = 0, height = 0;
    if (!readHeader(png, info, in.get(), width, height, result.colourType, result.bitDepth)) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path.string() + " is damaged";
        return std::nullopt;
    }
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    // A palette or 16-bit file is not an error: its size, colour type and depth are returned and
    // image stays unset.
    const bool plain =
        result.bitDepth == 8 && (result.colourType == PNG_COLOR_TYPE_RGB || result.colourType == PNG_COLOR_TYPE_RGBA);
    if (plain) {
        const int channels = result.colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
        const std::size_t stride = static_cast<std::size_t>(result.width) * channels;
        std::vector<std::uint8_t> pixels(stride * result.height);
        std::vector<png_bytep> rows(result.height);
        // The row pointers lead into one block, so libpng decodes straight into its final place.
        // An RGBA row of 100 pixels takes 400 bytes, and row 2 starts at byte 800.
        for (int y = 0; y < result.height; ++y) rows[y] = pixels.data() + y * stride;
        // Both vectors belong to this function and not to the helper, so a libpng jump does not
        // skip their destructors.
        if (!readRows(png, rows.data())) {
            png_destroy_read_struct(&png, &info, nullptr);
            error = path.string() + " is damaged";
            return std::nullopt;
        }
        // The decoded rows are laid out as an image keeps them.
        result.image = Image::ofTexels(result.width, result.height, channels, std::move(pixels));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace content

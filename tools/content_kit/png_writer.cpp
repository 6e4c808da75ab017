/*
 * Encodes an image to PNG in memory and then hands the bytes to writeGameFile. The file is
 * therefore touched only after the whole encoding has worked. During encoding libpng calls back
 * with pieces of output, which are appended to a vector; an empty vector stands for failure
 * throughout.
 */
#include "png_writer.h"

#include "output_file.h"

#include <png.h>

#include <cstdio>

namespace content {

namespace {

// libpng calls this many times per image. The io pointer is the vector that encodeRows passed to
// png_set_write_fn, so the two types must stay the same.
void appendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void noFlush(png_structp) {}

// libpng reports errors by longjmp, so this stays free of C++ objects.
bool encodeRows(png_structp png, png_infop info, std::vector<std::uint8_t>* out, int width, int height, int channels,
                png_bytepp rows)
{
    // An error in a libpng call below jumps back here and makes setjmp return nonzero. The target
    // must be set before the first such call.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendToBuffer, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    // libpng keeps only the pointers, so the rows must stay alive until png_write_png has
    // returned.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image)
{
    // Room for the unfiltered rows up front: growing a buffer of megabytes
    // step by step copies it many times over.
    std::vector<std::uint8_t> out;
    // A 256 x 256 RGB image reserves 257 * 256 * 3 + 4096 = 201472 bytes. The extra column leaves
    // room for the filter byte that PNG puts before each row.
    out.reserve(static_cast<std::size_t>(image.width() + 1) * image.height() * image.channels() + 4096);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "vadrel_content: libpng could not start an image\n");
        return {};
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    const std::size_t stride = static_cast<std::size_t>(image.width()) * image.channels();
    // libpng wants non-const row pointers; the cast relies on it only reading them, as it does
    // with the identity transform.
    for (int y = 0; y < image.height(); ++y) rows[y] = const_cast<png_bytep>(image.pixels().data() + y * stride);
    const bool encoded = encodeRows(png, info, &out, image.width(), image.height(), image.channels(), rows.data());
    // Destroyed before the result is looked at, so success and failure share one cleanup.
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        std::fprintf(stderr, "vadrel_content: libpng failed to encode a %dx%d image\n", image.width(), image.height());
        // Drops whatever was appended before the error, as writePng takes a non-empty vector for a
        // complete picture.
        return {};
    }
    return out;
}

bool writePng(const std::filesystem::path& gameDir, std::string_view relative, const Image& image)
{
    const std::vector<std::uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        std::fprintf(stderr, "vadrel_content: could not encode %.*s\n", static_cast<int>(relative.size()),
                     relative.data());
        return false;
    }
    return writeGameFile(gameDir, relative, bytes);
}

} // namespace content

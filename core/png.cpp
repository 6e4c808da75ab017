#include "core/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/file.h"

namespace {

struct pngSource
{
    FILE* stream;
    int64_t bytesLeft;
};

// Reads through the bounds of the file or archive entry, so a damaged image
// cannot read on into the next entry.
void readFromSource(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<pngSource*>(png_get_io_ptr(png));
    if (static_cast<int64_t>(length) > source->bytesLeft || std::fread(data, 1, length, source->stream) != length)
        png_error(png, "read past the end of the image");
    source->bytesLeft -= static_cast<int64_t>(length);
}

// Nothing is printed for a damaged image: callers decide what to report.
[[noreturn]] void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

struct decodedImage
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
};

// Keeps only plain data between setjmp and a longjmp out of libpng.
bool decode(pngSource& source, decodedImage& image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromSource);
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_read_png(png, info,
                 PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB,
                 nullptr);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int channels = png_get_channels(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    png_bytepp rows = png_get_rows(png, info);
    if (width == 0 || height == 0 || (channels != 3 && channels != 4) || rowBytes != width * channels || !rows) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = channels;
    image.pixels = new unsigned char[rowBytes * height];
    for (png_uint_32 i = 0; i < height; ++i)
        std::memcpy(image.pixels + (height - 1 - i) * rowBytes, rows[i], rowBytes);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool loadPng(const wstr& path, int& width, int& height, int& channels, unsigned char*& pixels)
{
    decodedImage image;
    try {
        file in(path, FILE_READ);
        if (!in.isOpen())
            return false;
        pngSource source{in.m_pFile, in.bytesLeft()};
        if (!decode(source, image))
            return false;
    } catch (int) {
        // A damaged archive directory: the image cannot be found.
        return false;
    }
    width = image.width;
    height = image.height;
    channels = image.channels;
    pixels = image.pixels;
    return true;
}

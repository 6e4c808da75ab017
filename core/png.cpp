#include "core/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/file.h"

namespace {

struct pngSource {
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
[[noreturn]] void silentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void silentWarning(png_structp, png_const_charp) {}

struct decodedImage {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
};

void dropImage(decodedImage& image)
{
    delete[] image.pixels;
    delete[] image.rows;
    image.pixels = nullptr;
    image.rows = nullptr;
}

// Where a decode writes: a buffer of its own, or the caller's RGBA texels of
// one expected size.
struct rgbaTarget {
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
};

// 3 for RGB, 4 where the image has alpha, once palette and grey are expanded.
int expandedChannels(png_structp png, png_infop info)
{
    const bool alpha =
        (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return alpha ? 4 : 3;
}

// Keeps only plain data between setjmp and a longjmp out of libpng. libpng
// decodes straight into the result through row pointers that run bottom-up,
// so the largest image costs its own size once and not twice. With a target,
// an image of its size is decoded into it as RGBA; one of another size stops
// after its header, with its shape in image and no pixels.
bool decode(pngSource& source, decodedImage& image, const rgbaTarget* target = nullptr)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        dropImage(image);
        return false;
    }
    png_set_read_fn(png, &source, readFromSource);
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    if (target) {
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        image.channels = expandedChannels(png, info);
        if (image.width != target->width || image.height != target->height) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int channels = png_get_channels(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    if (width == 0 || height == 0 || (channels != 3 && channels != 4) || rowBytes != width * channels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    unsigned char* into = target ? target->pixels : nullptr;
    if (!target) {
        image.channels = channels;
        image.pixels = new unsigned char[rowBytes * height];
        into = image.pixels;
    }
    image.rows = new png_bytep[height];
    for (png_uint_32 i = 0; i < height; ++i) image.rows[i] = into + (height - 1 - i) * rowBytes;
    png_read_image(png, image.rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] image.rows;
    image.rows = nullptr;
    return true;
}

} // namespace

bool loadPng(const wstr& path, int& width, int& height, int& channels, unsigned char*& pixels)
{
    decodedImage image;
    {
        file in(path, FILE_READ);
        if (!in.isOpen()) return false;
        pngSource source{in.m_pFile, in.bytesLeft()};
        if (!decode(source, image)) return false;
    }
    width = image.width;
    height = image.height;
    channels = image.channels;
    pixels = image.pixels;
    return true;
}

pngFill loadPngRgbaInto(const wstr& path, int width, int height, uint8_t* pixels, pngShape& found)
{
    found = pngShape{};
    decodedImage image;
    const rgbaTarget target{width, height, pixels};
    file in(path, FILE_READ);
    if (!in.isOpen()) return pngFill::unreadable;
    pngSource source{in.m_pFile, in.bytesLeft()};
    const bool loaded = decode(source, image, &target);
    found = pngShape{image.width, image.height, image.channels};
    if (loaded) return pngFill::loaded;
    return image.width > 0 && (image.width != width || image.height != height) ? pngFill::otherShape
                                                                               : pngFill::unreadable;
}

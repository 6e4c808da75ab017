#pragma once

#include "core/str.h"

#include <cstdint>

// The largest side of an image the game accepts (the largest texture it
// uploads).
constexpr int MAX_IMAGE_SIDE = 16384;

// Decodes a PNG (a plain file or an entry of "data.data") into 8-bit RGB or
// RGBA pixels, rows bottom-up as OpenGL textures expect. Palette images
// become RGB (RGBA with transparency), grey images RGB or RGBA, 16-bit
// samples 8-bit. On success the caller owns pixels and frees it with
// delete[]. A missing or damaged file gives false and hands nothing over.
bool loadPng(const wstr& path, int& width, int& height, int& channels, unsigned char*& pixels);

struct pngShape {
    int width = 0, height = 0, channels = 0;
};

enum class pngFill { loaded, unreadable, otherShape };

// Decodes a PNG of exactly width x height as 8-bit RGBA straight into pixels
// (width * height * 4 bytes, rows bottom-up), opaque where the image has no
// alpha: texture layers are filled this way without a buffer of their own
// per image. An image of another size gives otherShape with its size and
// channels (3 or 4, as loadPng would give them) in found, and pixels
// untouched; a missing or damaged file gives unreadable, and pixels may
// then hold part of the image.
pngFill loadPngRgbaInto(const wstr& path, int width, int height, uint8_t* pixels, pngShape& found);

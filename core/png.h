#pragma once

#include "core/str.h"

// The largest side of an image the game accepts (the largest texture it
// uploads).
constexpr int MAX_IMAGE_SIDE = 16384;

// Decodes a PNG (a plain file or an entry of "data.data") into 8-bit RGB or
// RGBA pixels, rows bottom-up as OpenGL textures expect. Palette images
// become RGB (RGBA with transparency), grey images RGB or RGBA, 16-bit
// samples 8-bit. On success the caller owns pixels and frees it with
// delete[]. A missing or damaged file gives false and hands nothing over.
bool loadPng(const wstr& path, int& width, int& height, int& channels, unsigned char*& pixels);

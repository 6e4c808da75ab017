#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One cursor picture: RGBA pixels, top row first, with the hot spot in pixels.
struct cursorImage {
    int iWidth = 0;
    int iHeight = 0;
    int iHotX = 0;
    int iHotY = 0;
    std::vector<uint8_t> aPixels;
};

// Reads a ".cur" file (a cursor directory of device-independent bitmaps with
// 1, 4, 8, 24 or 32 bits per pixel and their AND masks) and gives the picture
// of the wanted size: the entry of that size, else the largest one scaled to
// it. Every count, size and offset is checked against the bytes; a damaged
// file returns false with the reason in error.
bool decodeCursorFile(const std::vector<uint8_t>& bytes, int wantedSize, cursorImage& image, std::string& error);

// Writes images as a ".cur" file of 32-bit BGRA bitmaps with AND masks (a
// pixel with alpha 0 is transparent in the mask), one directory entry each.
std::vector<uint8_t> encodeCursorFile(const std::vector<cursorImage>& images);

#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/str.h"

// One decoded image, rows bottom-up as loadPng delivers them.
struct levelImage {
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iChannels = 0;
    std::unique_ptr<unsigned char[]> m_pPixels;

    // The first byte of pixel (row, column); the caller keeps both in range.
    const unsigned char* pixel(int row, int column) const
    {
        return m_pPixels.get() + (static_cast<size_t>(row) * m_iWidth + column) * m_iChannels;
    }
};

// The four images as the check decoded them: the level's start makes its
// ground from these rather than decoding each image a second time.
struct checkedLevelImages {
    levelImage m_height;
    levelImage m_forest;
    levelImage m_plants;
    levelImage m_background;
};

// Checks a level's four map images before a level start clears anything:
// each must be there and decode whole as a PNG of its exact size with three
// channels (the height, forest and plants maps 1024 x 1024, the scenery
// 128 x 128). The header is read first, so a file of the wrong size or kind
// is refused before any pixel is decoded. False with the file and what is
// wrong in `error`. `folder` is empty for the game folder, otherwise it ends
// in "/". With `decoded`, a usable level's images are kept there.
bool checkLevelImages(const str& folder, const str& level, std::string& error, checkedLevelImages* decoded = nullptr);

// The map file names of a level, relative to the game folder.
str levelMapPath(const str& level, const char* suffix);

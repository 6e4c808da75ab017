#pragma once

#include "core/str.h"

#include <cstdint>
#include <vector>

// What the save list shows of a saved game, read from the start of its file.
struct saveHeader {
    int32_t iVersion = -1; // -1: the file is no readable save
    str sLevel;
    int32_t iPopulation = 0;
    // year * 20000 + time of year
    float flGameTime = 0;
    // 512 x 512 RGBA, empty unless asked for and the version has one
    std::vector<unsigned char> aThumbnail;
};

inline constexpr int32_t kThumbnailSide = 512;
inline constexpr int32_t kThumbnailBytes = kThumbnailSide * kThumbnailSide * 4;
// Saves older than this have no thumbnail, population or game time.
inline constexpr int32_t kFirstListedVersion = 20;
// Game time units in a year, and the most years a listed save may claim:
// a header beyond them is damaged, and its time never reaches the list's
// integer conversions.
inline constexpr double kSaveYearLength = 20000.0;
inline constexpr int32_t kMaxSaveYear = 100000;

// Reads the header of the file at path; any damage gives version -1. Every
// string is bounded by the bytes left and a small limit, so a file that only
// ends in ".save" is never a reason for a large allocation.
saveHeader readSaveHeader(const wstr& path, bool withThumbnail);

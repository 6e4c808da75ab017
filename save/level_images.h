#pragma once

#include <string>

#include "core/str.h"

// Checks a level's four map images before a level start clears anything:
// each must be there and decode whole as a PNG of its exact size with three
// channels (the height, forest and plants maps 1024 x 1024, the scenery
// 128 x 128). The header is read first, so a file of the wrong size or kind
// is refused before any pixel is decoded. False with the file and what is
// wrong in `error`. `folder` is empty for the game folder, otherwise it ends
// in "/".
bool checkLevelImages(const str& folder, const str& level, std::string& error);

// The map file names of a level, relative to the game folder.
str levelMapPath(const str& level, const char* suffix);

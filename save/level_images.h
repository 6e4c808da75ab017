#pragma once

#include <string>

#include "core/str.h"

// Checks a level's four map images before a level start clears anything:
// each must be there, a PNG of its exact size and without alpha (the height,
// forest and plants maps 1024 x 1024, the scenery 128 x 128). Only the
// headers are read. False with the file and what is wrong in `error`.
// `folder` is empty for the game folder, otherwise it ends in "/".
bool checkLevelImages(const str& folder, const str& level, std::string& error);

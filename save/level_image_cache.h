#pragma once
// The map images a level starts from, decoded once per content of each file.
// Every load of a saved game starts its level again from the same images, and
// decoding them was half of the load's time.

#include "core/str.h"
#include "save/level_images.h"

// Decodes the PNG at `path` as loadPng does, into `image`. A plain file whose
// bytes are those of one decoded before in this process is copied from the
// pixels kept for it; any other is decoded, so a damaged file is refused
// whenever it is read. Entries of "data.data" are always decoded. False,
// with `image` left empty, when the file is missing or does not decode.
bool decodeLevelImage(const str& path, levelImage& image);

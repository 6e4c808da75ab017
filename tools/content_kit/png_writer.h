#pragma once
// PNG output: 8-bit RGB (colour type 2) or RGBA (colour type 6) only, because
// the game's decoder tells channels apart by those two types.

#include "image.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace content {

// Encodes the image; the same image always gives the same bytes.
// Returns an empty vector after printing a message when libpng fails.
std::vector<std::uint8_t> encodePng(const Image& image);

// Encodes and writes the image to gameDir/relative. Returns false after printing a message.
bool writePng(const std::filesystem::path& gameDir, std::string_view relative, const Image& image);

} // namespace content

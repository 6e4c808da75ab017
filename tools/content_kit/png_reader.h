#pragma once
// Reads a PNG back as the generator wrote it, for the content check and tests.

#include "image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace content {

struct DecodedPng {
    int width = 0;
    int height = 0;
    int colourType = -1; // PNG colour type as stored in the file (2 RGB, 6 RGBA)
    int bitDepth = 0;
    std::optional<Image> image; // set for 8-bit RGB and RGBA files
};

// Returns nullopt with a message in error when the file is missing or not a PNG.
std::optional<DecodedPng> readPng(const std::filesystem::path& path, std::string& error);

} // namespace content

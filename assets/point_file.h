#pragma once
// Floor and snow-block point files (".floor", ".snowblock"): an int32 count
// and that many points, three per triangle.

#include "assets/byte_stream.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

std::vector<std::uint8_t> encodePointFile(const std::vector<fileVec3>& points);
bool decodePointFile(std::span<const std::uint8_t> bytes, std::vector<fileVec3>& out, std::string& error);
bool savePointFile(const std::filesystem::path& path, const std::vector<fileVec3>& points, std::string& error);

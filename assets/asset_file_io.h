#pragma once
// Writing asset files so that a failed write never leaves a broken file behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes the bytes to a temporary name in the same folder and renames it into
// place. On failure the temporary file is removed and any previous file stays.
bool writeFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

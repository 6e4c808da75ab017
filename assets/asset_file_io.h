#pragma once
// Writing asset files so that a failed write never leaves a broken file behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes the bytes to a temporary name in the same folder and renames it into
// place. On failure the temporary file is removed and any previous file stays.
bool writeFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

#include "core/str.h"

#include <vector>

// Reads the whole file "models/" + name, from the folder or from "data.data".
// Fails with a reason naming the file when it is missing or cannot be read.
bool readModelsFolderFile(const str& name, std::vector<std::uint8_t>& out, std::string& error);

#pragma once
// Reading files of the game folder for the checks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace content_check {

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

} // namespace content_check

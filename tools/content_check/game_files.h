#pragma once
// Reading files of the game folder for the checks.

#include "check_report.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace content_check {

// Runs body inside the game folder, where the game's own readers open
// "models/..." as the game does from its folder, and goes back afterwards.
// A folder that cannot be entered is reported and body is not run.
void inGameFolder(const std::filesystem::path& gameDir, CheckReport& report, const std::function<void()>& body);

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

} // namespace content_check

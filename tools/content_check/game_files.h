#pragma once
// Reading files of the game folder for the checks.

#include "check_report.h"

#include "assets/model_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace content_check {

// Runs body inside the game folder, where the game's own readers open
// "models/..." as the game does from its folder, and goes back afterwards.
// A folder that cannot be entered is reported and body is not run.
void inGameFolder(const std::filesystem::path& gameDir, CheckReport& report, const std::function<void()>& body);

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

// Reads and decodes models/<name> of the game folder; a missing or
// undecodable file is reported and answers false.
bool readGameModel(const std::filesystem::path& gameDir, const std::string& name, modelFile& m, CheckReport& report);

} // namespace content_check

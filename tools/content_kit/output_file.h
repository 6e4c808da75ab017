#pragma once
// Every file the generator writes goes through here: it stays inside the game
// folder and appears under its final name only once it is complete.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Writes bytes to gameDir/relative through a temporary name in the same folder
// and renames it into place. Returns false after printing a message.
bool writeGameFile(const std::filesystem::path& gameDir, std::string_view relative,
                   std::span<const std::uint8_t> bytes);
bool writeGameFile(const std::filesystem::path& gameDir, std::string_view relative, std::string_view text);

// The relative names this process has written more than once, each listed
// once: every file of the game folder has one writer, and the generator stops
// when a second one would silently replace its picture or model.
std::vector<std::string> filesWrittenTwice();

// Copies an outside file (a font, a licence) into the game folder the same way.
bool copyIntoGame(const std::filesystem::path& source, const std::filesystem::path& gameDir, std::string_view relative);

// True when relative names a file below the game folder: not empty, not
// absolute, no "." or ".." component, no backslash.
bool isSafeRelativePath(std::string_view relative);

} // namespace content

/*
 * Loads files of the game folder for the checks and turns a failed model read into an entry in the
 * report. readGameModel builds its path from gameDir, while inGameFolder moves the whole process's
 * working directory, so inside body a relative gameDir would no longer lead to the same place.
 */
#include "game_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace content_check {

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void inGameFolder(const std::filesystem::path& gameDir, CheckReport& report, const std::function<void()>& body)
{
    std::error_code ec;
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(gameDir, ec);
    if (ec) {
        report.fail("cannot enter " + gameDir.string() + ": " + ec.message());
        return;
    }
    body();
    std::filesystem::current_path(previous, ec);
}

bool readGameModel(const std::filesystem::path& gameDir, const std::string& name, modelFile& m, CheckReport& report)
{
    const auto bytes = readBytes(gameDir / "models" / name);
    std::string error;
    // The test of bytes comes first, so a file that failed to open is never dereferenced.
    if (!bytes || !decodeModelFile(*bytes, name, m, error)) {
        report.fail("models/" + name + ": missing or unreadable " + error);
        return false;
    }
    return true;
}

} // namespace content_check

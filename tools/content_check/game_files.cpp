#include "game_files.h"

#include <fstream>
#include <iterator>

namespace content_check {

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace content_check

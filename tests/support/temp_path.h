#pragma once
// Temporary paths of one test process: other worktrees may run the same tests
// on this machine at the same time.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

inline std::filesystem::path processTempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// A file of this process's own folder `folder`_<pid>, which is made if
// missing: where record tests keep what they write.
inline std::string processTempFile(const std::string& folder, const std::string& name)
{
    const std::filesystem::path dir = processTempPath(folder);
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Every byte of a file; empty when it cannot be read.
// Read in one piece: test code runs unoptimised, and saves are megabytes.
inline std::vector<char> fileBytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return {};
    return bytes;
}

// Replaces the file with the first `count` bytes (all of them by default):
// how record tests cut, damage or forge a saved record.
inline void writeFileBytes(const std::string& path, const std::vector<char>& bytes,
                           size_t count = std::numeric_limits<size_t>::max())
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(std::min(count, bytes.size())));
}

#pragma once
// Temporary paths of one test process: other worktrees may run the same tests
// on this machine at the same time.

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path processTempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

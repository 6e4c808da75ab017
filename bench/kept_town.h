#pragma once
// The grown town bench_town_years keeps when VADREL_TOWN_KEEP is set, and
// bench_save_game saves and loads: a user folder beside the benchmark
// programs, so each build tree keeps its own.

#include <filesystem>
#include <string>

inline std::filesystem::path keptTownFolder()
{
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "kept_town";
}

// The saved game's name for a town of this level, in the folder's save/.
inline std::string keptTownSave(const std::string& level) { return "town_years_" + level + ".save"; }

#pragma once

#include "core/str.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The user's folder of saved games: gUserDirectory + "/save".
std::filesystem::path saveFolderPath();

struct saveFileEntry {
    wstr sName;                  // without ".save"
    std::int64_t iWriteTime = 0; // seconds since 1970
    int iListed = 0;             // place in the listing, which is in byte order of the names
};

// The regular files of the folder whose names end in ".save", newest first
// (equal times keep the byte order of their names). Entries that are no file
// or whose names are not UTF-8 are skipped with a log line. A folder that cannot be read counts as empty, with a
// log line.
std::vector<saveFileEntry> listSaveFiles();

// Whether a name typed for a save can be its file name: not empty, not "."
// or "..", no path separator or control character, proper UTF-16 and short
// enough that the name with ".save" fits a file name.
bool isPlainSaveName(const wstr& name);

#pragma once

#include "core/str.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The user's folder of saved games: gUserDirectory + "/save".
std::filesystem::path saveFolderPath();

struct saveFileEntry {
    wstr sName;  // without ".save"
    std::int64_t iWriteTime = 0;  // seconds since 1970
};

// The ".save" files of the folder, newest first (equal times keep the
// listing's order). A folder that cannot be read counts as empty, with a
// log line.
std::vector<saveFileEntry> listSaveFiles();

// True when the folder holds any entry at all; a folder that cannot be
// read holds none, with a log line.
bool saveFolderHasEntries();

// Whether a name typed for a save can be its file name: not empty, not "."
// or "..", no path separator or control character, proper UTF-16 and short
// enough that the name with ".save" fits a file name.
bool isPlainSaveName(const wstr& name);

#pragma once

#include "settings/settings.h"

#include <cstdint>
#include <span>

// The entries of "settings.data". A value carries no width of its own in the
// file: a reader knows each key's width from this table, so a key missing
// from it cannot be stepped over.
enum class settingsValue {
    flag,    // one byte, 0 or 1
    integer, // int32
    real,    // the bits of a float, as an int32
    hotkeys, // the key-binding block
    ignored, // one byte that an older game wrote; read and dropped
};

struct settingsKey {
    const char* pName;
    settingsValue eValue;
    bool settings::*pFlag = nullptr;
    int32_t settings::*pInteger = nullptr;
    float settings::*pReal = nullptr;
};

inline constexpr int32_t kSettingsFileVersion = 5;
inline constexpr const char* kSettingsFileName = "/settings.data";
// Longest key or action name a reader accepts; the longest real one has 27.
inline constexpr int32_t kSettingsMaxNameLength = 64;

// The keys the game writes, in the order it writes them.
std::span<const settingsKey> writtenSettingsKeys();

// The key whose name equals the given bytes exactly, written or only read;
// null for any other.
const settingsKey* findSettingsKey(const char* name, int32_t length);

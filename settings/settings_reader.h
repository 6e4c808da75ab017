#pragma once

#include "core/str.h"
#include "settings/hotkey.h"
#include "settings/settings.h"

enum class settingsReadResult {
    missing,      // no file: everything keeps its value
    otherVersion, // another format: ignored as a whole
    complete,     // every entry was read
    damaged,      // reading stopped at damage; what was read before it stands
};

// Reads a settings file into values and hotkeys. Keys the file lacks keep the
// values they had, bindings are matched by action name, and damage is logged
// with "WARNING: " and never thrown.
settingsReadResult readSettingsFile(const wstr& path, settings& values, chunk_array<hotkey>& hotkeys);

// The user's settings file: gUserDirectory + "/settings.data". Empty while no
// user folder is known, so nothing is ever read from or written to the root.
wstr userSettingsPath();

// Start-up read of the user's settings file into gSettings and gHotkeys.
// Returns true when the file existed, even if it was ignored or damaged.
bool readSettings();

#pragma once

#include "core/str.h"
#include "settings/hotkey.h"
#include "settings/settings.h"

#include <functional>

class file;

// Writes the whole settings file to a stream just opened for writing; throws
// the stream's int 0 when a transfer fails.
void writeSettingsEntries(file& f, const settings& values, const chunk_array<hotkey>& hotkeys);

// Writes values and hotkeys as a settings file through a temporary file in the
// same folder, renamed into place, so a failed write leaves the old file as it
// was. An existing file that is read-only is not replaced. False on failure.
bool writeSettingsFile(const wstr& path, const settings& values, const chunk_array<hotkey>& hotkeys);

// Writes gSavedSettings and gHotkeys to the user's settings file, then copies
// the options that apply at once into gSettings, whether or not the write
// worked. A failure is logged and handed to gOnSettingsSaveFailed; the caller
// never sees it.
void saveSettings();

// Shows a failed save to the player; it receives the untranslated message.
// The in-game message queue answers it while it exists.
extern std::function<void(const char* message)> gOnSettingsSaveFailed;

#pragma once

#include "launcher/launcher_model.h"

// The launcher's file layer. It keeps one record, gSettings, and one binding
// table, gHotkeys, which it never shows: the bindings and the options missing
// from the dialog are written back as they were read. Both go through the
// game's own reader and writer of "settings.data".

// Reads the user's settings file into gSettings and gHotkeys. A missing file,
// a file of another version or no user folder at all leaves the defaults;
// damage is logged to standard error and the options read before it stand.
// Whether there was a file, as the game asks before its first-start rules.
bool loadSettings();

// Writes gSettings and gHotkeys to the user's settings file through a
// temporary file that is renamed into place. False when no user folder is
// known or the file can't be written; the old file then stays whole.
bool writeSettings();

// The OK action: stores the dialog's values into gSettings and writes the file.
bool saveDialogState(const launcherDialogState& state);

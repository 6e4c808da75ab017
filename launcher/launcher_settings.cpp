/*
 * Ties the user's settings file to the two global records, which are read together and written
 * together.
 */
#include "launcher/launcher_settings.h"

#include "settings/hotkey.h"
#include "settings/settings_reader.h"
#include "settings/settings_writer.h"

bool loadSettings()
{
    const wstr path = userSettingsPath();
    // A damaged file still counts as present.
    return !path.isEmpty() && readSettingsFile(path, gSettings, gHotkeys) != settingsReadResult::missing;
}

bool writeSettings()
{
    const wstr path = userSettingsPath();
    return !path.isEmpty() && writeSettingsFile(path, gSettings, gHotkeys);
}

bool saveDialogState(const launcherDialogState& state)
{
    // gSettings keeps the new values even when the write fails.
    applyDialogState(state, gSettings);
    return writeSettings();
}

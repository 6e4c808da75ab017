#include "settings/settings_writer.h"

#include "core/file.h"
#include "core/log.h"
#include "settings/settings_keys.h"
#include "settings/settings_reader.h"

#include <bit>
#include <sys/stat.h>
#include <unistd.h>

std::function<void(const char* message)> gOnSettingsSaveFailed;

namespace {
void writeHotkeys(file& f, const chunk_array<hotkey>& hotkeys)
{
    f.writeInt(hotkeys.size());
    for (const hotkey& row : hotkeys) {
        f.writeString(row.m_sAction);
        f.writeInt(row.m_iKey);
    }
}

// The new file replaces the old one by a rename, which works even where the
// old file may not be written; a read-only settings file is refused here as a
// direct write would refuse it.
bool isReadOnly(const str& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}
} // namespace

void writeSettingsEntries(file& f, const settings& values, const chunk_array<hotkey>& hotkeys)
{
    const auto keys = writtenSettingsKeys();
    f.writeInt(kSettingsFileVersion);
    f.writeInt(static_cast<int32_t>(keys.size()));
    for (const settingsKey& key : keys) {
        f.writeString(str(key.pName));
        switch (key.eValue) {
        case settingsValue::flag: f.writeBool(values.*key.pFlag); break;
        case settingsValue::integer: f.writeInt(values.*key.pInteger); break;
        case settingsValue::real: f.writeInt(std::bit_cast<int32_t>(values.*key.pReal)); break;
        case settingsValue::hotkeys: writeHotkeys(f, hotkeys); break;
        case settingsValue::ignored: break;
        }
    }
}

bool writeSettingsFile(const wstr& path, const settings& values, const chunk_array<hotkey>& hotkeys)
{
    if (isReadOnly(nativePath(path))) return false;
    // The stream writes a temporary file beside the target and renames it
    // into place on close, only when every transfer succeeded.
    file f(path, FILE_WRITE, true);
    if (!f.isOpen()) return false;
    try {
        writeSettingsEntries(f, values, hotkeys);
    } catch (int) {
        f.close();
        return false;
    }
    return f.close();
}

void saveSettings()
{
    const wstr path = userSettingsPath();
    if (path.isEmpty() || !writeSettingsFile(path, gSavedSettings, gHotkeys)) {
        static constexpr const char* kMessage = "unable to save settings";
        logLine("ERROR: %s", kMessage);
        if (gOnSettingsSaveFailed) gOnSettingsSaveFailed(kMessage);
    }
    copyImmediateOptions(gSavedSettings, gSettings);
}

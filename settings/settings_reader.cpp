#include "settings/settings_reader.h"

#include "core/file.h"
#include "core/globals.h"
#include "core/log.h"
#include "settings/settings_keys.h"

#include <bit>
#include <cmath>

namespace {
// Thrown inside the reader when the file cannot be read further.
struct settingsDamage {
    const char* pWhat;
};

// Reads one settings file, checking what is left so that no length or count
// from the file is trusted beyond the file's own size.
class settingsReader {
public:
    settingsReader(file& f, settings& values, chunk_array<hotkey>& hotkeys)
        : m_File(f), m_Values(values), m_Hotkeys(hotkeys)
    {
    }

    settingsReadResult read()
    {
        if (readInt32() != kSettingsFileVersion) return settingsReadResult::otherVersion;
        const int32_t count = readInt32();
        for (int32_t i = 0; i < count; ++i) readEntry();
        return settingsReadResult::complete;
    }

private:
    void requireBytes(int32_t bytes)
    {
        if (bytes > m_File.bytesLeft()) throw settingsDamage{"the file ends early"};
    }

    int32_t readInt32()
    {
        requireBytes(4);
        int32_t value = 0;
        m_File.readInt(value);
        return value;
    }

    bool readFlag(const char* key)
    {
        requireBytes(1);
        uint8_t byte = 0;
        m_File.readBytes(&byte, 1);
        if (byte > 1)
            logLine("WARNING: settings.data: \"%s\" holds %u where 0 or 1 belongs; read as 1", key, unsigned(byte));
        return byte != 0;
    }

    // A key or action name; its length is checked before anything is read.
    int32_t readName(char (&name)[kSettingsMaxNameLength + 1])
    {
        const int32_t length = readInt32();
        if (length <= 0 || length > kSettingsMaxNameLength) throw settingsDamage{"a name has an impossible length"};
        requireBytes(length);
        m_File.readBytes(name, length);
        name[length] = '\0';
        return length;
    }

    void readEntry()
    {
        char name[kSettingsMaxNameLength + 1];
        const int32_t length = readName(name);
        const settingsKey* key = findSettingsKey(name, length);
        if (!key) throw settingsDamage{"it holds an unknown key"};
        switch (key->eValue) {
        case settingsValue::flag: m_Values.*key->pFlag = readFlag(key->pName); break;
        case settingsValue::integer: m_Values.*key->pInteger = readInt32(); break;
        case settingsValue::real: readReal(*key); break;
        case settingsValue::hotkeys: readHotkeys(); break;
        case settingsValue::ignored: readFlag(key->pName); break;
        }
    }

    // Sizes and scales that are not finite or not positive would break the
    // window and every layout, so they fall back to the default.
    void readReal(const settingsKey& key)
    {
        const float value = std::bit_cast<float>(readInt32());
        if (std::isfinite(value) && value > 0.0f) {
            m_Values.*key.pReal = value;
            return;
        }
        m_Values.*key.pReal = settings{}.*key.pReal;
        logLine("WARNING: settings.data: \"%s\" holds %g; the default is used", key.pName, double(value));
    }

    // Rows update existing bindings by name; a row of no known action is
    // skipped with its code, so a hostile file can never grow the table.
    void readHotkeys()
    {
        const int32_t rows = readInt32();
        for (int32_t i = 0; i < rows; ++i) {
            char action[kSettingsMaxNameLength + 1];
            const int32_t length = readName(action);
            const int32_t code = readInt32();
            if (hotkey* row = findHotkey(m_Hotkeys, action, length)) row->m_iKey = code;
        }
    }

    file& m_File;
    settings& m_Values;
    chunk_array<hotkey>& m_Hotkeys;
};
} // namespace

settingsReadResult readSettingsFile(const wstr& path, settings& values, chunk_array<hotkey>& hotkeys)
{
    file f(path, FILE_READ_LOOSE, true);
    if (!f.isOpen()) return settingsReadResult::missing;
    try {
        return settingsReader(f, values, hotkeys).read();
    } catch (const settingsDamage& damage) {
        logLine("WARNING: settings.data is damaged (%s); the remaining options keep their values", damage.pWhat);
    } catch (int) {
        logLine("WARNING: settings.data could not be read to its end; the remaining options keep their values");
    }
    return settingsReadResult::damaged;
}

wstr userSettingsPath()
{
    if (gUserDirectory.isEmpty()) return wstr();
    return gUserDirectory + wstr(kSettingsFileName);
}

bool readSettings()
{
    const wstr path = userSettingsPath();
    if (path.isEmpty()) return false;
    return readSettingsFile(path, gSettings, gHotkeys) != settingsReadResult::missing;
}

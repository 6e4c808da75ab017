/*
 * Builds the default key bindings, fills gHotkeys with them at start-up and looks up rows by
 * action name and key names by code. Each call of initDefaultHotkeys returns a fresh table, so the
 * defaults remain available after gHotkeys has changed.
 */
#include "settings/hotkey.h"

#include "text/key_name.h"

#include <cstring>

chunk_array<hotkey> initDefaultHotkeys()
{
    struct row {
        const char* action;
        int32_t key;
    };
    // The bound ties the table to kHotkeyCount: a surplus row does not compile, while a missing
    // one would leave a null action name at the end.
    static constexpr row kDefaults[kHotkeyCount] = {
        {"Move forward", 87},
        {"Move backwards", 83},
        {"Move left", 65},
        {"Move right", 68},
        {"Pause game", 32},
        {"Game speed x1", 49},
        {"Game speed x5", 50},
        {"Game speed x12", 51},
        {"Quick save", 116},
        {"Quick load", 120},
        {"Rotate building CW", 84},
        {"Rotate building CCW", 82},
        {"Rotate building 90 degrees", 70},
        {"Rotate building 180 degrees", 89},
        {"Zoom in", 90},
        {"Zoom out", 88},
        {"Tilt view up", 33},
        {"Tilt view down", 34},
        {"Step zoom in", kKeyWheelUp},
        {"Step zoom out", kKeyWheelDown},
        {"Turn view left", 69},
        {"Turn view right", 81},
        {"Rotate view modifier", 2},
        {"Pan view modifier", 1},
        {"Place multiple buildings", 16},
        {"Disable snapping", 18},
        {"Open world map", kKeyUnbound},
        {"Open economy panel", kKeyUnbound},
        {"Open population panel", kKeyUnbound},
        {"Customize group 1", 112},
        {"Customize group 2", 113},
    };
    chunk_array<hotkey> hotkeys;
    for (const row& r : kDefaults) hotkeys.push(hotkey{r.key, str(r.action)});
    return hotkeys;
}

chunk_array<hotkey> gHotkeys = initDefaultHotkeys();

hotkey* findHotkey(chunk_array<hotkey>& hotkeys, const char* action, int length)
{
    // The length is compared first, so memcmp stays within the row's name and action needs no
    // terminating null. "Zoom in" with length 7 skips "Zoom out", which has 8.
    for (hotkey& row : hotkeys)
        if (row.m_sAction.length() == length && std::memcmp(row.m_sAction.c_str(), action, length) == 0) return &row;
    return nullptr;
}

str getKeyName(const int32_t& code)
{
    const keyName* row = findKeyName(code);
    return row ? row->m_sName : str("unknown");
}

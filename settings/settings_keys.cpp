/*
 * Holds the one table that both the settings reader and the writer work from, pairing a key name
 * with its value kind and the settings member it belongs to. The writer walks the leading part in
 * order, while the reader looks names up in the whole of it.
 */
#include "settings/settings_keys.h"

#include <cstring>

namespace {
settingsKey flag(const char* name, bool settings::*field)
{
    return {name, settingsValue::flag, field, nullptr, nullptr};
}

settingsKey integer(const char* name, int32_t settings::*field)
{
    return {name, settingsValue::integer, nullptr, field, nullptr};
}

settingsKey real(const char* name, float settings::*field)
{
    return {name, settingsValue::real, nullptr, nullptr, field};
}

// The written keys first, then the ones only read.
const settingsKey kaKeys[] = {
    flag("bAnisotropic", &settings::bAnisotropic),
    flag("bMultisampling", &settings::bMultisampling),
    flag("bVSync", &settings::bVSync),
    integer("iFpsLimit", &settings::iFpsLimit),
    integer("iTextureQuality", &settings::iTextureQuality),
    integer("iShadowQuality", &settings::iShadowQuality),
    integer("iReflectionQuality", &settings::iReflectionQuality),
    integer("iAutosaveInterval", &settings::iAutosaveInterval),
    integer("iLanguage", &settings::iLanguage),
    flag("bFullscreen", &settings::bFullscreen),
    real("flResolutionCoef", &settings::flResolutionCoef),
    real("flUIScale", &settings::flUIScale),
    flag("bEdgeScrolling", &settings::bEdgeScrolling),
    flag("bBloom", &settings::bBloom),
    {"HotKeys", settingsValue::hotkeys},
    integer("iSoundVolume", &settings::iSoundVolume),
    integer("iMusicVolume", &settings::iMusicVolume),
    integer("iMusicInterval", &settings::iMusicInterval),
    flag("bBigCursor", &settings::bBigCursor),
    flag("bAlwaysShowOccupiedSpace", &settings::bAlwaysShowOccupiedSpace),
    flag("bFullscreenBorderlessWindow", &settings::bFullscreenBorderlessWindow),
    flag("bConfineCursorToWindow", &settings::bConfineCursorToWindow),
    {"bScaleSounds", settingsValue::ignored},
};
// Counts the entries before bScaleSounds. A new written key goes above that one and raises this
// number, or the span would lose its last key.
constexpr std::size_t kWrittenKeyCount = 22;
} // namespace

std::span<const settingsKey> writtenSettingsKeys() { return std::span<const settingsKey>(kaKeys, kWrittenKeyCount); }

const settingsKey* findSettingsKey(const char* name, int32_t length)
{
    // Lengths are compared first, so memcmp stays inside the table's name and a prefix does not
    // match: the 5 bytes "bVSyn" miss the 6 of "bVSync". A negative length becomes a huge size and
    // matches nothing.
    for (const settingsKey& key : kaKeys)
        if (std::strlen(key.pName) == static_cast<std::size_t>(length) && std::memcmp(key.pName, name, length) == 0)
            return &key;
    return nullptr;
}

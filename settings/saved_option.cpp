/*
 * Writes one option into gSavedSettings and then saves the file. Integer options are found through
 * a table of keys and fields; full screen and the UI scale are handled apart. gSettings is not
 * touched here.
 */
#include "settings/saved_option.h"

#include "settings/settings.h"
#include "settings/settings_writer.h"

#include <cmath>
#include <cstdint>

namespace {
// Pairs a key with a pointer to its member, so a further integer option needs only a row in the
// table.
struct integerOption {
    const char* pKey;
    int32_t settings::*pField;
};

const integerOption kaIntegerOptions[] = {
    {"iFpsLimit", &settings::iFpsLimit},
    {"iTextureQuality", &settings::iTextureQuality},
    {"iShadowQuality", &settings::iShadowQuality},
    {"iReflectionQuality", &settings::iReflectionQuality},
    {"iAutosaveInterval", &settings::iAutosaveInterval},
    {"iLanguage", &settings::iLanguage},
    {"iSoundVolume", &settings::iSoundVolume},
    {"iMusicVolume", &settings::iMusicVolume},
    {"iMusicInterval", &settings::iMusicInterval},
};

// Values beyond the int32 range cannot come from any option list or slider;
// they are clamped so the cut toward zero stays defined.
int32_t truncateTowardZero(float value)
{
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(INT32_MIN)) return INT32_MIN;
    // As a float, INT32_MAX rounds up to 2147483648, which no longer fits; hence the comparison
    // includes equality. Ordinary values lose their fraction: 2.7 gives 2 and -2.7 gives -2.
    if (value >= static_cast<float>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

void setOption(const str& key, float value, float secondValue)
{
    for (const integerOption& option : kaIntegerOptions)
        if (key == option.pKey) {
            gSavedSettings.*option.pField = truncateTowardZero(value);
            return;
        }
    if (key == "iFullscreen") {
        gSavedSettings.bFullscreen = value == 1.0f;
        gSavedSettings.flResolutionCoef = secondValue;
    } else if (key == "flUIScale")
        gSavedSettings.flUIScale = value;
}
} // namespace

void setSavedOption(const str& key, const float& value, const float& secondValue)
{
    setOption(key, value, secondValue);
    saveSettings();
}

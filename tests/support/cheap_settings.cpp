/*
 * Changes three options of a default settings object and saves it through the game's own writer.
 */
#include "tests/support/cheap_settings.h"

#include <string>

#include "core/utf.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"

bool writeCheapSettings(const std::filesystem::path& userFolder)
{
    std::error_code ignored;
    // A creation error is dropped; the caller learns of it through the writer's result.
    std::filesystem::create_directories(userFolder, ignored);
    settings cheap;
    cheap.bMultisampling = false;
    cheap.iShadowQuality = 0;
    cheap.iReflectionQuality = 0;
    const std::string path = (userFolder / "settings.data").string();
    return writeSettingsFile(utf8ToWide(path.c_str(), static_cast<int32_t>(path.size())), cheap, {});
}

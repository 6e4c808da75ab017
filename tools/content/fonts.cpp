// The game's fonts are Debian's DejaVu faces, copied (not linked) under the
// names the game opens, with their licence beside them.
#include "content_step.h"
#include "tools/content_kit/output_file.h"

#include <array>
#include <filesystem>

namespace content {
namespace {

struct FontCopy {
    const char* source;
    const char* target;
};

constexpr std::array<FontCopy, 3> kFonts{{
    {"DejaVuSans.ttf", "fonts/Arsenal-Regular.ttf"},
    {"DejaVuSerif-Bold.ttf", "fonts/Vollkorn-SemiBold.ttf"},
    {"DejaVuSans-Oblique.ttf", "fonts/Arsenal-Italic.ttf"},
}};

bool copyFonts(const std::filesystem::path& gameDir)
{
    const std::filesystem::path fontDir = VADREL_DEJAVU_DIR;
    for (const FontCopy& font : kFonts)
        if (!copyIntoGame(fontDir / font.source, gameDir, font.target)) return false;
    return copyIntoGame(VADREL_DEJAVU_LICENCE, gameDir, "fonts/DejaVu-LICENSE.txt");
}

} // namespace
} // namespace content

CONTENT_STEP(fonts, content::copyFonts);

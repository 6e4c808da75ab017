// The three fonts must open with FreeType and draw every letter the game's
// texts use: Latin, Cyrillic up to U+0457, and Ґ ґ.
#include "check_report.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

namespace content_check {
namespace {

// Opens each font through FreeType and looks up a glyph for every code point of three closed
// ranges, so the characters between the named ends are demanded as well. The search stops at the
// first gap, which gives a font at most one report. The library handle must outlive the faces, so
// each face is released inside the loop and the library after it.
bool coversGameText(FT_Face face, char32_t& missing)
{
    auto covers = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c)
            if (FT_Get_Char_Index(face, c) == 0) {
                // FreeType returns index 0 for a character the font does not map.
                missing = c;
                return false;
            }
        return true;
    };
    return covers(U' ', U'~') && covers(0x0404, 0x0457) && covers(0x0490, 0x0491);
}

void checkFonts(const std::filesystem::path& gameDir, CheckReport& report)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        report.fail("FreeType could not start");
        return;
    }
    for (const char* name : {"fonts/Arsenal-Regular.ttf", "fonts/Vollkorn-SemiBold.ttf", "fonts/Arsenal-Italic.ttf"}) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, (gameDir / name).c_str(), 0, &face) != 0) {
            report.fail(std::string(name) + ": FreeType cannot open it");
            // A failed open leaves no face to release, so this skips FT_Done_Face.
            continue;
        }
        char32_t missing = 0;
        if (!coversGameText(face, missing)) {
            // The checked ranges give at most four hex digits, such as U+0491, which fit with the
            // terminator.
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
            report.fail(std::string(name) + ": has no glyph for " + code);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

} // namespace
} // namespace content_check

CONTENT_CHECK(fonts, content_check::checkFonts);

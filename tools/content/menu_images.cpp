// The main menu's pictures: the parchment pages with the game's title in
// both languages, the plain page behind every other menu page, the menu
// buttons and the 300 x 50 page buttons, and the save list's frames.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/png_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace content {
namespace {

constexpr Colour kMenuParchment{226, 209, 172, 255};
constexpr Colour kMenuInk{74, 44, 26, 255};
constexpr Colour kMenuRim{118, 78, 44, 255};

// Parchment over the whole page with a double rim; `scale` is 1 for the
// "1080" pictures and 2 for the "4k" ones.
Image menuPage(int scale)
{
    const int width = 503 * scale;
    const int height = 715 * scale;
    Image image(width, height, 4, kMenuParchment);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float grain =
                fractalNoise(31, static_cast<float>(x) / scale, static_cast<float>(y) / scale, 64, 3, 1 << 20);
            Colour c = kMenuParchment;
            const auto shade = [&](std::uint8_t v) {
                return static_cast<std::uint8_t>(std::clamp(v + (grain - 0.5f) * 36.0f, 0.0f, 255.0f));
            };
            c.r = shade(c.r);
            c.g = shade(c.g);
            c.b = shade(c.b);
            image.set(x, y, c);
        }
    image.frameRect(0, 0, width, height, 10 * scale, kMenuRim);
    image.frameRect(16 * scale, 16 * scale, width - 16 * scale, height - 16 * scale, 2 * scale, kMenuRim);
    return image;
}

// Draws UTF-8 text centred on a line with a face of the given pixel height.
bool drawCentredText(Image& image, const char* fontPath, const std::u32string& text, int pixels, int baseline,
                     Colour ink)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath, 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    long advance = 0;
    for (char32_t c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x >> 6;
    long pen = (image.width() - advance) / 2;
    for (char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const float coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col] / 255.0f;
                image.blend(static_cast<int>(pen + glyph->bitmap_left + static_cast<long>(col)),
                            baseline - glyph->bitmap_top + static_cast<int>(row), ink, coverage);
            }
        pen += glyph->advance.x >> 6;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

// The title page: the game's name above the column of buttons, which starts
// 233 pixels down, and a small ornament under it.
bool writeTitlePage(const std::filesystem::path& gameDir, const char* name, int scale, const std::u32string& title)
{
    Image image = menuPage(scale);
    const std::string font = std::string(VADREL_DEJAVU_DIR) + "/DejaVuSerif-Bold.ttf";
    if (!drawCentredText(image, font.c_str(), title, 64 * scale, 150 * scale, kMenuInk)) {
        std::fprintf(stderr, "vadrel_content: cannot draw the menu title with %s\n", font.c_str());
        return false;
    }
    const float centre = image.width() * 0.5f;
    image.line(centre - 120.0f * scale, 180.0f * scale, centre + 120.0f * scale, 180.0f * scale, 2.0f * scale,
               kMenuRim);
    image.fillCircle(centre, 180.0f * scale, 5.0f * scale, kMenuRim);
    return writePng(gameDir, name, image);
}

// A rounded wooden plate; `light` brightens the face for hover, `sunken`
// darkens it for the pressed state.
Image woodenButton(int width, int height, float light, bool sunken)
{
    Image image(width, height, 4, Colour{0, 0, 0, 0});
    const float radius = height * 0.3f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = std::max({radius - x - 0.5f, x + 0.5f - (width - radius), 0.0f});
            const float dy = std::max({radius - y - 0.5f, y + 0.5f - (height - radius), 0.0f});
            const float outside = std::sqrt(dx * dx + dy * dy) - radius;
            if (outside > 0.5f) continue;
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            const float t = static_cast<float>(y) / static_cast<float>(height);
            const float grain = valueNoise(47, x * 0.25f, static_cast<float>(y), 8, 1 << 16);
            float tone = (sunken ? 0.75f - 0.2f * (1.0f - t) : 0.95f - 0.25f * t) * light + (grain - 0.5f) * 0.08f;
            tone = std::clamp(tone, 0.0f, 1.2f);
            const bool rim = outside > -2.5f;
            // The face lets the pattern behind it glow through a little.
            const std::uint8_t alpha = rim ? 255 : 215;
            const Colour wood{static_cast<std::uint8_t>(std::min(255.0f, 150 * tone)),
                              static_cast<std::uint8_t>(std::min(255.0f, 98 * tone)),
                              static_cast<std::uint8_t>(std::min(255.0f, 56 * tone)), alpha};
            image.blend(x, y, rim ? Colour{64, 38, 20, 255} : wood, coverage);
        }
    return image;
}

// The pattern that glows through the menu buttons under the pointer.
Image buttonPattern(int width, int height)
{
    Image image(width, height, 4, Colour{0, 0, 0, 0});
    const Colour glow{255, 214, 140, 170};
    for (int x = 6; x < width - 6; x += 12) {
        image.fillCircle(static_cast<float>(x), 4.0f, 2.5f, glow);
        image.fillCircle(static_cast<float>(x), height - 4.0f, 2.5f, glow);
    }
    return image;
}

Image saveFrame()
{
    Image image(196, 196, 4, Colour{40, 30, 22, 255});
    image.frameRect(0, 0, 196, 196, 2, kMenuRim);
    return image;
}

// A new sheet with a plus: the row that saves into a new file.
Image newSaveIcon()
{
    Image image(96, 96, 4, Colour{0, 0, 0, 0});
    image.fillRect(22, 12, 74, 84, Colour{236, 226, 200, 255});
    image.frameRect(22, 12, 74, 84, 2, kMenuRim);
    image.fillRect(44, 30, 52, 66, Colour{80, 140, 80, 255});
    image.fillRect(30, 44, 66, 52, Colour{80, 140, 80, 255});
    return image;
}

bool writeMenuImages(const std::filesystem::path& gameDir)
{
    const std::u32string english = U"VADREL";
    const std::u32string ukrainian = U"ВАДРЕЛЬ";
    return writeTitlePage(gameDir, "models/ui_menu_bg_1080_eng.png", 1, english) &&
           writeTitlePage(gameDir, "models/ui_menu_bg_4k_eng.png", 2, english) &&
           writeTitlePage(gameDir, "models/ui_menu_bg_1080_ukr.png", 1, ukrainian) &&
           writeTitlePage(gameDir, "models/ui_menu_bg_4k_ukr.png", 2, ukrainian) &&
           writePng(gameDir, "models/ui_options_bg_1080.png", menuPage(1)) &&
           writePng(gameDir, "models/ui_options_bg_4k.png", menuPage(2)) &&
           writePng(gameDir, "models/ui_button_300_50.png", woodenButton(300, 50, 1.0f, false)) &&
           writePng(gameDir, "models/ui_button_300_50_hover.png", woodenButton(300, 50, 1.15f, false)) &&
           writePng(gameDir, "models/ui_button_300_50_pressed.png", woodenButton(300, 50, 1.0f, true)) &&
           writePng(gameDir, "models/ui_button.png", woodenButton(145, 42, 1.0f, false)) &&
           writePng(gameDir, "models/ui_button_hover.png", woodenButton(145, 42, 1.15f, false)) &&
           writePng(gameDir, "models/ui_button_pressed.png", woodenButton(145, 42, 1.0f, true)) &&
           writePng(gameDir, "models/ui_button_vizerunok.png", buttonPattern(145, 42)) &&
           writePng(gameDir, "models/ui_save_bg.png", saveFrame()) &&
           writePng(gameDir, "models/ui_save.png", newSaveIcon());
}

} // namespace
} // namespace content

CONTENT_STEP(menu_images, content::writeMenuImages);

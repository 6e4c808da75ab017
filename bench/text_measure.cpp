/*
 * Times measuring and drawing mixed Latin and Cyrillic text once its glyphs are cached. Each
 * benchmark runs its operation once before the timed loop, so first-use glyph work stays out of
 * the figures. The two measuring ones load a font with a stub uploader and open no GL context; the
 * drawing one builds the real interface on an offscreen context.
 */
#include "app/glyph_cache.h"
#include "app/morvena.h"
#include "app/text_layout.h"
#include "platform/gl_functions.h"
#include "tests/support/offscreen_context.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "tests/support/test_paths.h"
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

unsigned int noTexture(const glyphCell&) { return 0; }

// Without the game's font the system's DejaVu Sans is measured instead, so figures from the two
// cases are not comparable.
std::string fontPath()
{
    std::string inGame = std::string(testGameDir()) + "/fonts/Arsenal-Regular.ttf";
    if (std::filesystem::exists(inGame)) return inGame;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// A warm small font: every character of the texts below already cached.
struct freeType {
    freeType() { FT_Init_FreeType(&library); }
    ~freeType() { FT_Done_FreeType(library); }
    FT_Library library = nullptr;
};

struct warmFont {
    warmFont()
    {
        // Set before load, so that glyphs cached from then on get texture 0 instead of a GL
        // upload.
        f.setUploader(noTexture);
        f.load(ft.library, fontPath().c_str(), 12, 12, 12, 1.0f);
    }
    freeType ft; // outlives the font's face
    font f;
};

std::u16string sentence()
{
    return u"The quick brown fox jumps over the lazy dog; Швидка бура лисиця стрибає через ледачого пса. ";
}

std::u16string lineOf(size_t characters)
{
    std::u16string line;
    while (line.size() < characters) line += sentence();
    // The loop overshoots by up to a sentence and this trims it; each character is one UTF-16
    // unit, so no pair is split.
    line.resize(characters);
    return line;
}

// About the length of a help page: a dozen paragraphs of a few hundred characters.
std::u16string helpPage()
{
    std::u16string page;
    for (int p = 0; p < 12; ++p) {
        // Twelve times 400 characters and a newline make 4,812 units.
        page += lineOf(400);
        page += u'\n';
    }
    return page;
}

void MeasureLine200(benchmark::State& state)
{
    warmFont warm;
    std::u16string line = lineOf(200);
    textWidth(line, warm.f);
    for (auto _ : state) benchmark::DoNotOptimize(textWidth(line, warm.f));
}
BENCHMARK(MeasureLine200);

void MeasureHelpPage(benchmark::State& state)
{
    warmFont warm;
    std::u16string page = helpPage();
    textBoxStyle style{400.0f, true, true, 1.0f};
    layoutTextBox(page, 0, 0, style, warm.f, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(layoutTextBox(page, 0, 0, style, warm.f, nullptr));
}
BENCHMARK(MeasureHelpPage)->Unit(benchmark::kMicrosecond);

// Drawing a 200-character line with every glyph cached, on an offscreen context.
void DrawLine200(benchmark::State& state)
{
    offscreenGLContext gl;
    if (const std::string error = gl.open(640, 64); !error.empty()) {
        state.SkipWithError(error.c_str());
    } else {
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        {
            // The inner block destroys the interface while the GL context is still open and before
            // the working folder is put back.
            morvena ui;
            ui.m_iScreenWidth = 640;
            ui.m_iScreenHeight = 64;
            ui.createInterface();
            const std::u16string units = lineOf(200);
            const wstr line = wstr::fromUnits(units.data(), static_cast<int32_t>(units.size()));
            ui.drawText(line, 0, 0, vec3(0, 0, 0), ui.m_fontSmall);
            for (auto _ : state) benchmark::DoNotOptimize(ui.drawText(line, 0, 0, vec3(0, 0, 0), ui.m_fontSmall));
            // Waits for the queued GL work after the timing has ended, so the loop's figure need
            // not include all of it.
            glFinish();
        }
        std::filesystem::current_path(previous);
    }
}
BENCHMARK(DrawLine200)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Measures the cost of one inserted character in a multi-line edit box on an interface built by
 * hand, with no GL context opened. The font is loaded first, then the box is filled and the
 * insertion is timed on its own, with caret placement and undoing kept outside the clock.
 */
#include <benchmark/benchmark.h>

#include "app/morvena.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_main_frame.h"

#include "tests/support/test_paths.h"
#include <filesystem>
#include <string>

// One typed character in a multi-line box holding 2,000 characters of prose:
// the insertion lays all lines out again.
static void BM_EditBoxTypeOneCharacter(benchmark::State& state)
{
    morvena ui;
    gpMorvena = &ui;
    // Static because the benchmark library may call this function several times, and FreeType
    // needs setting up only once.
    static FT_Library library = nullptr;
    if (!library) FT_Init_FreeType(&library);
    std::string path = std::string(testGameDir()) + "/fonts/Arsenal-Regular.ttf";
    if (!std::filesystem::exists(path)) path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The stub uploader answers 0 for every glyph, so loading the font creates no texture.
    ui.m_fontSmall.setUploader([](const glyphCell&) { return 0u; });
    if (!ui.m_fontSmall.load(library, path.c_str(), 12, 12, 12, 1.0f)) {
        state.SkipWithError("no font");
        return;
    }
    ui.m_pRoot = new uiMainFrame(vec2(0, 0), vec2(1280, 720));
    auto* box = new uiEditBox(vec2(100, 100), vec2(400, 300), true);
    ui.m_pRoot->addChild(box);

    std::u16string text;
    // The sentence is 64 units long, so the loop stops at 32 copies, 2,048 units, which the resize
    // cuts to exactly 2,000.
    const std::u16string sentence = u"The miller carries flour to the bakery before the market opens. ";
    while (text.size() < 2000) text += sentence;
    text.resize(2000);
    box->setEditText(wstr::fromUnits(text.data(), static_cast<int32_t>(text.size())));
    for (auto _ : state) {
        state.PauseTiming();
        // Caret and both selection ends return to the middle of the text, so each round inserts at
        // the same place and replaces no selection.
        box->m_iCaret = 1000;
        box->m_iSelStart = box->m_iSelEnd = 1000;
        state.ResumeTiming();
        box->onChar('x');
        state.PauseTiming();
        box->onKeyDown(8);
        state.ResumeTiming();
    }
    state.counters["lines"] = box->m_aLines.size();
    gpMorvena = nullptr;
}
BENCHMARK(BM_EditBoxTypeOneCharacter)->Unit(benchmark::kMicrosecond);

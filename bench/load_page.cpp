// Opening the load page with 100 saved games: every header read, every
// thumbnail uploaded with its mipmaps, the rows built and sorted. Goal on a
// 2-core machine: under 1 s.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "core/archive.h"
#include "core/globals.h"
#include "menus/menu_lists.h"
#include "menus/save_header.h"
#include "menus/ui_main_menu.h"
#include "platform/gl_functions.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kSaves = 100;

// The start of a save file as the game writes it: what the list reads.
std::vector<char> saveHeaderBytes(int population)
{
    // The bytes are appended field by field in the order the list reads them, so the order of the
    // calls below is the format.
    std::vector<char> bytes;
    // Copies a value's memory as it stands, in the machine's own byte order and with no padding
    // between fields.
    auto raw = [&bytes](const void* p, size_t n) {
        const char* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    };
    auto i32 = [&raw](int32_t v) { raw(&v, 4); };
    // A string is its length as a 32-bit count, then its characters with no terminator: "level02"
    // takes 4 + 7 = 11 bytes.
    auto text = [&](const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        raw(s.data(), s.size());
    };
    text("version");
    i32(SAVE_VERSION);
    text("level02");
    i32(population);
    // The thumbnail is one flat value, the population cut to a char. For populations 1 to 100 that
    // value differs from save to save.
    bytes.resize(bytes.size() + static_cast<size_t>(kThumbnailBytes), static_cast<char>(population));
    const double gameTime = 20000.0 + population;
    raw(&gameTime, 8);
    i32(2);
    return bytes;
}

// An offscreen context, the interface with its fonts, a menu, and a user
// folder of 100 saves.
class loadPage {
public:
    // On failure it returns false with the reason in error and may stop half way. The destructor
    // still runs then, so it tests each folder path before using it.
    bool build(std::string& error)
    {
        if (const std::string glError = m_gl.open(64, 64); !glError.empty()) return fail(error, glError.c_str());
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());

        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // string literal. The user folder below is set from the same array.
        char pattern[] = "/tmp/vadrel_load_page_XXXXXX";
        if (!mkdtemp(pattern)) return fail(error, "no temporary folder");
        m_folder = pattern;
        std::filesystem::create_directories(m_folder / "save");
        for (int i = 0; i < kSaves; ++i) {
            const std::vector<char> bytes = saveHeaderBytes(i + 1);
            // The stream is a temporary, closed at the end of the statement, so each file is
            // complete on disk before the list is read.
            std::ofstream(m_folder / "save" / ("town" + std::to_string(i) + ".save"), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        m_previousUser = gUserDirectory;
        gUserDirectory = wstr(pattern);

        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = m_ui.m_iRenderWidth = 1920;
        m_ui.m_iScreenHeight = m_ui.m_iRenderHeight = 1080;
        m_ui.m_flUIScale = 1.0f;
        m_ui.createInterface();
        m_world = std::make_unique<headlessMapView>();
        m_menu = new uiMainMenu(vec2(706, 183), vec2(503, 715));
        m_world->world().addChild(m_menu);
        return true;
    }

    ~loadPage()
    {
        // The world goes first, while the interface is still reachable through gpMorvena and the
        // GL context is still open; the context is closed last.
        m_world.reset();
        gpMorvena = nullptr;
        gUserDirectory = m_previousUser;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

    uiMainMenu& menu() { return *m_menu; }

private:
    static bool fail(std::string& error, const char* why)
    {
        error = why;
        return false;
    }

    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_folder;
    wstr m_previousUser;
    morvena m_ui;
    std::unique_ptr<headlessMapView> m_world;
    // Handed to the world with addChild in build() and not deleted here. Null until build() has
    // succeeded, so menu() may be called only after that.
    uiMainMenu* m_menu = nullptr;
};

void BM_OpenLoadPageWith100Saves(benchmark::State& state)
{
    loadPage page;
    std::string error;
    if (!page.build(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        fillSaveList(page.menu(), false);
        // GL may queue the uploads and return early; waiting here counts their work in the
        // iteration that asked for them.
        glFinish();
    }
    // Rows shown, so a page that read nothing cannot pass for a fast one.
    state.counters["rows"] = static_cast<double>(page.menu().m_pSaveList->m_aChildren.size());
}
BENCHMARK(BM_OpenLoadPageWith100Saves)->Unit(benchmark::kMillisecond);

} // namespace

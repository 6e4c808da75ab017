#pragma once

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"
#include "app/window_procedure.h"
#include "core/utf.h"
#include "menus/ui_main_menu.h"
#include "tests/app/ui/ui_world.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/headless_map_view.h"

#include <filesystem>
#include <memory>
#include <string>

// The main menu as the game makes it: a UI system object without a window
// (real fonts, no GL), a small real world whose init builds the menu, and the
// user folder in a fresh temporary folder. Input goes through the window
// procedure, as from the window.
class menuTest : public settingsFolderTest {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;
    // A test of another window or language sets these before SetUp.
    int m_iWindowWidth = kScreenWidth;
    int m_iWindowHeight = kScreenHeight;
    bool m_bUkrainian = false;

    void SetUp() override;
    void TearDown() override;

    // What the save folder holds before the menu is built; nothing by default.
    virtual void prepareSaveFolder() {}
    // Writes a file of the save folder with a last write time in seconds
    // after an arbitrary fixed moment.
    void writeSave(const std::string& name, int secondsAfter = 0);

    uiMapView& world() { return m_pWorld->world(); }
    uiMainMenu& menu() { return *m_pMenu; }
    std::filesystem::path saveFolder() const { return m_Folder / "save"; }
    std::filesystem::path settingsFile() const { return m_Folder / "settings.data"; }

    void moveTo(const vec2& p)
    {
        wndProc(nullptr, WM_MOUSEMOVE, 0, packWords(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    void click(uiBox& box);
    void doubleClick(uiBox& box);
    void key(int code) { wndProc(nullptr, WM_KEYDOWN, static_cast<uint64_t>(code), 0); }
    void type(const char* text);
    // The page the menu shows: "title", "new game", "load", "save",
    // "options", "key bindings", "audio", or "hidden".
    std::string page();
    // A level that runs, as far as the menu can tell.
    void pretendLevelRuns(bool paused);

    morvena m_ui;
    uiMainFrame* m_pRoot = nullptr;
    std::unique_ptr<headlessMapView> m_pWorld;
    uiMainMenu* m_pMenu = nullptr;
};

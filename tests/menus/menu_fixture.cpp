/*
 * Builds a main menu around a headless world for each test and drives it with window messages.
 * SetUp goes from folders to the UI object, then fonts, root frame, cursors and world, whose init
 * must come after the save folder is filled and the global UI pointer is set. The input helpers
 * feed the window procedure, and page() reads the outcome back from widget visibility. TearDown
 * undoes the wiring in an order that leaves no pointer to a destroyed box.
 */
#include "menu_fixture.h"

#include "app/localisation.h"
#include "app/ui/ui_button.h"
#include "core/number_text.h"
#include "text/translation_table.h"

#include <chrono>

void menuTest::SetUp()
{
    settingsFolderTest::SetUp();
    std::filesystem::create_directories(saveFolder());
    // Derived tests put their files in place here: the folder exists already, and the menu is not
    // built until init.
    prepareSaveFolder();
    gpMorvena = &m_ui;
    m_ui.m_iScreenWidth = m_iWindowWidth;
    m_ui.m_iScreenHeight = m_iWindowHeight;
    if (m_bUkrainian) {
        m_ui.m_aLanguages.push(new language(str("Ukrainian")));
        m_ui.loadLanguage("Ukrainian", gaTranslationTable);
        m_ui.selectLanguage("Ukrainian");
        setTranslateHook(&::translate);
    }
    m_ui.m_flUIScale = gSettings.flUIScale;
    loadTestFont(m_ui.m_fontSmall, 12, 12);
    loadTestFont(m_ui.m_fontBig, 17, 15);
    loadTestFont(m_ui.m_fontTitle, 28, 24);
    const vec2 window(static_cast<float>(m_iWindowWidth), static_cast<float>(m_iWindowHeight));
    m_pRoot = new uiMainFrame(vec2(0, 0), window);
    m_ui.m_pRoot = m_pRoot;
    m_ui.addCursor(str("arrow"));
    m_ui.addCursor(str("wait"));
    m_pWorld = std::make_unique<headlessMapView>();
    m_pWorld->input().m_vScreen = window;
    m_pWorld->input().m_flScale = m_ui.m_flUIScale;
    world().m_pRootBox = m_pRoot;
    world().m_fnProcessorCount = [] { return 2; };
    world().init();
    m_pRoot->addChild(&world());
    m_pMenu = dynamic_cast<uiMainMenu*>(world().m_pMainMenu);
    // A failed assertion leaves only SetUp, so TearDown still has to cope with a half-built
    // fixture.
    ASSERT_NE(m_pMenu, nullptr);
    ASSERT_EQ(gpMainMenu, m_pMenu);
    m_ui.setFocus(&world());
}

void menuTest::TearDown()
{
    // These pointers may refer to boxes that are about to be destroyed, so they are cleared first.
    m_ui.m_pHovered = nullptr;
    m_ui.m_pFocused = nullptr;
    m_ui.m_pModalDialog = nullptr;
    m_ui.m_aModalStack.clear();
    // m_pWorld owns the world, so it is detached before the root is deleted. The check covers a
    // set-up that ended before the world was made.
    if (m_pWorld) m_pRoot->removeChild(&world());
    m_pWorld.reset();
    delete m_pRoot;
    m_ui.m_pRoot = nullptr;
    setTranslateHook(nullptr);
    gpMorvena = nullptr;
    settingsFolderTest::TearDown();
}

void menuTest::writeSave(const std::string& name, int secondsAfter)
{
    const std::filesystem::path path = saveFolder() / name;
    std::ofstream(path) << "not a real save";
    // The base is read from the clock on each call. Offsets 0 and 50 therefore give files about 50
    // seconds apart, plus the time between the two calls, and the hour keeps small offsets in the
    // past.
    const auto moment = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, moment + std::chrono::seconds(secondsAfter));
}

void menuTest::click(uiBox& box)
{
    // The button messages carry 0 as their position, so this move is what aims the click at the
    // middle of the box.
    moveTo(box.m_vPosition + box.m_vSize * 0.5f);
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
}

void menuTest::doubleClick(uiBox& box)
{
    moveTo(box.m_vPosition + box.m_vSize * 0.5f);
    // Windows sends a full press and release before the double-click message; here the box gets
    // the double click alone.
    wndProc(nullptr, WM_LBUTTONDBLCLK, 0, 0);
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
}

// Sends one WM_CHAR per byte. The cast through unsigned char keeps bytes above 127 from being
// sign-extended into huge character codes.
void menuTest::type(const char* text)
{
    for (const char* c = text; *c; ++c)
        wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(static_cast<unsigned char>(*c)), 0);
}

// Tests the hidden state first, then takes one widget of each page as the sign that the page is
// open. The first match wins, and "none" means a visible menu with no known page.
std::string menuTest::page()
{
    uiMainMenu& m = menu();
    if (!m.m_bVisible) return "hidden";
    if (m.isTitlePageOpen()) return "title";
    if (m.isKeyBindingsPageOpen()) return "key bindings";
    if (m.isAudioPageOpen()) return "audio";
    if (m.m_aOptionsPage[0]->m_bVisible) return "options";
    if (m.m_aNewGamePage[0]->m_bVisible) return "new game";
    if (m.m_pLoadButton->m_bVisible) return "load";
    if (m.m_pSaveGameButton->m_bVisible) return "save";
    return "none";
}

// Sets the flags only; no level is loaded, so a test must not rely on level content.
void menuTest::pretendLevelRuns(bool paused)
{
    world().m_bLevelStarted = true;
    menu().setVisible(false);
    world().m_bPaused = paused;
}

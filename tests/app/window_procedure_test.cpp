/*
 * Tests how window messages turn into calls on boxes. Recording boxes stand in for real widgets
 * and write each call to one shared log, so a test sends messages and compares the log with the
 * expected order of calls. Pointer and wheel input starts at the hovered box, keys at the focused
 * one, and unhandled input may climb to the parents. The last tests cover the message pump's quit
 * event and the cursor confinement on a real SDL window.
 */
#include "app/morvena.h"
#include "app/ui/ui_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_modal_dialog.h"
#include "app/window_procedure.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// A box that records every input it gets; it answers "handled" only for the
// inputs it is told to.
template <class Base>
class recorderOf : public Base {
public:
    // The log is held by reference and shared by all the boxes of a test, which keeps calls to
    // different boxes in their true order. It must outlive them.
    recorderOf(std::vector<std::string>& log, std::string name, const vec2& position, const vec2& size)
        : Base(position, size), m_log(log), m_sName(std::move(name))
    {
    }

    // By default keys, wheel steps and moves are refused, so a test sees how far they climb;
    // setting a flag makes this box the end of the way.
    bool m_bHandlesKeys = false;
    bool m_bHandlesWheel = false;
    bool m_bHandlesMoves = false;
    bool m_bHandlesRightUp = true;

    // Logs the call and passes the answer through, so an override can record and reply in one
    // expression.
    bool note(const std::string& what, bool handled = true)
    {
        m_log.push_back(m_sName + "." + what);
        return handled;
    }
    bool onKeyDown(const int& key) override { return note("keyDown " + std::to_string(key), m_bHandlesKeys); }
    bool onKeyUp(const int& key) override { return note("keyUp " + std::to_string(key), m_bHandlesKeys); }
    bool onChar(const int& code) override { return note("char " + std::to_string(code), false); }
    bool onLeftDown() override { return note("leftDown"); }
    bool onLeftUp() override { return note("leftUp"); }
    bool onDoubleClick() override { return note("doubleClick"); }
    bool onRightDown() override { return note("rightDown"); }
    bool onRightUp() override { return note("rightUp", m_bHandlesRightUp); }
    bool onMiddleDown() override { return note("middleDown"); }
    bool onMiddleUp() override { return note("middleUp"); }
    bool onMouseMove(const vec2&) override { return note("move", m_bHandlesMoves); }
    bool onWheel(const float& notches) override
    {
        // Tenths of a notch are logged as a whole number, so a fraction of a notch would show: one
        // notch is 10 and half a notch would be 5.
        return note("wheel " + std::to_string(static_cast<int>(notches * 10)), m_bHandlesWheel);
    }
    void onMouseEnter() override { note("enter"); }
    void onMouseLeave() override { note("leave"); }
    void onFocusLost() override { note("focusLost"); }
    bool onLeftDragBegin(const vec2&) override { return note("leftDragBegin"); }
    bool onLeftDragMove(const vec2&, const vec2&, const vec2&) override { return note("leftDragMove"); }
    bool onLeftDragEnd(const vec2&) override { return note("leftDragEnd"); }
    bool onRightDragBegin(const vec2&) override { return note("rightDragBegin"); }
    bool onRightDragEnd(const vec2&) override { return note("rightDragEnd"); }

private:
    // A reference, so the box writes into the test's log and not into a copy.
    std::vector<std::string>& m_log;
    std::string m_sName;
};

using inputRecorder = recorderOf<uiBox>;
using rootRecorder = recorderOf<uiMainFrame>;

// The window procedure on a UI system object without a window: a root of
// 800 x 600 holding a panel with a button inside, and a second box beside it.
class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = 800;
        m_ui.m_iScreenHeight = 600;
        m_pRoot = new rootRecorder(m_log, "root", vec2(0, 0), vec2(800, 600));
        m_ui.m_pRoot = m_pRoot;
        m_pPanel = new inputRecorder(m_log, "panel", vec2(100, 100), vec2(300, 300));
        m_pButton = new inputRecorder(m_log, "button", vec2(150, 150), vec2(50, 50));
        m_pOther = new inputRecorder(m_log, "other", vec2(500, 100), vec2(100, 100));
        m_pRoot->addChild(m_pPanel);
        m_pPanel->addChild(m_pButton);
        m_pRoot->addChild(m_pOther);
    }
    void TearDown() override
    {
        // Both pointers may refer to boxes of this tree, so they are cleared before the root is
        // deleted.
        m_ui.m_pHovered = nullptr;
        m_ui.m_pFocused = nullptr;
        delete m_pRoot;
        m_ui.m_pRoot = nullptr;
        gpMorvena = nullptr;
    }

    void send(unsigned message, uint64_t wParam = 0, int64_t lParam = 0) { wndProc(nullptr, message, wParam, lParam); }
    // A mouse move carries x in the low word and y in the high word of lParam.
    void moveTo(int x, int y) { send(WM_MOUSEMOVE, 0, packWords(x, y)); }
    // The wheel's delta travels in the high word of wParam; a full notch is 120.
    void wheel(int delta) { send(WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, delta))); }
    // Returns the log and leaves it empty, so the next check sees what happened after this call
    // and nothing older. Calling it without using the result drops the calls made by the setup.
    std::vector<std::string> take()
    {
        std::vector<std::string> log;
        log.swap(m_log);
        return log;
    }

    morvena m_ui;
    std::vector<std::string> m_log;
    rootRecorder* m_pRoot = nullptr;
    inputRecorder* m_pPanel = nullptr;
    inputRecorder* m_pButton = nullptr;
    inputRecorder* m_pOther = nullptr;
};

using lines = std::vector<std::string>;

TEST_F(WindowProcedure, PressFocusesTheHoveredBoxAndReleaseGoesToItWherever)
{
    // A first click gives the other box the focus, so that the press below has a focus to take
    // away.
    moveTo(520, 120);
    send(WM_LBUTTONDOWN);
    send(WM_LBUTTONUP);
    moveTo(160, 160);
    take();

    send(WM_LBUTTONDOWN);
    // The old box hears of the loss before the new one gets the press.
    EXPECT_EQ(take(), (lines{"other.focusLost", "button.leftDown"}));
    EXPECT_EQ(m_ui.m_pFocused, m_pButton);
    // Released over the other box: the pressed one still gets it. The move
    // with the button held is a drag, which ends before the release.
    moveTo(530, 130);
    send(WM_LBUTTONUP);
    // The other box under the pointer gets no enter and no move while the button is held.
    EXPECT_EQ(take(), (lines{"button.leftDragBegin", "button.leftDragEnd", "button.leftUp"}));
    EXPECT_EQ(m_ui.m_iCaptureCount, 0);
}

TEST_F(WindowProcedure, PointerMovesBubbleButNeverReachTheRoot)
{
    moveTo(160, 160);
    EXPECT_EQ(take(), (lines{"button.enter", "button.move", "panel.move"}));
    // The panel now handles the move. The log looks the same as before, since the root is not
    // asked in either case.
    m_pPanel->m_bHandlesMoves = true;
    moveTo(161, 160);
    EXPECT_EQ(take(), (lines{"button.move", "panel.move"}));
    moveTo(700, 500); // over the root alone
    // Enter and leave concern the hovered box alone: the panel, though its area was left too, gets
    // no leave. The root is entered but gets no move.
    EXPECT_EQ(take(), (lines{"button.leave", "root.enter"}));
}

TEST_F(WindowProcedure, DoubleClicksAndTheCaptureCount)
{
    moveTo(160, 160);
    take();
    send(WM_LBUTTONDOWN);
    send(WM_LBUTTONUP);
    // A left double click is reported as such and then as an ordinary press, so the release after
    // it has its partner.
    send(WM_LBUTTONDBLCLK);
    send(WM_LBUTTONUP);
    EXPECT_EQ(take(),
              (lines{"button.leftDown", "button.leftUp", "button.doubleClick", "button.leftDown", "button.leftUp"}));

    // A right double click: one press, two releases; the second finds the
    // button no longer held and the count stays at zero.
    send(WM_RBUTTONDOWN);
    send(WM_RBUTTONUP);
    send(WM_RBUTTONDBLCLK);
    send(WM_RBUTTONUP);
    // The right double click reaches no box, and neither does the release after it.
    EXPECT_EQ(take(), (lines{"button.rightDown", "button.rightUp"}));
    EXPECT_EQ(m_ui.m_iCaptureCount, 0);
    send(WM_MBUTTONDOWN);
    // The count rises while a button is held and drops with its release, here from 1 back to 0.
    EXPECT_EQ(m_ui.m_iCaptureCount, 1);
    send(WM_MBUTTONUP);
    send(WM_MBUTTONDBLCLK);
    send(WM_MBUTTONUP);
    EXPECT_EQ(m_ui.m_iCaptureCount, 0);
    EXPECT_EQ(take(), (lines{"button.middleDown", "button.middleUp"}));
}

TEST_F(WindowProcedure, OnlyAShownDialogThatAsksGetsTheRightReleasesItsChildrenLeave)
{
    // The dialog covers 200 to 600 across, the list 250 to 350 and the row 260 to 310. At y 270
    // the x values in the table therefore hit the row (270) or the dialog alone (500).
    auto* dialog = new recorderOf<uiModalDialog>(m_log, "dialog", vec2(200, 200), vec2(400, 300));
    auto* list = new inputRecorder(m_log, "list", vec2(250, 250), vec2(100, 100));
    auto* row = new inputRecorder(m_log, "row", vec2(260, 260), vec2(50, 50));
    m_pRoot->addChild(dialog);
    dialog->addChild(list);
    list->addChild(row);
    dialog->setVisible(true);
    list->m_bHandlesRightUp = false;
    // In each case the test sets whether the dialog asks for its children's releases and whether
    // the row handles its own. The dialog should get a child's release when it asks and the row
    // has refused it.
    const struct {
        bool asks, rowHandles;
        int x;
        lines log;
    } cases[] = {
        {false, false, 270, {"row.rightDown", "row.rightUp"}},
        {true, true, 270, {"row.rightDown", "row.rightUp"}},
        // The list between them is not asked: a panel's own release stays unchanged.
        {true, false, 270, {"row.rightDown", "row.rightUp", "dialog.rightUp"}},
        // The dialog pressed itself hears its release once.
        {true, false, 500, {"dialog.rightDown", "dialog.rightUp"}},
    };
    for (const auto& c : cases) {
        dialog->m_bTakesChildRightClicks = c.asks;
        dialog->m_bHandlesRightUp = false;
        row->m_bHandlesRightUp = c.rowHandles;
        moveTo(c.x, 270);
        take();
        send(WM_RBUTTONDOWN);
        send(WM_RBUTTONUP);
        lines log = take();
        // Which box loses the focus depends on the case before, so those entries are dropped and
        // the cases stay independent.
        std::erase_if(log, [](const std::string& l) { return l.ends_with("focusLost"); });
        EXPECT_EQ(log, c.log) << c.asks << c.rowHandles << c.x;
    }
}

TEST_F(WindowProcedure, KeysBubbleFromTheFocusAndSystemKeysAreFiltered)
{
    send(WM_KEYDOWN, 'A');
    EXPECT_TRUE(take().empty()) << "no focus, no key";

    m_ui.setFocus(m_pButton);
    send(WM_KEYDOWN, 'A');
    // Unlike pointer moves, a refused key climbs all the way and reaches the root as well.
    EXPECT_EQ(take(), (lines{"button.keyDown 65", "panel.keyDown 65", "root.keyDown 65"}));
    // From here on the panel handles keys, so the root no longer appears in the log.
    m_pPanel->m_bHandlesKeys = true;
    send(WM_KEYUP, 'A');
    EXPECT_EQ(take(), (lines{"button.keyUp 65", "panel.keyUp 65"}));

    struct {
        unsigned message;
        uint64_t code;
        lines expected;
    } systemKeys[] = {
        {WM_SYSKEYDOWN, VK_MENU, {"button.keyDown 18", "panel.keyDown 18"}},
        {WM_SYSKEYUP, VK_MENU, {"button.keyUp 18", "panel.keyUp 18"}},
        {WM_SYSKEYDOWN, VK_F10, {"button.keyDown 121", "panel.keyDown 121"}},
        {WM_SYSKEYDOWN, 115, {}}, // Alt+F4 does nothing
        {WM_SYSKEYUP, 115, {}},
    };
    for (const auto& c : systemKeys) {
        send(c.message, c.code);
        EXPECT_EQ(take(), c.expected) << c.code;
    }

    // The extra mouse buttons are delivered as keys to the focused box, not to the hovered one:
    // the second button is key 6 and the first is key 5.
    send(WM_XBUTTONDOWN, static_cast<uint64_t>(packWords(0, XBUTTON2)));
    send(WM_XBUTTONUP, static_cast<uint64_t>(packWords(0, XBUTTON2)));
    send(WM_XBUTTONDOWN, static_cast<uint64_t>(packWords(0, XBUTTON1)));
    EXPECT_EQ(take(), (lines{"button.keyDown 6", "panel.keyDown 6", "button.keyUp 6", "panel.keyUp 6",
                             "button.keyDown 5", "panel.keyDown 5"}));
}

TEST_F(WindowProcedure, CharactersGoToTheFocusedBoxOnly)
{
    // With no focus this character is lost; it is not kept for the box that gets the focus next.
    send(WM_CHAR, 'x');
    m_ui.setFocus(m_pButton);
    send(WM_CHAR, 13);
    send(WM_CHAR, 0x0457);
    // The button refuses both characters and still the panel is not asked, so characters do not
    // climb. 0x0457 is 1111 in decimal, which shows that codes beyond one byte arrive whole.
    EXPECT_EQ(take(), (lines{"button.char 13", "button.char 1111"}));
}

TEST_F(WindowProcedure, WheelStepsGoToTheHoveredBoxAndUpToButNotIncludingTheRoot)
{
    moveTo(160, 160);
    take();
    wheel(120);
    wheel(-120);
    // Half a notch is delivered as 0, not as 0.5: the delta is cut down to whole notches, but the
    // call is still made.
    wheel(60);
    EXPECT_EQ(take(), (lines{"button.wheel 10", "panel.wheel 10", "button.wheel -10", "panel.wheel -10",
                             "button.wheel 0", "panel.wheel 0"}));
    m_pButton->m_bHandlesWheel = true;
    // Two notches in one message make one call with 2, logged as 20. The button handles it, so the
    // panel is left out.
    wheel(240);
    EXPECT_EQ(take(), (lines{"button.wheel 20"}));
    // Here the root itself is hovered, and it gets no wheel either.
    moveTo(700, 500);
    take();
    wheel(120);
    EXPECT_TRUE(take().empty());
}

TEST(MessagePump, QuitEndsTheLoopUnlessItIsToBeIgnoredOnce)
{
    // The event queue is all the pump needs here, so no video is started.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    morvena ui;
    gpMorvena = &ui;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // An empty queue keeps the loop going.
    EXPECT_TRUE(pumpMessages());
    // The flag swallows one quit and is reset by it, so the second quit below ends the loop. SDL
    // copies a pushed event, which is why the same object can be pushed again.
    ui.m_bIgnoreNextQuit = true;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(pumpMessages());
    EXPECT_FALSE(ui.m_bIgnoreNextQuit);
    SDL_PushEvent(&quit);
    EXPECT_FALSE(pumpMessages());

    gpMorvena = nullptr;
    SDL_Quit();
}

} // namespace

#include "settings/settings.h"

namespace {

// Gaining the focus applies the current setting each time, in both directions, instead of relying
// on what the window had before.
TEST(WindowFocus, ConfinementFollowsTheSettingWheneverTheWindowGetsTheFocus)
{
    // The driver has to be chosen before SDL_Init reads it; offscreen needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block ends the UI object's life before SDL_Quit is called.
        morvena ui;
        gpMorvena = &ui;
        ui.m_hWnd = SDL_CreateWindow("focus", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(ui.m_hWnd, nullptr) << SDL_GetError();
        // Reads the flag from SDL at every call, so the checks see the window's real state and not
        // a remembered one.
        auto confined = [&] { return (SDL_GetWindowFlags(ui.m_hWnd) & SDL_WINDOW_MOUSE_GRABBED) != 0; };

        gSettings.bConfineCursorToWindow = true;
        wndProc(ui.m_hWnd, WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(confined());
        // The setting stays on while the confinement is lifted, so the next focus message has to
        // bring it back.
        ui.confineCursor(false); // as another window taking over would
        wndProc(ui.m_hWnd, WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(confined());
        gSettings.bConfineCursorToWindow = false;
        wndProc(ui.m_hWnd, WM_SETFOCUS, 0, 0);
        EXPECT_FALSE(confined());
        gpMorvena = nullptr;
    }
    // The settings are global to the test program, so they go back to their defaults for the tests
    // that follow.
    gSettings = settings();
    SDL_Quit();
}

} // namespace

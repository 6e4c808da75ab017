/*
 * Checks the options page that lists key bindings: its rows and captions, the capture of a new
 * key, and what happens to other actions that hold the same key. The fixture clicks its way to the
 * page. A click on a row's button opens a listener box as the modal dialog, and the next message
 * sent through wndProc gives the binding or cancels. Bindings live in the global gHotkeys and
 * reach the settings file when the page is left.
 */
#include "menu_fixture.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_static.h"
#include "menus/menu_lists.h"
#include "menus/ui_hotkeys.h"
#include "platform/virtual_keys.h"
#include "settings/settings_reader.h"

#include <cstdint>

namespace {

std::string bindingsUtf8(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

class KeyBindingsPage : public menuTest {
protected:
    void SetUp() override
    {
        menuTest::SetUp();
        // The order matters: the options page has to be open before its first button can lead to
        // the key bindings.
        click(*menu().m_aTitlePage[4]);
        click(*menu().m_aOptionsPage[0]);
        ASSERT_TRUE(menu().isKeyBindingsPageOpen());
    }
    uiHotkeyItem& row(int index) { return *dynamic_cast<uiHotkeyItem*>(menu().m_pHotkeysList->m_aChildren[index]); }
    int rowCount()
    {
        int count = 0;
        // Children of another type don't count. The count doubles as the index limit in rowOf,
        // which relies on the rows being the first children of the list.
        for (uiBox* child : menu().m_pHotkeysList->m_aChildren) count += dynamic_cast<uiHotkeyItem*>(child) ? 1 : 0;
        return count;
    }
    // The row whose label shows the action.
    int rowOf(const char* action)
    {
        for (int i = 0; i < rowCount(); ++i)
            if (bindingsUtf8(row(i).m_aChildren[0]->m_sText) == action) return i;
        return -1;
    }
    // The action must have a row on the page: for a missing one rowOf gives -1, which is no valid
    // index. The row's first child is the label and the second the button.
    uiButton& keyButton(const char* action) { return *dynamic_cast<uiButton*>(row(rowOf(action)).m_aChildren[1]); }
    int32_t binding(const char* action)
    {
        // This looks in the table and not in the list, so it also finds actions that have no row.
        return findHotkey(gHotkeys, action, static_cast<int>(strlen(action)))->m_iKey;
    }
    void send(uint32_t message, uint64_t wParam) { wndProc(nullptr, message, wParam, 0); }
};

TEST_F(KeyBindingsPage, ShowsThirtyRowsInTableOrderWithKeyCaptions)
{
    ASSERT_EQ(rowCount(), 30);
    EXPECT_EQ(rowOf("Move forward"), 0);
    EXPECT_EQ(rowOf("Rotate building 180 degrees"), -1);
    EXPECT_EQ(rowOf("Zoom in"), 13) << "the hidden row leaves no gap";
    EXPECT_EQ(bindingsUtf8(keyButton("Pause game").m_sText), "Space");
    EXPECT_EQ(bindingsUtf8(keyButton("Open world map").m_sText), "unknown");
    EXPECT_EQ(bindingsUtf8(keyButton("Step zoom in").m_sText), "Wheel Up");
    const float step = keyButton("Move backwards").m_vPosition.y - keyButton("Move forward").m_vPosition.y;
    EXPECT_FLOAT_EQ(step, m_ui.scaled(26));
}

TEST_F(KeyBindingsPage, CapturedInputsGiveTheBindingOrCancel)
{
    struct capture {
        const char* what;
        uint32_t message;
        uint64_t wParam;
        int32_t code; // 0: the old binding stays
        const char* caption;
    };
    const capture captures[] = {
        {"a named key", WM_KEYDOWN, 75, 75, "K"},
        {"Escape", WM_KEYDOWN, 27, 0, "W"},
        {"a key without a name", WM_KEYDOWN, 255, 0, "W"},
        {"left button", WM_LBUTTONDOWN, 0, 1, "LMB"},
        {"right button", WM_RBUTTONDOWN, 0, 2, "RMB"},
        {"middle button", WM_MBUTTONDOWN, 0, 4, "MMB"},
        {"wheel up", WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, WHEEL_DELTA)), -1000, "Wheel Up"},
        {"wheel down", WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, -WHEEL_DELTA)), -2000, "Wheel Down"},
        {"first extra button", WM_XBUTTONDOWN, static_cast<uint64_t>(packWords(0, 1)), 5, "XMB 1"},
        {"second extra button", WM_XBUTTONDOWN, static_cast<uint64_t>(packWords(0, 2)), 6, "XMB 2"},
    };
    for (const capture& c : captures) {
        SCOPED_TRACE(c.what);
        // The capture before this one changed both the table and the captions, so both are
        // rebuilt. Filling the list makes new rows, which is why the button is looked up again
        // each time.
        gHotkeys = initDefaultHotkeys();
        fillHotkeysList(*menu().m_pHotkeysList);
        click(keyButton("Move forward"));
        ASSERT_NE(dynamic_cast<uiListenerBox*>(m_ui.m_pModalDialog), nullptr);
        EXPECT_EQ(bindingsUtf8(keyButton("Move forward").m_sText), "Press a key to set");
        // Wheel and extra-button messages bind at once. For the other three buttons the release
        // message is the number after the press: WM_LBUTTONDOWN is 0x0201 and WM_LBUTTONUP 0x0202.
        send(c.message, c.wParam);
        // A button binds on its release.
        if (c.message == WM_LBUTTONDOWN || c.message == WM_RBUTTONDOWN || c.message == WM_MBUTTONDOWN)
            send(c.message + 1, 0);
        ASSERT_EQ(dynamic_cast<uiListenerBox*>(m_ui.m_pModalDialog), nullptr) << "the box closes itself";
        // 87 is the key code of W, the default for this action, which has to survive a cancelled
        // capture.
        EXPECT_EQ(binding("Move forward"), c.code ? c.code : 87);
        EXPECT_EQ(bindingsUtf8(keyButton("Move forward").m_sText), c.caption);
    }
}

TEST_F(KeyBindingsPage, ATakenKeyIsUnboundEverywhereAndReachesTheFileOnLeaving)
{
    click(keyButton("Quick save"));
    // 32 is the space bar, which "Pause game" holds by default. The new action gets the key and
    // the old one drops to 0, shown as "unknown".
    send(WM_KEYDOWN, 32);
    EXPECT_EQ(binding("Quick save"), 32);
    EXPECT_EQ(binding("Pause game"), 0);
    EXPECT_EQ(bindingsUtf8(keyButton("Pause game").m_sText), "unknown");

    click(keyButton("Zoom in"));
    send(WM_KEYDOWN, 89);
    EXPECT_EQ(binding("Rotate building 180 degrees"), 0) << "the hidden row loses its key too";

    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "written only when the page is left";
    key(VK_ESCAPE);
    EXPECT_EQ(page(), "options");
    settings values;
    // The table starts from the defaults, where "Pause game" has a key, so the 0 found below must
    // have come from the file.
    chunk_array<hotkey> stored = initDefaultHotkeys();
    ASSERT_EQ(readSettingsFile(userSettingsPath(), values, stored), settingsReadResult::complete);
    EXPECT_EQ(findHotkey(stored, "Quick save", 10)->m_iKey, 32);
    EXPECT_EQ(findHotkey(stored, "Pause game", 10)->m_iKey, 0);
}

TEST_F(KeyBindingsPage, EscapeKeepsTheOldKeyButTakesItFromAnotherAction)
{
    // Two actions are put on W by hand, a state that a capture would have cleared up. Escape
    // applies the old key again, and with it the search for other holders, so "Move left" loses
    // its key.
    findHotkey(gHotkeys, "Move left", 9)->m_iKey = 87;
    click(keyButton("Move forward"));
    send(WM_KEYDOWN, 27);
    EXPECT_EQ(binding("Move forward"), 87);
    EXPECT_EQ(binding("Move left"), 0);
}

} // namespace

/*
 * Feeds hand-made SDL events to the translator and checks the Windows-style messages that come
 * out. The fixture's translate returns just the messages of one event, while the translator and
 * its key state live on through the test, so earlier presses and focus changes affect later
 * checks. Positions and wheel steps are read back by unpacking the low and high words of the
 * message parameters. One event may give several messages, as Enter and text input do.
 */
#include "platform/event_translator.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the scancode and modifiers are filled in, so these tests exercise translation by physical
// key and not by the layout's key symbol.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, Uint8 clicks, int x = 10, int y = 20)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event wheelEvent(float steps, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = steps;
    // The whole-step field truncates, so half a step leaves 0 here and only preciseY carries the
    // movement.
    event.wheel.y = static_cast<Sint32>(steps);
    event.wheel.direction = direction;
    return event;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

class EventTranslation : public ::testing::Test {
protected:
    // Starts from an empty vector on each call, so the sizes checked by the tests count the
    // messages of this event alone.
    std::vector<windowMessage> translate(const SDL_Event& event)
    {
        std::vector<windowMessage> out;
        m_translator.translate(event, out);
        return out;
    }

    // Must stay declared before the translator, which is constructed from it; members are
    // initialised in declaration order. Tests read it directly to see what the translator
    // recorded.
    keyState m_keys;
    eventTranslator m_translator{m_keys};
};

TEST_F(EventTranslation, KeysBecomeSystemKeysOnlyForAltF10AndAltCombinations)
{
    // Alt and F10 give system messages even with no modifier set, while F4 does so only with Alt.
    // AltGr is reported as right Alt with left Ctrl, and it must remain an ordinary key because
    // many layouts use it to type characters.
    struct {
        SDL_Scancode scancode;
        Uint16 modifiers;
        unsigned down, up;
        int code;
    } cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, WM_KEYDOWN, WM_KEYUP, 'A'},
        {SDL_SCANCODE_LALT, KMOD_NONE, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_MENU},
        {SDL_SCANCODE_F10, KMOD_NONE, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F10},
        {SDL_SCANCODE_F4, KMOD_LALT, WM_SYSKEYDOWN, WM_SYSKEYUP, 115},
        {SDL_SCANCODE_F4, KMOD_NONE, WM_KEYDOWN, WM_KEYUP, 115},
        {SDL_SCANCODE_Q, KMOD_RALT | KMOD_LCTRL, WM_KEYDOWN, WM_KEYUP, 'Q'}, // AltGr
    };
    for (const auto& c : cases) {
        auto down = translate(keyEvent(SDL_KEYDOWN, c.scancode, c.modifiers));
        ASSERT_EQ(down.size(), 1u) << c.code;
        EXPECT_EQ(down[0].iMessage, c.down) << c.code;
        EXPECT_EQ(down[0].wParam, static_cast<uint64_t>(c.code));
        auto up = translate(keyEvent(SDL_KEYUP, c.scancode, c.modifiers));
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].iMessage, c.up) << c.code;
    }
}

TEST_F(EventTranslation, EnterAddsCharacter13AndTextBecomesUtf16Units)
{
    // SDL sends no text event for Enter, so the translator itself has to add the character message
    // after the key message. With Alt held, Enter gives the key message alone.
    auto enter = translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    ASSERT_EQ(enter.size(), 2u);
    EXPECT_EQ(enter[0].iMessage, static_cast<unsigned>(WM_KEYDOWN));
    EXPECT_EQ(enter[1].iMessage, static_cast<unsigned>(WM_CHAR));
    EXPECT_EQ(enter[1].wParam, 13u);
    EXPECT_EQ(translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT)).size(), 1u);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "a\xD1\x97\xF0\x9F\x98\x80"); // a, ї, an emoji
    auto chars = translate(text);
    std::vector<uint64_t> units;
    for (const windowMessage& m : chars) {
        EXPECT_EQ(m.iMessage, static_cast<unsigned>(WM_CHAR));
        units.push_back(m.wParam);
    }
    // The two bytes D1 97 decode to U+0457, one unit. The emoji U+1F600 lies above U+FFFF and
    // needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give D83D and lower
    // ten DE00.
    EXPECT_EQ(units, (std::vector<uint64_t>{u'a', 0x0457, 0xD83D, 0xDE00}));
}

TEST_F(EventTranslation, BrokenTextArrivesAsReplacementCharacters)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // C3 opens a two-byte sequence that x doesn't continue, so x must survive as itself. ED A0 80
    // would encode a lone surrogate, which UTF-8 forbids.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3x\xED\xA0\x80");
    std::vector<uint64_t> units;
    for (const windowMessage& m : translate(text)) units.push_back(m.wParam);
    // How many replacements the second bad sequence yields is left open; at least one is required,
    // and nothing else may follow the x.
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0], 0xFFFDu);
    EXPECT_EQ(units[1], static_cast<uint64_t>(u'x'));
    for (size_t i = 2; i < units.size(); ++i) EXPECT_EQ(units[i], 0xFFFDu);
}

TEST_F(EventTranslation, WheelStepsArriveInUnitsOf120)
{
    // Half a step gives 60, so fine scrolling isn't lost, and a flipped direction reverses the
    // sign. A thousand steps would be 120000, which doesn't fit the signed 16-bit high word, so
    // the delta is held at 32767 rather than wrapping.
    struct {
        float steps;
        Uint32 direction;
        int delta;
    } cases[] = {{1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
                 {-1.0f, SDL_MOUSEWHEEL_NORMAL, -120},
                 {0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
                 {1.0f, SDL_MOUSEWHEEL_FLIPPED, -120},
                 {1000.0f, SDL_MOUSEWHEEL_NORMAL, 32767}};
    for (const auto& c : cases) {
        auto out = translate(wheelEvent(c.steps, c.direction));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].iMessage, static_cast<unsigned>(WM_MOUSEWHEEL));
        EXPECT_EQ(highWord(static_cast<int64_t>(out[0].wParam)), c.delta) << c.steps;
    }
}

TEST_F(EventTranslation, ButtonsClicksAndExtraButtons)
{
    // Only a press with a click count of 2 becomes a double click: the third press is a plain one
    // again, and a release ignores the count. The extra buttons share one message and are told
    // apart by 1 or 2 in the high word of wParam.
    struct {
        Uint32 type;
        Uint8 button;
        Uint8 clicks;
        unsigned message;
        int xButton;
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN, 0},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, WM_LBUTTONUP, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, WM_RBUTTONDBLCLK, 0},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, WM_RBUTTONUP, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONDOWN, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, WM_MBUTTONDBLCLK, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, WM_XBUTTONDOWN, 1},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, 1, WM_XBUTTONUP, 2},
    };
    for (const auto& c : cases) {
        // The negative y checks that the packed position keeps its sign, as happens when the
        // pointer is above the window's client area.
        auto out = translate(buttonEvent(c.type, c.button, c.clicks, 300, -5));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].iMessage, c.message) << int(c.button) << " clicks " << int(c.clicks);
        EXPECT_EQ(lowWord(out[0].lParam), 300);
        EXPECT_EQ(highWord(out[0].lParam), -5);
        if (c.xButton) {
            EXPECT_EQ(highWord(static_cast<int64_t>(out[0].wParam)), c.xButton);
        }
    }
}

TEST_F(EventTranslation, HeldKeysCountOnlyWhileFocused)
{
    translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    translate(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1));
    EXPECT_TRUE(m_keys.isHeld('W'));
    EXPECT_TRUE(m_keys.isHeld(VK_RBUTTON));

    // Losing focus has to drop held keys, because their releases may go to another window and
    // would leave them stuck down.
    auto lost = translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].iMessage, static_cast<unsigned>(WM_KILLFOCUS));
    EXPECT_FALSE(m_keys.isHeld('W'));
    // A key pressed while another window has the focus is not recorded.
    translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_S));
    auto gained = translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained[0].iMessage, static_cast<unsigned>(WM_SETFOCUS));
    EXPECT_FALSE(m_keys.isHeld('S'));
    // Regaining focus doesn't restore W; it counts as held again only after a new press.
    EXPECT_FALSE(m_keys.isHeld('W'));

    translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    EXPECT_TRUE(m_keys.isHeld('D'));
    translate(keyEvent(SDL_KEYUP, SDL_SCANCODE_D));
    EXPECT_FALSE(m_keys.isHeld('D'));
}

TEST_F(EventTranslation, QuitAndMovesCarryTheirData)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto out = translate(quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].iMessage, static_cast<unsigned>(WM_QUIT));

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 1919;
    move.motion.y = 1079;
    out = translate(move);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].iMessage, static_cast<unsigned>(WM_MOUSEMOVE));
    // Position is packed with x in the low word and y in the high word of lParam.
    EXPECT_EQ(lowWord(out[0].lParam), 1919);
    EXPECT_EQ(highWord(out[0].lParam), 1079);
}

} // namespace

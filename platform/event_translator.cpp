/*
 * Takes one SDL event at a time and appends the matching window messages to the caller's list,
 * which is never cleared here. The entry point answers simple events itself and passes keys, mouse
 * buttons and window changes to a helper each. Those helpers also update the shared key state,
 * before they queue the message. An event without a counterpart appends nothing, while one text
 * event can append several messages.
 */
#include "platform/event_translator.h"

#include "platform/virtual_keys.h"

#include "core/utf.h"

#include <cmath>
#include <cstring>

namespace {

// Windows reports Alt, F10 and anything pressed with Alt (but not AltGr, which
// arrives as Ctrl+Alt) as system keys.
bool isSystemKey(int code, Uint16 modifiers)
{
    // Alt and F10 are told by their code alone, so letting go of Alt is still a system key when
    // the modifiers no longer show Alt as held.
    if (code == VK_MENU || code == VK_F10) return true;
    // Ctrl takes the key out of the system group again: Alt+Enter is a system key, Ctrl+Alt+Enter
    // an ordinary one.
    return (modifiers & KMOD_ALT) && !(modifiers & KMOD_CTRL);
}

// The result 0 marks a button without a code; translateButton drops such a button before it
// touches the key state.
int buttonCode(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
    }
}

// Both extra buttons share one pair of messages through the default branch, so translateButton has
// to put the button's number into wParam. Unknown buttons must be filtered out before the call, or
// they would pass for extra ones.
unsigned buttonMessage(Uint8 button, bool down, bool doubleClick)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default: return down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
    }
}

int wheelDelta(const SDL_MouseWheelEvent& wheel)
{
    // preciseY keeps the fractions that smooth wheels and touchpads report: at 120 units a notch,
    // a quarter step becomes 30 instead of being lost.
    float steps = wheel.preciseY;
    // With natural scrolling SDL reports the opposite sign and marks the event as flipped;
    // negating it gives back the wheel's own direction.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    long delta = std::lround(steps * WHEEL_DELTA);
    // The message carries the delta in 16 bits.
    if (delta > 32767) delta = 32767;
    // Past either limit the value would change sign when cut to 16 bits: 32768 would read as
    // -32768, a scroll the other way.
    if (delta < -32768) delta = -32768;
    return static_cast<int>(delta);
}

} // namespace

void eventTranslator::translate(const SDL_Event& event, std::vector<windowMessage>& out)
{
    switch (event.type) {
    // Only a message is queued here; ending the game is left to whoever reads the list.
    case SDL_QUIT: out.push_back({WM_QUIT, 0, 0}); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event.key, event.type == SDL_KEYDOWN, out); break;
    case SDL_TEXTINPUT: {
        // The text is converted as a whole before it is split into messages, so a character that
        // takes two UTF-16 units gives two messages in a row.
        wstr text = utf8ToWide(event.text.text, static_cast<int32_t>(std::strlen(event.text.text)));
        // The cast to an unsigned 16-bit value keeps wParam between 0 and 65535 whatever the sign
        // of the string's unit type.
        for (int32_t i = 0; i < text.length(); ++i) out.push_back({WM_CHAR, static_cast<uint16_t>(text[i]), 0});
    } break;
    case SDL_MOUSEMOTION: out.push_back({WM_MOUSEMOVE, 0, packWords(event.motion.x, event.motion.y)}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, out); break;
    case SDL_MOUSEWHEEL:
        // The delta goes into the second word of wParam, where Windows puts it, and the first
        // word, its flags for held keys and buttons, stays 0. The pointer position comes from the
        // wheel event itself, so no earlier motion event is needed.
        out.push_back({WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, wheelDelta(event.wheel))),
                       packWords(event.wheel.mouseX, event.wheel.mouseY)});
        break;
    case SDL_WINDOWEVENT: translateWindow(event.window, out); break;
    default: break;
    }
}

void eventTranslator::translateKey(const SDL_KeyboardEvent& key, bool down, std::vector<windowMessage>& out)
{
    int code = scancodeToVirtualKey(key.keysym.scancode);
    // A key without a virtual-key code is dropped whole: it is neither recorded as held nor sent.
    if (code == 0) return;
    bool system = isSystemKey(code, key.keysym.mod);
    if (down) {
        // SDL repeats the key-down event while a key is held. The repeats are not filtered, so
        // each records the press again and queues another message.
        m_keys.press(code);
        out.push_back({system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uint64_t>(code), 0});
        // The character follows its key-down message, the order in which Windows delivers them.
        // Alt+Enter counts as a system key and gives no character.
        if (code == VK_RETURN && !system) out.push_back({WM_CHAR, 13, 0});
    } else {
        // The modifiers at the moment of release decide the message, not those at the press: a
        // letter pressed with Alt and let go after Alt gives WM_SYSKEYDOWN and then WM_KEYUP.
        m_keys.release(code);
        out.push_back({system ? WM_SYSKEYUP : WM_KEYUP, static_cast<uint64_t>(code), 0});
    }
}

// Mouse buttons are recorded in the same key state as the keyboard, under their own virtual-key
// codes, so held buttons and held keys can be asked for in one place.
void eventTranslator::translateButton(const SDL_MouseButtonEvent& button, bool down, std::vector<windowMessage>& out)
{
    int code = buttonCode(button.button);
    if (code == 0) return;
    if (down)
        m_keys.press(code);
    else
        m_keys.release(code);
    // Like the Windows double-click count: the second click of a pair is the
    // double click, a third starts over.
    bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
    // SDL counts the clicks of a quick series: counts 1, 2, 3 and 4 of the left button give down,
    // double click, down, double click. A release is never a double click, whatever its count.
    windowMessage message{buttonMessage(button.button, down, doubleClick), 0, packWords(button.x, button.y)};
    // The message alone does not say which extra button it was, so the number goes into the second
    // word of wParam, on the press and on the release.
    if (code == VK_XBUTTON1 || code == VK_XBUTTON2)
        message.wParam = static_cast<uint64_t>(packWords(0, code == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2));
    out.push_back(message);
}

void eventTranslator::translateWindow(const SDL_WindowEvent& window, std::vector<windowMessage>& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The key state learns of the focus change before the message is queued, so it is already
        // up to date when the window procedure handles the message.
        m_keys.setFocused(true);
        out.push_back({WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_keys.setFocused(false);
        out.push_back({WM_KILLFOCUS, 0, 0});
        break;
    // The pointer coming into the window is the moment to ask the window procedure for the cursor;
    // plain motion events do not ask again.
    case SDL_WINDOWEVENT_ENTER: out.push_back({WM_SETCURSOR, 0, 0}); break;
    // Other window events, such as moves and resizes, send no message.
    default: break;
    }
}

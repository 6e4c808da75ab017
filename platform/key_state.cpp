/*
 * Keeps one bit per key code: presses need focus, releases do not, and losing focus clears them
 * all.
 */
#include "platform/key_state.h"

keyState gKeyState;

namespace {
// Code 0 is refused, so keys that scancodeToVirtualKey cannot map are not recorded.
bool inRange(int code) { return code > 0 && code < 256; }
} // namespace

void keyState::press(int code)
{
    if (m_bFocused && inRange(code)) m_held.set(static_cast<size_t>(code));
}

void keyState::release(int code)
{
    if (inRange(code)) m_held.reset(static_cast<size_t>(code));
}

void keyState::setFocused(bool focused)
{
    m_bFocused = focused;
    if (!focused) m_held.reset();
}

bool keyState::isHeld(int code) const { return m_bFocused && inRange(code) && m_held.test(static_cast<size_t>(code)); }

bool isKeyHeld(const int& code) { return gKeyState.isHeld(code); }

#pragma once

#include <bitset>

// Which keys and mouse buttons are held, by key code. Only what happened while
// the window had the focus counts; losing the focus forgets everything, so a
// key released in another window is never left held.
class keyState {
public:
    void press(int code);
    void release(int code);
    void setFocused(bool focused);
    bool isFocused() const { return m_bFocused; }
    bool isHeld(int code) const;

private:
    std::bitset<256> m_held;
    bool m_bFocused = true;
};

extern keyState gKeyState;

// Held-key query for the game (camera keys, modifiers of clicks).
bool isKeyHeld(const int& code);

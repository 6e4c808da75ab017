#pragma once

#include "platform/key_state.h"
#include "platform/window_messages.h"

#include <SDL_events.h>

#include <vector>

// Turns SDL events into the messages the window procedure expects, the way the
// Windows message loop delivers them: system keys while Alt is down, one
// character message per UTF-16 unit (and 13 for Enter, which SDL sends as no
// text), double clicks on every second click, wheel steps in 1/120 notches, the
// extra buttons by number. Held keys are recorded in the given key state.
class eventTranslator {
public:
    explicit eventTranslator(keyState& keys) : m_keys(keys) {}

    void translate(const SDL_Event& event, std::vector<windowMessage>& out);

private:
    void translateKey(const SDL_KeyboardEvent& key, bool down, std::vector<windowMessage>& out);
    void translateButton(const SDL_MouseButtonEvent& button, bool down, std::vector<windowMessage>& out);
    void translateWindow(const SDL_WindowEvent& window, std::vector<windowMessage>& out);

    keyState& m_keys;
};

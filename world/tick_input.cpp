/*
 * Forwards the tick's questions to the running application, with neutral answers while there is
 * none.
 */
#include "world/tick_input.h"

#include "app/morvena.h"
#include "platform/key_state.h"

double tickInput::frameSeconds() const { return gpMorvena ? gpMorvena->getFrameTime() : 0.0; }

// The leading :: picks the platform's function; without it this method would call itself without
// end.
bool tickInput::isKeyHeld(int vk) const { return ::isKeyHeld(vk); }

vec2 tickInput::pointer() const { return gpMorvena ? gpMorvena->m_vPointer : vec2(); }

vec2 tickInput::screenSize() const
{
    if (!gpMorvena) return vec2();
    return vec2(static_cast<float>(gpMorvena->getScreenWidth()), static_cast<float>(gpMorvena->getScreenHeight()));
}

float tickInput::uiScale() const { return gpMorvena ? gpMorvena->m_flUIScale : 1.0f; }

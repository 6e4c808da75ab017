#pragma once

#include "world/tick_input.h"

// True while the key bound to the action is held. A binding below 0 (a wheel
// step) is never held.
bool isHotkeyHeld(const tickInput& in, const char* action);

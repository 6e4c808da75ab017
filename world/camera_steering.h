#pragma once

#include "world/tick_input.h"

// True while the key bound to the action is held. A binding below 0 (a wheel
// step) is never held.
bool isHotkeyHeld(const tickInput& in, const char* action);

class uiMapView;
// The rotate cursor lasts only while its button is held, whether or not the
// camera may be steered at the moment.
void releaseRotateCursor(uiMapView& world);

#pragma once

#include "core/str.h"

// Values the world and the renderer show on the debug overlay, registered by
// address (registering the same address again adds nothing). Without an
// overlay they do nothing.
void debugWatch(const wstr& name, float* value, const float& from, const float& to);
void debugVar(const wstr& name, bool* value);
void debugText(const wstr& name, int* value);

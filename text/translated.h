#pragma once

#include "core/str.h"

// Translation through the UI system object's current language; English when
// there is none (or no system object yet).
void translate(wstr& out, const str& text, const str& context);
// The text in the selected language.
wstr translated(const char* text, const char* context = "");

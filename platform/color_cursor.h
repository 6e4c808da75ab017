#pragma once

#include "platform/cursor_file.h"

#include <SDL_mouse.h>

// A colour cursor made from a decoded cursor picture; null when SDL refuses it.
SDL_Cursor* createColorCursor(const cursorImage& image);

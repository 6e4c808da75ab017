#pragma once

// The pointer size the desktop asks for (XCURSOR_SIZE, in pixels), or 0 when
// it sets none or an unusable one.
int desktopCursorSize();
int parseCursorSize(const char* text);

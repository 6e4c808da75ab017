#pragma once

// The game's program entry: start-up, the main loop and shutdown. Returns the
// process exit status: 0 after a normal run and after packing, 1 when start-up
// failed.
int runGame(int argc, const char* const* argv);

// The cursors start-up loads, in order; "arrow" is the fallback of every other.
constexpr int kStartupCursorCount = 17;
extern const char* const kStartupCursors[kStartupCursorCount];

// Started with this switch, a caption and a text, the program only shows that
// error box and ends: the game shows its error boxes so, from a process of its
// own, and can end one when asked to close (platform/message_box.h).
inline constexpr const char* kErrorBoxSwitch = "--error-box";

// True when any argument (the program name included) is exactly
// "rebuild_data_file"; each match is logged.
bool hasPackingSwitch(int argc, const char* const* argv);

// Resolves the user folder into gUserDirectory and makes it and its "save"
// folder. On failure the error is shown and false is returned; nothing may
// then be written.
bool setUpUserFolder();

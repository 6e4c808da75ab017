#pragma once
// Ctrl+C in the terminal (SIGINT) and a plain kill (SIGTERM) end the game
// through its ordinary shutdown, at any time after the start. The game
// catches both itself: a handler left to the video library is installed
// only where the signal was not ignored when the process began, so a game
// started from a shell that ignores SIGINT would otherwise never see it.

// Catches both signals; call once, before the video system starts.
void installQuitSignals();
// True once either signal has arrived. The main loop quits on it.
bool quitSignalled();
// True once the player or the system asked the game to end: a signal, or a
// window close still waiting in the event queue (left there for the main
// loop's message pump). Long work on the main thread (loading, the passes
// of a slow frame) asks this between its steps so that a close is honoured
// at once rather than after minutes on a slow machine. Main thread only.
bool closeRequested();
// Milliseconds since the close was asked for: since the signal arrived, or
// since closeRequested() first saw the window close; -1 before either. The
// shutdown logs it at each step, so a slow close shows where its time went.
double millisecondsSinceCloseRequest();

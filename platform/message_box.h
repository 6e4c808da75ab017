#pragma once

#include <string>
#include <vector>

// Shows an error message with an OK button and waits for it. Without a display
// the message goes to standard error instead; the result tells whether a box
// was shown. Texts are UTF-8.
//
// With a box command set, the box is shown by that program in a process of
// its own, and the wait ends early on a close request (a quit signal or the
// window's close, see platform/quit_signals.h): the box's process is then ended and the
// caller goes on to end the game. In this process the box would hold the
// main thread until someone pressed OK.
bool showErrorMessage(const std::string& caption, const std::string& text);

// The program and its first arguments that show a box; the caption and the
// text follow them. Empty (the default) shows the box in this process.
void setErrorBoxCommand(std::vector<std::string> command);

// The body of the box command: shows the box in this process and answers the
// exit status, 0 when a box was shown, kErrorBoxNotShown when none could be.
int runErrorBox(const std::string& caption, const std::string& text);
inline constexpr int kErrorBoxNotShown = 2;

#pragma once

#include <string>

// Shows an error message with an OK button and waits for it. Without a display
// the message goes to standard error instead; the result tells whether a box
// was shown. Texts are UTF-8.
bool showErrorMessage(const std::string& caption, const std::string& text);

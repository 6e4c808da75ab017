#include "app/ui/ui_button.h"

// Drawn on the skin frame until the help button's own images are drawn.
void uiHelpButton::draw() { uiButton::draw(); }

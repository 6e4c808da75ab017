#include "app/ui/ui_button.h"

// Drawn on the skin frame until the menu's own images are drawn.
void uiMenuButton::draw() { uiButton::draw(); }

#include "app/morvena.h"
#include "app/ui/ui_box.h"

// Panels and dialogs draw their frames from their own draw operations.
void uiBox::drawDarkFrame(const vec2& position, const vec2& size) { gpMorvena->drawDarkFrame(position, size); }

void uiBox::drawLightFrame(const vec2& position, const vec2& size) { gpMorvena->drawLightFrame(position, size); }

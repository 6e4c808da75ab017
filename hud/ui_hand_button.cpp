/*
 * Makes a button whose normal and pressed pictures are one transparent texture, and which changes
 * the mouse cursor as the pointer enters and leaves, provided gpMorvena is set.
 */
#include "hud/ui_hand_button.h"

#include "app/morvena.h"
#include "hud/hud_drawing.h"

namespace ent {

uiHandButton::uiHandButton(const vec2& position, const vec2& size) : uiButton(position, size, wstr())
{
    const int clear = hud::texture("ui_transparent_pixel.png");
    setTexture(clear);
    setPressedTexture(clear);
}

void uiHandButton::onMouseEnter()
{
    uiButton::onMouseEnter();
    if (gpMorvena) gpMorvena->setCursor(str("hand"));
}

void uiHandButton::onMouseLeave()
{
    uiButton::onMouseLeave();
    if (gpMorvena) gpMorvena->setArrowCursor();
}

} // namespace ent

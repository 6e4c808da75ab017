/*
 * A list button whose label and icon are chosen once from its kind, any kind but DESTROY taking
 * the repair pair; drawListButton does the painting.
 */
#include "hud/ui_action_button.h"

#include "hud/hud_drawing.h"
#include "hud/ui_resource_button.h"

uiActionButton::uiActionButton(const vec2& position, const int& kind, const vec2& size)
    : uiButton(position, size, wstr()), m_eAction(kind)
{
    const bool destroy = kind == DESTROY;
    setText(destroy ? hud::tr("Destroy") : hud::tr("Force repair"));
    m_iIconTexture = hud::texture(destroy ? "ui_button_delete.png" : "ui_need_repair.png");
}

void uiActionButton::draw()
{
    if (!m_bVisible) return;
    drawListButton(*this, m_iIconTexture, true);
}

/*
 * Makes a list row for one resource, fixing its icon and caption at construction, and draws it
 * through drawListButton, which takes any uiButton and so gives other kinds of row the same look.
 * The resource type is kept on the button for its users.
 */
#include "hud/ui_resource_button.h"

#include "hud/hud_drawing.h"
#include "hud/ui_option_dialog.h"

uiResourceButton::uiResourceButton(const vec2& position, const ent::resource& record, const vec2& size,
                                   const int& count)
    : uiButton(position, size, wstr())
{
    m_eResource = record.m_eType;
    m_iIconTexture = resourceIconTexture(record.m_eType);
    ent::resource named;
    named.m_eType = record.m_eType;
    wstr caption = ent::resource::getName(named);
    // Only -1 leaves the number out; a count of 0 is still shown, as " (0)".
    if (count != -1) {
        wstr number;
        number.format(" (%i)", count);
        caption += number;
    }
    setText(caption);
}

void uiResourceButton::draw()
{
    if (!m_bVisible) return;
    drawListButton(*this, m_iIconTexture, false);
}

void drawListButton(const uiButton& button, int icon, bool bigFont)
{
    static const char* const kImages[] = {"ui_button_280_60.png", "ui_button_280_60_hover.png",
                                          "ui_button_280_60_pressed.png"};
    const float opacity = button.m_bEnabled ? 1.0f : 0.4f;
    hud::image(hud::texture(kImages[hud::imageOf(button)]), button.m_vPosition, button.m_vSize, opacity);
    const vec2& at = button.m_vPosition;
    // Without an icon the caption still starts at 28, so rows with and without one line up.
    if (icon != -1)
        hud::image(icon, vec2(at.x + hud::scaled(6), at.y + hud::scaled(3)), hud::scaledSize(20, 20), opacity);
    hud::text(button.m_sText, at.x + hud::scaled(28), at.y + hud::scaled(5), hud::kBlack,
              bigFont ? hud::BIG_FONT : hud::SMALL_FONT);
}

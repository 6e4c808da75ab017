/*
 * Shows a fixed text whose box height comes from laying it out once, in the constructor; gpMorvena
 * and its fonts must exist by then.
 */
#include "app/ui/ui_static.h"

#include "app/morvena.h"
#include "app/text_layout.h"

uiStatic::uiStatic(const vec2& position, const vec2& size, const wstr& text, const bool& bigFont)
    : uiBox(position, size), m_bBigFont(bigFont)
{
    m_sText = text;
    m_vColor = vec3(0.05f, 0.05f, 0.05f);
    textBoxStyle style;
    style.maxWidth = size.x;
    style.uiScale = gpMorvena->m_flUIScale;
    font& f = bigFont ? gpMorvena->m_fontBig : gpMorvena->m_fontSmall;
    // The height passed in is replaced by that of the text wrapped at size.x. Nothing here
    // measures again, so a text set later keeps the old height.
    m_vSize.y = layoutTextBox(std::u16string_view(text.c_str(), static_cast<size_t>(text.length())), position.x,
                              position.y, style, f, nullptr);
}

void uiStatic::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    if (m_bRightAligned)
        ui.drawTextRightSized(m_sText, m_vPosition.x, m_vPosition.y, m_vColor, m_bBigFont);
    else
        ui.drawTextBox(m_sText, m_vPosition, m_vSize.x, false, m_vColor, m_bBigFont ? ui.m_fontBig : ui.m_fontSmall,
                       false, false);
}

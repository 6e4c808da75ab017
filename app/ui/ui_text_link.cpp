/*
 * Draws a line of text as a link and keeps its width equal to the text's, measured in update().
 * Hit testing relies on that width, so after a text change it is right only from the next
 * update().
 */
#include "app/ui/ui_text_link.h"

#include "app/morvena.h"

uiTextLink::uiTextLink(const vec2& position, const vec2& size) : uiBox(position, size) {}

void uiTextLink::update()
{
    // The hit rectangle follows the text; nothing below the link is updated.
    m_vSize.x = gpMorvena->getTextWidth(m_sText, m_bBigFont ? gpMorvena->m_fontBig : gpMorvena->m_fontSmall);
}

// A right-aligned link at x 300 and 80 wide covers 220 to 300: a point at 250 is tested as 330,
// inside the stored 300 to 380.
bool uiTextLink::contains(const vec2& point)
{
    if (!m_bRightAligned) return uiBox::contains(point);
    // A right-aligned link ends at its x position.
    return uiBox::contains(vec2(point.x + m_vSize.x, point.y));
}

void uiTextLink::onMouseEnter()
{
    if (!m_bInactive) gpMorvena->setCursor("hand");
}

// Not tied to m_bInactive, so a link made inactive under the pointer still gives the arrow back.
void uiTextLink::onMouseLeave() { gpMorvena->setArrowCursor(); }

void uiTextLink::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    const vec3& colour = ui.m_pHovered == this && !m_bInactive ? m_vHoverColor : m_vLinkColor;
    if (m_bRightAligned)
        ui.drawTextRightSized(m_sText, m_vPosition.x, m_vPosition.y, colour, m_bBigFont);
    else
        ui.drawText(m_sText, m_vPosition.x, m_vPosition.y, colour, m_bBigFont ? ui.m_fontBig : ui.m_fontSmall, false);
}

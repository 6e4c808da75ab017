/*
 * Maps the pointer's x to a fraction of the bar's width. A press and a drag both go through
 * pickAt(), which stores the fraction and reports it; draw() then uses it to cut the fill image
 * and to build the label.
 */
#include "app/ui/ui_slider_bar.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>

uiSliderBar::uiSliderBar(const vec2& position, const vec2& size) : uiBox(position, size) { m_flValue = 0; }

void uiSliderBar::setOnValueChange(valueCallback fn) { m_fnOnValueChange = std::move(fn); }

bool uiSliderBar::pickAt(const vec2& pointer)
{
    // For a bar at x 100 and 200 wide, a pointer at 150 gives 0.25 and one at 400 gives 1. A bar
    // without width gives 0 instead of dividing by zero.
    m_flValue = m_vSize.x > 0 ? std::min(m_vSize.x, std::max(0.0f, pointer.x - m_vPosition.x)) / m_vSize.x : 0;
    // Called for each press and drag move, even if the value stays the same.
    if (m_fnOnValueChange) m_fnOnValueChange(this, m_flValue);
    return true;
}

bool uiSliderBar::onLeftDown() { return pickAt(gpMorvena->m_vPointer); }

bool uiSliderBar::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&) { return pickAt(pointer); }

wstr uiSliderBar::labelText() const
{
    wstr text;
    // A value of 0.256 with a label scale of 100 reads 26.
    text.format("%i", static_cast<int>(std::lround(m_flValue * m_flLabelScale)));
    if (m_bPercentLabel) text += wstr("%");
    return text;
}

void uiSliderBar::onMouseEnter() { gpMorvena->setCursor("hand"); }

void uiSliderBar::onMouseLeave() { gpMorvena->setArrowCursor(); }

void uiSliderBar::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawRect(m_vPosition, m_vSize, vec3(0.1f, 0.1f, 0.1f), 0.3f);

    // The fill image is cut at the value.
    ui.bindSkinTexture(kSkinSlideBar);
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom of the window: on a 1080 high screen, a bar at y 100
    // and 20 high starts at 960.
    glScissor(static_cast<GLint>(m_vPosition.x),
              static_cast<GLint>(static_cast<float>(ui.m_iScreenHeight) - m_vPosition.y - m_vSize.y),
              static_cast<GLsizei>(m_vSize.x * std::min(1.0f, m_flValue)), static_cast<GLsizei>(m_vSize.y));
    ui.drawImage(m_vPosition, vec2(ui.scaled(340), m_vSize.y), 0, 1.0f);
    glDisable(GL_SCISSOR_TEST);

    if (m_bShowLabel) {
        const wstr text = labelText();
        const float x = m_vPosition.x + m_vSize.x * 0.5f - ui.getTextWidth(text, ui.m_fontBig) * 0.5f;
        // The dark copy goes first, one pixel off, so the white text lies over its own shadow.
        ui.drawText(text, x + 1, m_vPosition.y + 1, vec3(0.1f, 0.1f, 0.1f), ui.m_fontBig, false);
        ui.drawText(text, x, m_vPosition.y, vec3(1, 1, 1), ui.m_fontBig, false);
    }
}

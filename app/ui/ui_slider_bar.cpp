#include "app/ui/ui_slider_bar.h"

#include "app/morvena.h"

#include <algorithm>
#include <cmath>

uiSliderBar::uiSliderBar(const vec2& position, const vec2& size)
    : uiBox(position, size)
{
    m_flValue = 0;
}

void uiSliderBar::setOnValueChange(valueCallback fn) { m_fnOnValueChange = std::move(fn); }

bool uiSliderBar::pickAt(const vec2& pointer)
{
    m_flValue = m_vSize.x > 0 ? std::min(m_vSize.x, std::max(0.0f, pointer.x - m_vPosition.x)) / m_vSize.x : 0;
    if (m_fnOnValueChange)
        m_fnOnValueChange(this, m_flValue);
    return true;
}

bool uiSliderBar::onLeftDown() { return pickAt(gpMorvena->m_vPointer); }

bool uiSliderBar::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&)
{
    return pickAt(pointer);
}

wstr uiSliderBar::labelText() const
{
    wstr text;
    text.format("%i", static_cast<int>(std::lround(m_flValue * m_flLabelScale)));
    if (m_bPercentLabel)
        text += wstr("%");
    return text;
}

void uiSliderBar::onMouseEnter()
{
    gpMorvena->setCursor("hand");
}

void uiSliderBar::onMouseLeave()
{
    gpMorvena->setArrowCursor();
}

void uiSliderBar::draw()
{
}

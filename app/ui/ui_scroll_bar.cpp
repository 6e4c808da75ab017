#include "app/ui/ui_scroll_bar.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"

#include <algorithm>

namespace {

// Size of the scroll skin strips in image pixels.
constexpr float kStripWidth = 24;
constexpr float kStripLength = 1080;

// Keeps v within [lo, hi]; a range turned over by an oversized handle pins v to lo.
float clampRange(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

} // namespace

uiScrollBar::uiScrollBar(const vec2& position, const vec2& size, const bool& vertical)
    : uiBox(position, size), m_bVertical(vertical)
{
    m_bExclusiveHit = true;
    const vec2 handleSize = vertical ? vec2(size.x, size.y * 0.5f) : vec2(size.x * 0.5f, size.y);
    m_pHandle = new uiScrollBarHandle(position, handleSize, vertical);
    addChild(m_pHandle);
}

float uiScrollBar::handleLength() const { return m_bVertical ? m_pHandle->m_vSize.y : m_pHandle->m_vSize.x; }

void uiScrollBar::update()
{
    const float length = std::max(1.0f, m_flVisibleRatio * axisLength());
    if (m_bVertical)
        m_pHandle->m_vSize = vec2(m_vSize.x, length);
    else
        m_pHandle->m_vSize = vec2(length, m_vSize.y);
    uiBox::update();
}

void uiScrollBar::draw()
{
    if (!m_bVisible) return;
    // The image is a vertical strip: a horizontal bar shows only its first pixels.
    gpMorvena->bindSkinTexture(kSkinScrollBarBack);
    setScissor();
    gpMorvena->drawImage(m_vPosition, vec2(kStripWidth, std::max(kStripLength, m_vSize.y)), 0, 1.0f);
    disableScissor();
    m_pHandle->draw();
}

void uiScrollBar::setScrollValue(const float& t)
{
    m_pHandle->m_flValue = t;
    const float along = axisStart() + (axisLength() - handleLength()) * t;
    m_pHandle->m_vTargetPosition = m_bVertical ? vec2(m_vPosition.x, along) : vec2(along, m_vPosition.y);
    clampHandleTarget();
}

void uiScrollBar::clampHandleTarget()
{
    vec2& target = m_pHandle->m_vTargetPosition;
    target.y = clampRange(target.y, m_vPosition.y, m_vPosition.y + m_vSize.y - m_pHandle->m_vSize.y);
    target.x = clampRange(target.x, m_vPosition.x, m_vPosition.x + m_vSize.x - m_pHandle->m_vSize.x);
}

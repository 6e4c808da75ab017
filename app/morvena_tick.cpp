#include "app/morvena.h"

#include "app/ui/ui_main_frame.h"
#include "platform/frame_clock.h"
#include "settings/settings.h"

#include <cmath>

namespace {

// The caret is shown in the first half of each blink period.
constexpr float kBlinkPeriod = 1.0f;

} // namespace

void morvena::tick() { tickAt(monotonicSeconds()); }

void morvena::tickAt(double now)
{
    m_dFrameTime = m_dLastTickTime < 0.0 ? 0.0 : now - m_dLastTickTime;
    m_dLastTickTime = now;
    m_flTime = getTime();
    m_flBlinkTimer += static_cast<float>(m_dFrameTime);
    if (m_flBlinkTimer > kBlinkPeriod) m_flBlinkTimer = 0.0f;
    {
        dispatchScope dispatch(*this);
        if (m_pRoot) {
            m_pRoot->update();
            m_pRoot->draw();
        }
        if (m_pHovered && m_pHovered->hasTooltip()) {
            const vec2 size = m_pHovered->getTooltipSize();
            m_pHovered->drawTooltip(tooltipPosition(size), size);
        }
    }
    m_vPrevPointer = m_vPointer;
}

vec2 morvena::tooltipPosition(const vec2& size) const
{
    const int cursor = gSettings.bBigCursor ? static_cast<int>(std::floor(m_iCursorSize * 1.5f)) : m_iCursorSize;
    vec2 position(m_vPointer.x, m_vPointer.y + static_cast<float>(cursor) - 2.0f);
    if (position.x + size.x > static_cast<float>(m_iScreenWidth))
        position.x = static_cast<float>(m_iScreenWidth) - size.x;
    if (position.y + size.y > static_cast<float>(m_iScreenHeight))
        position.y = static_cast<float>(m_iScreenHeight) - size.y;
    return position;
}

morvena::dispatchScope::dispatchScope(morvena& ui) : m_ui(ui) { ++m_ui.m_iDispatchDepth; }

morvena::dispatchScope::~dispatchScope()
{
    if (--m_ui.m_iDispatchDepth == 0) m_ui.freeDeferredBoxes();
}

void morvena::freeDeferredBoxes()
{
    // A destructor may delete further boxes; those go at once (no dispatch
    // is running any more) or join the list and are freed here too.
    while (!m_aDeferredDeletes.isEmpty()) {
        uiBox* box = m_aDeferredDeletes[0];
        m_aDeferredDeletes.erase(0, 1);
        delete box;
    }
}

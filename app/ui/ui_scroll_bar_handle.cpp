/*
 * Turns a drag along a scroll bar into the scroll offset of the box that holds the bar. The drag
 * handlers set a target clamped to the bar; update() then moves the handle there, or to the
 * nearest step, and passes the matching offset to the bar's parent. A drag therefore scrolls
 * nothing until the next update().
 */
#include "app/ui/ui_scroll_bar_handle.h"

#include "app/morvena.h"
#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_skin.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the pointer may stray across the bar before the drag is set aside.
constexpr float kSidewaysTolerance = 200;
constexpr float kStripWidth = 24;
constexpr float kStripLength = 1080;

float& along(vec2& v, bool vertical) { return vertical ? v.y : v.x; }
float along(const vec2& v, bool vertical) { return vertical ? v.y : v.x; }
float across(const vec2& v, bool vertical) { return vertical ? v.x : v.y; }

} // namespace

uiScrollBarHandle::uiScrollBarHandle(const vec2& position, const vec2& size, const bool& vertical)
    : uiBox(position, size), m_bVertical(vertical)
{
    // update() copies the target into the position, so the two have to start equal.
    m_vTargetPosition = position;
}

// The cast is unchecked: the parent must be a uiScrollBar. Without a parent the result is null,
// which the callers test.
uiScrollBar* uiScrollBarHandle::bar() const { return static_cast<uiScrollBar*>(m_pParent); }

bool uiScrollBarHandle::onLeftDown() { return true; }
bool uiScrollBarHandle::onLeftUp() { return true; }
bool uiScrollBarHandle::onMouseMove(const vec2&) { return true; }

bool uiScrollBarHandle::onLeftDragBegin(const vec2&)
{
    m_vDragStart = m_vPosition;
    return true;
}

bool uiScrollBarHandle::onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement)
{
    uiScrollBar* owner = bar();
    if (!m_bDragCancelled && owner) {
        const float start = owner->axisStart();
        const float room = owner->axisLength() - owner->handleLength();
        float& target = along(m_vTargetPosition, m_bVertical);
        // The lower bound is applied last, so a handle longer than the bar rests at start. With
        // start 100, length 200 and handle 50, room is 150 and a target of 175 gives the value
        // 0.5.
        target = std::max(start, std::min(target + along(movement, m_bVertical), start + room));
        m_flValue = room > 0 ? (target - start) / room : 0;
        m_vLastTarget = m_vTargetPosition;
    }
    if (std::fabs(across(pointer, m_bVertical) - across(pressPos, m_bVertical)) > kSidewaysTolerance) {
        if (!m_bDragCancelled) {
            // m_vLastTarget still holds the dragged place, which is put back once the pointer
            // returns within the tolerance.
            m_vTargetPosition = m_vDragStart;
            m_bDragCancelled = true;
        }
    } else if (m_bDragCancelled) {
        m_vTargetPosition = m_vLastTarget;
        m_bDragCancelled = false;
    }
    return true;
}

bool uiScrollBarHandle::onLeftDragEnd(const vec2&)
{
    // The target is left alone, so a release while the drag is set aside keeps the handle where
    // the drag began.
    m_bDragCancelled = false;
    return true;
}

void uiScrollBarHandle::update()
{
    uiScrollBar* owner = bar();
    uiBox* scrolled = owner ? owner->m_pParent : nullptr;
    if (!owner) return;
    const vec2 d = m_vTargetPosition - owner->m_vPosition;
    vec2 offset = scrolled ? scrolled->m_vScrollOffset : vec2(0, 0);
    // A ratio of 0.25 turns 30 pixels of handle travel into an offset of 120; the other axis keeps
    // its present offset.
    if (owner->m_flVisibleRatio > 0) along(offset, m_bVertical) = along(d, m_bVertical) / owner->m_flVisibleRatio;

    const float stepLength = m_iSteps > 0 ? owner->axisLength() / static_cast<float>(m_iSteps) : 0;
    if (stepLength <= 0) {
        // Continuous, and so is a stepped bar with no length to divide.
        m_vPosition = m_vTargetPosition;
    } else {
        // With a length of 200 and 4 steps a step is 50, so a target 70 along rounds from 1.4 to
        // step 1. The offset above still uses the unrounded 70.
        const int index = static_cast<int>(std::lround(along(d, m_bVertical) / stepLength));
        // The callback runs before m_iStep changes, so the old step can still be read from the
        // bar.
        if (index != owner->m_iStep && owner->m_fnOnChange) owner->m_fnOnChange(owner, index);
        owner->m_iStep = index;
        along(m_vPosition, m_bVertical) = static_cast<float>(index) * stepLength + owner->axisStart();
    }
    if (scrolled) scrolled->setScrollOffset(offset);
}

void uiScrollBarHandle::draw()
{
    if (!m_bVisible) return;
    gpMorvena->bindSkinTexture(kSkinScrollBarHandle);
    setScissor();
    gpMorvena->drawImage(m_vPosition, vec2(kStripWidth, std::max(kStripLength, m_vSize.y)), 0, 1.0f);
    disableScissor();
    // A square ornament at each end of the handle.
    const float e = std::min(m_vSize.x, m_vSize.y);
    const vec2 farEnd = m_bVertical ? vec2(m_vPosition.x, m_vPosition.y + m_vSize.y - e)
                                    : vec2(m_vPosition.x + m_vSize.x - e, m_vPosition.y);
    gpMorvena->bindSkinTexture(kSkinScrollBarDecor);
    gpMorvena->drawImage(m_vPosition, vec2(e, e), 0, 1.0f);
    gpMorvena->drawImage(farEnd, vec2(e, e), 0, 1.0f);
}

/*
 * Scrolls by moving the children themselves: each new offset shifts their stored positions by the
 * difference from the last one, while the scroll bars stay put.
 */
#include "app/ui/ui_scrollable_box.h"

#include "app/morvena.h"

#include <algorithm>

uiScrollableBox::uiScrollableBox(const vec2& position, const vec2& size) : uiBox(position, size) { m_bClip = true; }

vec2 uiScrollableBox::getContentSize()
{
    // One non-zero component is enough to replace measuring on both axes.
    if (m_vFixedContentSize.x != 0 || m_vFixedContentSize.y != 0) return m_vFixedContentSize;
    // The bars are measured too; with no children the size comes out negative.
    float left = 99999, top = 99999, right = -99999, bottom = -99999;
    for (int i = 0; i < m_aChildren.size(); ++i) {
        const uiBox* child = m_aChildren[i];
        left = std::min(left, child->m_vPosition.x);
        top = std::min(top, child->m_vPosition.y);
        right = std::max(right, child->m_vPosition.x + child->m_vSize.x);
        bottom = std::max(bottom, child->m_vPosition.y + child->m_vSize.y);
    }
    return vec2(right - left + m_vContentMargin.y, bottom - top + m_vContentMargin.x);
}

void uiScrollableBox::setScrollOffset(const vec2& offset)
{
    // Old minus new: going from 0 to 30 moves the content by -30, and setting the same offset
    // again moves nothing.
    const vec2 delta = m_vScrollOffset - offset;
    for (int i = 0; i < m_aChildren.size(); ++i) {
        uiBox* child = m_aChildren[i];
        if (!isScrollBar(child)) child->setPosition(child->m_vPosition + delta);
    }
    m_vScrollOffset = offset;
}

void uiScrollableBox::clear()
{
    chunk_array<uiBox*> children = m_aChildren;
    // The bars are children too and are deleted below, so the pointers to them are dropped first.
    m_pVScrollBar = nullptr;
    m_pHScrollBar = nullptr;
    for (int i = 0; i < children.size(); ++i) gpMorvena->deleteBox(children[i]);
}

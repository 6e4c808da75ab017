/*
 * Finds the box under the pointer, routes mouse moves, hover and focus, and takes boxes out of the
 * interface. A move with a button held becomes a drag for the focused box; otherwise it updates
 * the hover and climbs from the hovered box towards the root until a handler accepts it. Handlers
 * may call deleteBox while they run, because dispatchScope postpones the actual delete.
 */
#include "app/morvena.h"

#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_modal_dialog.h"

#include <cmath>

uiBox* morvena::getMainFrame() const { return m_pRoot; }

float morvena::scaled(float v) const { return std::round(m_flUIScale * v); }

float morvena::getTextWidth(const wstr& text, font& f)
{
    return textWidth(std::u16string_view(text.c_str(), static_cast<size_t>(text.length())), f);
}

uiBox* morvena::boxAt(const vec2& position) const
{
    // An open modal dialog replaces the root as the start of the search. The start box is also the
    // answer when findBoxAt picks nothing else.
    uiBox* start = m_pModalDialog ? static_cast<uiBox*>(m_pModalDialog) : static_cast<uiBox*>(m_pRoot);
    if (!start) return nullptr;
    uiBox* best = start;
    start->findBoxAt(position, best);
    return best;
}

bool morvena::handleMouseMove(const vec2& position)
{
    dispatchScope dispatch(*this);
    m_vPointer = position;
    // tickAt updates m_vPrevPointer, so movement counts from the last tick: if x was 10 then,
    // moves to 14 and 17 report 4 and 7.
    const vec2 movement = m_vPointer - m_vPrevPointer;
    const bool held[3] = {m_bLeftHeld, m_bRightHeld, m_bMiddleHeld};
    for (int button = 0; button < 3; ++button) {
        if (!held[button]) continue;
        if (!m_bDragging) {
            // No threshold: the first move with a button held starts the drag.
            m_bDragging = true;
            if (m_pFocused) {
                if (button == 0)
                    m_pFocused->onLeftDragBegin(m_vPressPos);
                else if (button == 1)
                    m_pFocused->onRightDragBegin(m_vPressPos);
                else
                    m_pFocused->onMiddleDragBegin(m_vPressPos);
            }
        } else if (m_pFocused) {
            if (button == 0)
                m_pFocused->onLeftDragMove(m_vPressPos, m_vPointer, movement);
            else if (button == 1)
                m_pFocused->onRightDragMove(m_vPressPos, m_vPointer, movement);
            else
                m_pFocused->onMiddleDragMove(m_vPressPos, m_vPointer, movement);
        }
    }
    if (m_bDragging) return true;
    updateHover(position);
    for (uiBox* box = m_pHovered; box && box != m_pRoot; box = box->m_pParent) {
        if (box->onMouseMove(position)) break;
    }
    return false;
}

void morvena::updateHover(const vec2& position)
{
    uiBox* hit = boxAt(position);
    if (hit == m_pHovered) return;
    uiBox* old = m_pHovered;
    // Stored before the callbacks, so they already see the new hovered box.
    m_pHovered = hit;
    if (old) old->onMouseLeave();
    if (hit) hit->onMouseEnter();
}

void morvena::setFocus(uiBox* box)
{
    if (m_pFocused && m_pFocused != box) m_pFocused->onFocusLost();
    m_pFocused = box;
}

void morvena::refocus() { setFocus(boxAt(m_vPointer)); }

void morvena::deleteBox(uiBox* box)
{
    if (!box) return;
    // Detached first, so that refocus below cannot reach the box through its parent.
    if (box->m_pParent) box->m_pParent->removeChild(box);
    box->removeAllChildren();
    if (box == m_pHovered) {
        box->onMouseLeave();
        m_pHovered = nullptr;
    }
    if (box == m_pFocused) {
        box->onFocusLost();
        // Cleared before refocus, or setFocus could call onFocusLost a second time.
        m_pFocused = nullptr;
        refocus();
    }
    if (m_iDispatchDepth > 0) {
        // A box may be queued only once, since freeDeferredBoxes deletes each entry.
        if (!m_aDeferredDeletes.contains(box)) m_aDeferredDeletes.push(box);
        return;
    }
    delete box;
}

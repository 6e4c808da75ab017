/*
 * Implements the base widget of the interface: a tree of boxes that is updated, drawn, moved and
 * searched from parent to child. An update runs the box's callback, then its children, then
 * decides whether the automatic scroll bars are needed; drawing puts the box's own picture down
 * before its children. The same child order settles ties when findBoxAt looks for the box under
 * the pointer. Fonts, drawing, focus and hover are reached through gpMorvena, which has to be set
 * before a box is drawn. Deleting a box deletes its whole subtree.
 */
#include "app/ui/ui_box.h"

#include "app/morvena.h"
#include "app/ui/ui_scroll_bar.h"

#include "platform/gl_functions.h"

#include <algorithm>

namespace {

constexpr float kScrollBarThickness = 12;
// The visible ratio leaves room for the other bar, though by less than its thickness.
constexpr float kOtherBarReduction = 10;
constexpr float kWheelStep = 50;

// Returns the value unscaled while gpMorvena is null, so the scroll bar arithmetic doesn't depend
// on it.
float scaled(float v) { return gpMorvena ? gpMorvena->scaled(v) : v; }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace

uiBox::uiBox() = default;

uiBox::uiBox(const vec2& position, const vec2& size) : m_vPosition(position), m_vSize(size) {}

uiBox::~uiBox()
{
    // The callback runs while the children still exist, but the derived part of the object is
    // already destroyed, so virtual calls made from it reach uiBox's own versions. The parent's
    // list is not touched: detach the box with removeChild before deleting it, as updateScrollbars
    // does.
    fire(m_fnOnDestroy);
    for (int i = 0; i < m_aChildren.size(); ++i) {
        uiBox* child = m_aChildren[i];
        if (child) delete child;
    }
}

// The base box ignores these inputs and answers false; an enabled uiButton answers true to a press
// and a release.
bool uiBox::onKeyDown(const int&) { return false; }
bool uiBox::onKeyUp(const int&) { return false; }
bool uiBox::onChar(const int&) { return false; }
bool uiBox::onLeftDown() { return false; }

bool uiBox::onLeftUp()
{
    fire(m_fnOnClick);
    return false;
}

bool uiBox::onDoubleClick()
{
    fire(m_fnOnDoubleClick);
    return false;
}

bool uiBox::onRightDown() { return false; }
bool uiBox::onRightUp() { return false; }
bool uiBox::onMiddleDown() { return false; }
bool uiBox::onMiddleUp() { return false; }
bool uiBox::onMouseMove(const vec2&) { return false; }

bool uiBox::onWheel(const float& notches)
{
    if (!m_pVScrollBar) return false;
    uiScrollBarHandle* handle = m_pVScrollBar->m_pHandle;
    // Positive notches move the handle up. The step shrinks with the visible ratio: at UI scale 1
    // and ratio 0.5 one notch moves the handle 50 * 0.5 = 25 pixels, at ratio 0.1 only 5. The
    // target can leave the track here, hence the clamp that follows.
    handle->m_vTargetPosition.y -= scaled(kWheelStep) * notches * m_pVScrollBar->m_flVisibleRatio;
    m_pVScrollBar->clampHandleTarget();
    return true;
}

void uiBox::onMouseEnter() {}
void uiBox::onMouseLeave() {}
void uiBox::onFocusLost() {}
bool uiBox::onLeftDragBegin(const vec2&) { return false; }
bool uiBox::onLeftDragMove(const vec2&, const vec2&, const vec2&) { return false; }
bool uiBox::onLeftDragEnd(const vec2&) { return false; }
bool uiBox::onRightDragBegin(const vec2&) { return false; }
bool uiBox::onRightDragMove(const vec2&, const vec2&, const vec2&) { return false; }
bool uiBox::onRightDragEnd(const vec2&) { return false; }
bool uiBox::onMiddleDragBegin(const vec2&) { return false; }
bool uiBox::onMiddleDragMove(const vec2&, const vec2&, const vec2&) { return false; }
bool uiBox::onMiddleDragEnd(const vec2&) { return false; }

void uiBox::update()
{
    // Fired before the visibility test, so a hidden box still gets its callback and can show
    // itself from it; its children stay idle while it is hidden.
    fire(m_fnOnUpdate);
    if (!m_bVisible) return;
    // The count is read on every pass: children appended by an update run this frame.
    for (int i = 0; i < m_aChildren.size(); ++i) (m_aChildren[i])->update();
    // Runs after the loop because it may add or delete a child, which would shift the indices the
    // loop uses.
    if (!m_bNoAutoScrollBars) updateScrollbars();
}

void uiBox::onScreenResize()
{
    for (int i = 0; i < m_aChildren.size(); ++i) (m_aChildren[i])->onScreenResize();
}

void uiBox::setOnChange(changeCallback fn) { m_fnOnChange = std::move(fn); }
void uiBox::setOnClick(callback fn) { m_fnOnClick = std::move(fn); }
void uiBox::setOnDoubleClick(callback fn) { m_fnOnDoubleClick = std::move(fn); }
void uiBox::setOnUpdate(callback fn) { m_fnOnUpdate = std::move(fn); }
void uiBox::setOnDestroy(callback fn) { m_fnOnDestroy = std::move(fn); }

void uiBox::draw()
{
    if (!m_bVisible) return;
    if (m_bClip) setScissor();
    if (m_iTexture != -1) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_iTexture));
        gpMorvena->drawImage(m_vPosition, m_vSize, 0, 1.0f);
    }
    // Children are drawn in list order, after the box's own texture and inside its scissor
    // rectangle if it clips.
    const int count = m_aChildren.size();
    for (int i = 0; i < count; ++i) (m_aChildren[i])->draw();
    if (m_bClip) disableScissor();
}

bool uiBox::contains(const vec2& point)
{
    // All four edges count as inside, so two boxes that touch both contain a point on their common
    // edge.
    return m_vPosition.x <= point.x && point.x <= m_vPosition.x + m_vSize.x && m_vPosition.y <= point.y &&
           point.y <= m_vPosition.y + m_vSize.y;
}

void uiBox::setVisible(bool visible)
{
    m_bVisible = visible;
    if (!gpMorvena) return;
    // The flag is already changed here, so the focus and hover updates see the new state. Hover is
    // recomputed at the last pointer position because a box can appear or vanish under a pointer
    // that doesn't move.
    if (gpMorvena->m_pFocused == this) gpMorvena->refocus();
    gpMorvena->updateHover(gpMorvena->m_vPointer);
}

void uiBox::setText(const wstr& text) { m_sText = text; }

vec2 uiBox::getTooltipSize()
{
    const float pad = scaled(10);
    vec2 size(gpMorvena->getTextWidth(m_sTooltip, gpMorvena->m_fontBig) + pad, scaled(20));
    // The second line adds height only when it has text; the width follows the wider of the two
    // lines.
    if (m_sTooltip2.length() > 0) {
        size.y += scaled(22);
        size.x = std::max(size.x, gpMorvena->getTextWidth(m_sTooltip2, gpMorvena->m_fontBig) + pad);
    }
    return size;
}

void uiBox::drawTooltip(const vec2& position, const vec2& size)
{
    static const vec3 kTitleColor(0.8125f, 0.6640625f, 0.4765625f);
    static const vec3 kLine2Color(0.65625f, 0.55078125f, 0.46875f);
    gpMorvena->drawDarkFrame(position, size);
    const float x = position.x + scaled(5);
    // A black copy shifted by one pixel goes first and becomes the shadow of the title drawn over
    // it.
    gpMorvena->drawText(m_sTooltip, x + 1, position.y + 1, vec3(0, 0, 0), gpMorvena->m_fontBig, false);
    gpMorvena->drawText(m_sTooltip, x, position.y, kTitleColor, gpMorvena->m_fontBig, false);
    if (m_sTooltip2.length() > 0)
        gpMorvena->drawText(m_sTooltip2, x, position.y + scaled(22), kLine2Color, gpMorvena->m_fontBig, false);
}

bool uiBox::hasTooltip() { return m_sTooltip.length() > 0; }
void uiBox::setEditText(const wstr& text) { m_sEditText = text; }

void uiBox::setPosition(const vec2& position)
{
    // Taken before the position is overwritten. Children hold absolute coordinates and must move
    // by the same amount: going from (10, 10) to (30, 10) takes a child at (15, 12) to (35, 12),
    // and its own setPosition passes the shift further down.
    const vec2 delta = position - m_vPosition;
    m_vPosition = position;
    moveChildren(delta);
}

void uiBox::moveChildren(const vec2& delta)
{
    for (int i = 0; i < m_aChildren.size(); ++i) {
        uiBox* child = m_aChildren[i];
        const vec2 moved = child->m_vPosition + delta;
        child->m_vTargetPosition = moved;
        child->setPosition(moved);
    }
}

vec2 uiBox::getSize() { return m_vSize; }
vec2 uiBox::getPosition() { return m_vPosition; }
void uiBox::setScrollOffset(const vec2& offset) { m_vScrollOffset = offset; }
// With no content reported, a plain box gets no automatic scroll bars; a widget that scrolls
// overrides this.
vec2 uiBox::getContentSize() { return vec2(0, 0); }
bool uiBox::isEditBox() { return false; }
bool uiBox::isButton() { return false; }
bool uiBox::isStatic() { return false; }

void uiBox::addChild(uiBox* child, const bool& front)
{
    // A child put in front of the list is updated and drawn before its siblings and loses ties
    // against them in findBoxAt. The child must not be in another box's list, since that list
    // isn't changed here.
    if (front)
        m_aChildren.insert(0, child);
    else
        m_aChildren.push(child);
    child->m_pParent = this;
}

// Only unlinks the child, without deleting it: the caller owns it afterwards. A box that isn't in
// the list is ignored.
void uiBox::removeChild(const uiBox* child)
{
    for (int i = 0; i < m_aChildren.size(); ++i) {
        uiBox* c = m_aChildren[i];
        if (c == child) {
            m_aChildren.erase(i, 1);
            c->m_pParent = nullptr;
            return;
        }
    }
}

void uiBox::removeAllChildren()
{
    // Works on a copy, so the loop still visits each child if deleteBox changes m_aChildren.
    chunk_array<uiBox*> children = m_aChildren;
    for (int i = 0; i < children.size(); ++i) gpMorvena->deleteBox(children[i]);
}

// Sets the upward link alone; addChild is what also enters the box in the parent's list.
void uiBox::setParent(uiBox* parent) { m_pParent = parent; }

void uiBox::setTooltip(const wstr& title, const wstr& line2)
{
    m_sTooltip = title;
    m_sTooltip2 = line2;
}

int uiBox::depth() const
{
    int n = 0;
    for (const uiBox* b = m_pParent; b; b = b->m_pParent) ++n;
    return n;
}

// Refines best in place, so the caller starts with null or with a candidate to beat. Hidden boxes
// are skipped together with their subtree.
void uiBox::findBoxAt(const vec2& point, uiBox*& best)
{
    uiBox* box = this;
    while (box && box->m_bVisible) {
        const bool inside = box->contains(point);
        // The highest depth plus bias wins, and >= lets the later box take a tie. A button at
        // depth 2 beats its panel at depth 1, unless the panel has a bias of 2 or more. A bias
        // counts for the box itself and isn't inherited by its children.
        if (inside && (!best || box->depth() + box->m_iZBias >= best->depth() + best->m_iZBias)) best = box;
        // Children that stick out of such a box can't be hit outside it; with the flag off they
        // are still searched.
        if (box->m_bClipHitTest && !inside) return;
        uiBox* next = nullptr;
        for (int i = 0; i < box->m_aChildren.size(); ++i) {
            uiBox* child = box->m_aChildren[i];
            // An exclusive box (a scroll bar) ends the search among its siblings
            // and hands it to its own first child (the handle).
            if (child->m_bExclusiveHit && child->m_bVisible && child->contains(point)) {
                // Taken without comparing depths. The loop then tries the first child, and if the
                // point misses it, the exclusive box itself stays the result.
                best = child;
                if (child->m_aChildren.size() > 0) next = child->m_aChildren[0];
                break;
            }
            child->findBoxAt(point, best);
        }
        if (!next) return;
        box = next;
    }
}

bool uiBox::isScrollBar(const uiBox* child) const
{
    // The null test matters because an absent bar is null too and would otherwise match a null
    // child.
    return child && (child == m_pVScrollBar || child == m_pHScrollBar);
}

void uiBox::updateScrollbars()
{
    const float t = scaled(kScrollBarThickness);
    const vec2 content = getContentSize();
    const vec2 size = getSize();
    const vec2 position = getPosition();

    if (content.y > size.y && !m_pVScrollBar) {
        m_pVScrollBar = new uiScrollBar(vec2(position.x + size.x - t, position.y), vec2(t, size.y), true);
        addChild(m_pVScrollBar);
    } else if (content.y <= size.y && m_pVScrollBar) {
        uiScrollBar* bar = m_pVScrollBar;
        // Cleared before the bar goes, so that code run by its destruction finds no dangling
        // pointer.
        m_pVScrollBar = nullptr;
        removeChild(bar);
        delete bar;
    }

    if (content.x > size.x && !m_pHScrollBar) {
        m_pHScrollBar = new uiScrollBar(vec2(position.x, position.y + size.y - t), vec2(size.x, t), false);
        addChild(m_pHScrollBar);
    } else if (content.x <= size.x && m_pHScrollBar) {
        uiScrollBar* bar = m_pHScrollBar;
        m_pHScrollBar = nullptr;
        removeChild(bar);
        delete bar;
    }

    // The ratios wait until both bars are settled, since each depends on whether the other exists.
    // At UI scale 1, a height of 200 with content of 400 gives 200 / 400 = 0.5, or (200 - 10) /
    // 400 = 0.475 beside a horizontal bar.
    const float reduction = scaled(kOtherBarReduction);
    if (m_pVScrollBar)
        m_pVScrollBar->m_flVisibleRatio = clamp01((size.y - (m_pHScrollBar ? reduction : 0)) / content.y);
    if (m_pHScrollBar)
        m_pHScrollBar->m_flVisibleRatio = clamp01((size.x - (m_pVScrollBar ? reduction : 0)) / content.x);
}

// Resets the vertical direction only. The offset jumps to 0 at once, while the handle gets the top
// of the box as its target.
void uiBox::resetScroll()
{
    if (m_pVScrollBar) {
        m_pVScrollBar->m_pHandle->m_vTargetPosition.y = m_vPosition.y;
        m_pVScrollBar->clampHandleTarget();
    }
    m_vScrollOffset.y = 0;
}

void uiBox::setScissor()
{
    const int screenHeight = gpMorvena->m_iScreenHeight;
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts window rows from the bottom, so y is flipped: on a screen 600 high, a box at y
    // 100 with height 50 starts at 600 - 100 - 50 = 450.
    glScissor(static_cast<GLint>(m_vPosition.x),
              static_cast<GLint>(static_cast<float>(screenHeight) - m_vPosition.y - m_vSize.y),
              static_cast<GLsizei>(m_vSize.x), static_cast<GLsizei>(m_vSize.y));
    gpMorvena->m_bScissorActive = true;
}

void uiBox::disableScissor()
{
    glDisable(GL_SCISSOR_TEST);
    gpMorvena->m_bScissorActive = false;
}

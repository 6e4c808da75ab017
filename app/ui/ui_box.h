/*
 * Declares the common base of the widgets: state that is open to the whole interface, virtual
 * input handlers with passive defaults, and the operations that maintain the box tree. Parent and
 * child links form that tree, and addChild and removeChild keep both directions in step. Owners
 * attach behaviour either by overriding a handler or by storing a callback, which receives the box
 * that fired it.
 */
#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

#include <functional>

// A forward declaration is enough for the pointers below, and the scroll bar is itself a uiBox, so
// its class needs this one first.
class uiScrollBar;

// A rectangle of the interface in absolute window pixels that owns its children
// and answers input through the operations below. Every widget derives from it.
class uiBox {
public:
    using callback = std::function<void(uiBox*)>;
    using changeCallback = std::function<void(uiBox*, const int&)>;

    // Limits the drawing of the box and its children to its rectangle; m_bClipHitTest is the
    // separate switch for the pointer search.
    bool m_bClip = false;
    // OpenGL texture name, or -1 for a box without a picture of its own.
    int m_iTexture = -1;
    bool m_bCoverTopBar = false;
    // Added to the depth when findBoxAt compares boxes, to lift one above deeper ones.
    int m_iZBias = 0;
    vec3 m_vColor{0, 0, 0};
    vec2 m_vPosition{0, 0};
    // Moving the parent sets this together with the position; setPosition on the box itself leaves
    // it alone.
    vec2 m_vTargetPosition{0, 0};
    vec2 m_vSize{0, 0};
    uiBox* m_pParent = nullptr;
    // Owned: the destructor deletes whatever is still in the list. The order is also the update
    // and drawing order.
    chunk_array<uiBox*> m_aChildren;
    wstr m_sText;
    wstr m_sTooltip;
    wstr m_sTooltip2;
    // Relative to m_vPosition; uiButton starts its caption there.
    vec2 m_vTextOffset{0, 0};
    vec2 m_vTextArea{0, 0};
    // On a scroll bar's handle, uiDebugTool reads this as the fraction it maps onto a variable's
    // range.
    float m_flValue = 0;
    wstr m_sEditText;
    bool m_bVisible = true;
    bool m_bClipHitTest = true;
    vec2 m_vScrollOffset{0, 0};
    // Both bars are null until the content outgrows the box. They are also in m_aChildren, so they
    // must be removed from there before they are deleted.
    uiScrollBar* m_pVScrollBar = nullptr;
    uiScrollBar* m_pHScrollBar = nullptr;
    // Makes findBoxAt stop at this box and skip the siblings after it.
    bool m_bExclusiveHit = false;
    // Set this when a widget manages its own bars; update then leaves them alone.
    bool m_bNoAutoScrollBars = false;
    callback m_fnOnClick;
    callback m_fnOnDoubleClick;
    changeCallback m_fnOnChange;
    callback m_fnOnUpdate;
    callback m_fnOnDestroy;

    uiBox();
    uiBox(const vec2& position, const vec2& size);
    // A copy would hold the same child pointers and both destructors would delete them.
    uiBox(const uiBox&) = delete;
    uiBox& operator=(const uiBox&) = delete;

    virtual ~uiBox();
    virtual bool onKeyDown(const int& key);
    virtual bool onKeyUp(const int& key);
    virtual bool onChar(const int& code);
    virtual bool onLeftDown();
    virtual bool onLeftUp();
    virtual bool onDoubleClick();
    virtual bool onRightDown();
    virtual bool onRightUp();
    virtual bool onMiddleDown();
    virtual bool onMiddleUp();
    virtual bool onMouseMove(const vec2& pointer);
    virtual bool onWheel(const float& notches);
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual void onFocusLost();
    virtual bool onLeftDragBegin(const vec2& pressPos);
    virtual bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement);
    virtual bool onLeftDragEnd(const vec2& pointer);
    virtual bool onRightDragBegin(const vec2& pressPos);
    virtual bool onRightDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement);
    virtual bool onRightDragEnd(const vec2& pointer);
    virtual bool onMiddleDragBegin(const vec2& pressPos);
    virtual bool onMiddleDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement);
    virtual bool onMiddleDragEnd(const vec2& pointer);
    virtual void update();
    virtual void onScreenResize();
    virtual void setOnChange(changeCallback fn);
    virtual void setOnClick(callback fn);
    virtual void setOnDoubleClick(callback fn);
    virtual void setOnUpdate(callback fn);
    virtual void setOnDestroy(callback fn);
    virtual void draw();
    virtual bool contains(const vec2& point);
    virtual void setVisible(bool visible);
    virtual void setText(const wstr& text);
    virtual vec2 getTooltipSize();
    virtual void drawTooltip(const vec2& position, const vec2& size);
    virtual bool hasTooltip();
    virtual void setEditText(const wstr& text);
    virtual void setPosition(const vec2& position);
    virtual vec2 getSize();
    virtual vec2 getPosition();
    virtual void setScrollOffset(const vec2& offset);
    virtual vec2 getContentSize();
    virtual bool isEditBox();
    virtual bool isButton();
    virtual bool isStatic();

    void addChild(uiBox* child, const bool& front = false);
    void removeChild(const uiBox* child);
    void removeAllChildren();
    void setParent(uiBox* parent);
    void setTooltip(const wstr& title, const wstr& line2);
    void findBoxAt(const vec2& point, uiBox*& best);
    void updateScrollbars();
    void resetScroll();
    void setScissor();
    // The two panel frames (app/panel_frames.cpp).
    void drawDarkFrame(const vec2& position, const vec2& size);
    void drawLightFrame(const vec2& position, const vec2& size);

    // Number of ancestors up to the root.
    int depth() const;
    // True for the two automatic scroll bars among the children.
    bool isScrollBar(const uiBox* child) const;

protected:
    // Moves every child by delta and makes that its target too.
    void moveChildren(const vec2& delta);
    // The test is needed because calling an empty std::function throws.
    void fire(const callback& fn)
    {
        if (fn) fn(this);
    }
    static void disableScissor();
};

#pragma once

#include "app/ui/ui_box.h"

class uiScrollBar;

// The draggable part of a scroll bar. It walks towards its target every frame and
// turns its place on the bar into the scroll offset of the scrolled box.
class uiScrollBarHandle : public uiBox {
public:
    bool m_bVertical = true;
    vec2 m_vDragStart{0, 0};
    vec2 m_vLastTarget{0, 0};
    bool m_bDragCancelled = false;
    int m_iSteps = 0;

    uiScrollBarHandle(const vec2& position, const vec2& size, const bool& vertical);

    bool onLeftDown() override;
    bool onLeftUp() override;
    bool onMouseMove(const vec2& pointer) override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;
    void update() override;
    void draw() override;

private:
    uiScrollBar* bar() const;
};

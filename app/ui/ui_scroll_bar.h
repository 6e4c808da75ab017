#pragma once

#include "app/ui/ui_box.h"
#include "app/ui/ui_scroll_bar_handle.h"

// A vertical or horizontal bar with one handle; the scrolled box is its parent.
class uiScrollBar : public uiBox {
public:
    uiScrollBarHandle* m_pHandle = nullptr;
    bool m_bVertical = true;
    float m_flVisibleRatio = 0.5f;
    int m_iStep = 0;

    uiScrollBar(const vec2& position, const vec2& size, const bool& vertical);

    void update() override;
    void draw() override;

    void setScrollValue(const float& t);

    // Keeps the handle's target on the bar.
    void clampHandleTarget();
    // Start, length and the handle's length along the bar's axis.
    float axisStart() const { return m_bVertical ? m_vPosition.y : m_vPosition.x; }
    float axisLength() const { return m_bVertical ? m_vSize.y : m_vSize.x; }
    float handleLength() const;
};

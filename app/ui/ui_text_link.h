#pragma once

#include "app/ui/ui_box.h"

// A clickable line of text that changes colour under the pointer.
class uiTextLink : public uiBox {
public:
    bool m_bRightAligned = false;
    bool m_bBigFont = false;
    bool m_bInactive = false;
    vec3 m_vLinkColor{0, 0, 0};
    vec3 m_vHoverColor{0, 0, 0};

    uiTextLink(const vec2& position, const vec2& size);

    void draw() override;
    void update() override;
    bool contains(const vec2& point) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
};

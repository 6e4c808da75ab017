#pragma once

#include "app/ui/ui_box.h"

// A text, wrapped in the box or, right-aligned, one line ending at the box's x.
class uiStatic : public uiBox {
public:
    bool m_bRightAligned = false;
    bool m_bBigFont = false;

    uiStatic(const vec2& position, const vec2& size, const wstr& text, const bool& bigFont);

    void draw() override;
    bool isStatic() override { return true; }
};

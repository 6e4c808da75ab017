#pragma once

#include "app/ui/ui_box.h"

// A clipping container whose children are its content: it measures them and
// moves them by the scroll offset.
class uiScrollableBox : public uiBox {
public:
    // The first component is added to the measured height, the second to the width.
    vec2 m_vContentMargin{0, 0};
    vec2 m_vFixedContentSize{0, 0};

    uiScrollableBox(const vec2& position, const vec2& size);

    vec2 getContentSize() override;
    void setScrollOffset(const vec2& offset) override;
    virtual void clear();
};

#pragma once

#include "app/ui/ui_box.h"

// Shows a value from 0 to 1 as a filled bar, with an optional caption.
class uiProgressBar : public uiBox {
public:
    uiProgressBar(const vec2& position, const vec2& size);

    void draw() override;

    // Width of the fill; values above 1 fill the bar and no more.
    float fillWidth() const;
};

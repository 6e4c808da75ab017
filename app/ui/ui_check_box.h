#pragma once

#include "app/ui/ui_button.h"

// A box with a tick and a label to its right.
class uiCheckBox : public uiButton {
public:
    bool m_bLightLabel = false;
    bool m_bChecked = false;

    uiCheckBox(const vec2& position, const wstr& caption);

    void setChecked(const bool& checked) override;
    bool onLeftUp() override;
    void draw() override;

    virtual bool isChecked();
};

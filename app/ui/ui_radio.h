#pragma once

#include "app/ui/ui_base_list.h"
#include "app/ui/ui_box.h"

// A framed list of options drawn as radio buttons; one of them is selected.
class uiRadio : public uiBaseList, public uiBox {
public:
    int m_iSelected = 0;
    int m_iHovered = -1;
    // One plain box per option holding its text; owned here, not children.
    chunk_array<uiBox*> m_aOptions;

    explicit uiRadio(const vec2& position);
    ~uiRadio() override;

    bool onLeftDown() override;
    bool onMouseMove(const vec2& pointer) override;
    void onMouseLeave() override;
    void draw() override;

    virtual int getSelected();
    virtual void setSelected(const int& index);
    virtual wstr getSelectedText();

    void addOption(const wstr& text);
};

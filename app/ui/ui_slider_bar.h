#pragma once

#include "app/ui/ui_box.h"

// Picks a value from 0 to 1 by pressing or dragging along the bar.
class uiSliderBar : public uiBox {
public:
    using valueCallback = std::function<void(uiBox*, const float&)>;

    float m_flLabelScale = 1;
    bool m_bShowLabel = false;
    bool m_bPercentLabel = false;
    valueCallback m_fnOnValueChange;

    uiSliderBar(const vec2& position, const vec2& size);

    bool onLeftDown() override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    void draw() override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    virtual void setOnValueChange(valueCallback fn);

    void setValue(const float& value) { m_flValue = value; }
    // The text shown over the bar when the label is on.
    wstr labelText() const;

private:
    bool pickAt(const vec2& pointer);
};

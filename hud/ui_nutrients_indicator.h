#pragma once

#include "app/ui/ui_box.h"

// Three squares for the soil's three nutrients, each as large as the share
// it stands for: a field's levels, or what a crop draws from the soil.
class uiNutrientsIndicator : public uiBox {
public:
    uiNutrientsIndicator(const vec2& position, const vec2& size);

    // Stores the values, each at least 0 (anything not a number reads 0),
    // and sets the tooltip with them as percentages.
    void set(const vec3& values);
    void draw() override;

    float m_aflValues[3] = {0.0f, 0.0f, 0.0f};
};

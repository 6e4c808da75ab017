#pragma once

#include "hud/ui_resource_select.h"

namespace ent {
class building_grain_field;
}

// The choice of a crop for one slot of a field's crop plan: one row per
// crop with what it draws from the soil.
class uiFieldResourceSelect : public uiResourceSelect {
public:
    static constexpr float ROW_STEP = 34.0f;

    uiFieldResourceSelect(const vec2& framePosition, const vec2& frameSize, ent::building_grain_field* field, int slot);

    void addCropOption(int crop);
    // The eight crops a field can grow, in the order the player sees them.
    void addAllCrops();
    void choose(int crop);

    ent::building_grain_field* fieldShown() const;
    int m_iSlot;
    int m_iRows = 0;
};

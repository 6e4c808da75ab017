#pragma once

#include "app/ui/ui_box.h"
#include "ent/resource.h"

// One stock cell of a properties panel: the resource's icon and amount, a
// mark for field harvests, and arrows for stock reserved or on its way in.
// Panels make, draw, hit-test and free their icons themselves.
class uiResourceIcon : public uiBox {
public:
    ent::resource m_resource;
    float m_flReserved = 0.0f;
    float m_flAwaiting = 0.0f;

    using uiBox::uiBox;

    void draw() override;
    vec2 getTooltipSize() override;
    void drawTooltip(const vec2& position, const vec2& size) override;
    bool hasTooltip() override { return true; }

    // What the cell shows in its corner: the amount's text (empty for
    // unlimited stock) and its colour.
    wstr amountText() const;
    vec3 amountColour() const;
    bool isUnlimited() const;
    // The display name, empty for an id outside the resource table.
    wstr name() const;
    // Tooltip lines after the name: awaited then reserved, each when above 0.
    int tooltipLines() const;
};

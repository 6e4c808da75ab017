#pragma once

#include <functional>
#include <utility>

#include "app/ui/ui_button.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

// Pieces shared by the panels that list goods in editable rows (the
// warehouse's stock targets, the granary's, the trading post's exports).
namespace listPanel {

// The list changed: the panel is built again once the running click is over
// (the boxes go through the UI system's deletion).
inline void rebuild(uiBuildingProperties* panel, ent::building* b)
{
    if (panel && panel->m_pBuilding == b) panel->setBuilding(b, true);
}

// The box at the top of a box's tree, where a row's chooser opens.
inline uiBox* topBox(uiBox* box)
{
    while (box && box->m_pParent) box = box->m_pParent;
    return box;
}

// The cross at a row's end that removes the row.
inline uiButton* deleteButton(const vec2& at, std::function<void(uiBox*)> onClick)
{
    auto* remove = new uiButton(at, hud::scaledSize(20, 20), wstr());
    remove->setTexture(hud::texture("ui_button_delete.png"));
    remove->setHoverTexture(hud::texture("ui_button_delete_hover.png"));
    remove->setOnClick(std::move(onClick));
    return remove;
}

} // namespace listPanel

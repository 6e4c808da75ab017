/*
 * Builds the panel pieces of the works that burn in charges and rebuilds the panel after a change.
 * Switch and bar are both added to the panel and also returned, so the caller can go on updating
 * them.
 */
#include "buildings/production/burn_works.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_progress_bar.h"
#include "buildings/building.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace burnWorks {

uiButton80* addSwitch(uiBuildingProperties& panel, bool on, std::function<void()> flip)
{
    auto* button = new uiButton80(townParts::panelPoint(panel, 40, 500));
    button->m_iIcon = hud::texture(on ? "ui_button_80_on.png" : "ui_button_80_off.png");
    button->setTooltip(hud::tr(on ? "Deactivate" : "Activate"), wstr());
    // The button keeps its own copy of the callback, so whatever flip refers to must still exist
    // when a click comes.
    button->setOnClick([flip = std::move(flip)](uiBox*) { flip(); });
    panel.addChild(button);
    return button;
}

uiProgressBar* addBurnBar(uiBuildingProperties& panel)
{
    auto* bar = new uiProgressBar(townParts::panelPoint(panel, 45, 136), hud::scaledSize(325, 10));
    panel.addChild(bar);
    return bar;
}

void rebuildPanelOf(ent::building& b)
{
    // For a building that is not selected there is no panel to rebuild, and the call does nothing.
    if (gpWorld && gpPlacement && gpPlacement->m_pSelected == &b) gpWorld->m_seams.frontEnd().refreshSelection();
}

} // namespace burnWorks

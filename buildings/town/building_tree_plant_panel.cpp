/*
 * Adds one translated line of text to the seedling's panel as a child widget, placed from the
 * panel's position by a scaled offset; a null panel is left alone.
 */
#include "app/ui/ui_static.h"
#include "buildings/town/building_tree_plant.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_tree_plant::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(new uiStatic(panel->m_vPosition + vec2(hud::scaled(120), hud::scaled(120)),
                                 hud::scaledSize(200, 20),
                                 hud::tr("The worker of the closest forestry will plant a tree here"), false));
}

} // namespace ent

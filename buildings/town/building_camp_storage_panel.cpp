/*
 * Adds a line of text to the info panel saying that the storage is temporary. Position and size go
 * through the HUD scaling, and without a panel nothing is added.
 */
#include "buildings/town/building_camp_storage.h"

#include "app/ui/ui_static.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_camp_storage::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(new uiStatic(panel->m_vPosition + vec2(hud::scaled(120), hud::scaled(120)),
                                 hud::scaledSize(200, 20),
                                 hud::tr("Temporary storage. Removed after resources depleted"), false));
}

} // namespace ent

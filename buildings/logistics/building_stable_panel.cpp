/*
 * Fills the stable's panel with the list of kept horses and the breeding switch, while the feed
 * and water reserve lines are worked out anew on every refresh.
 */
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/horse_keeping.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"

namespace ent {

// The horse list and the breeding switch; the reserves are drawn each frame.
void building_stable::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    auto* list = new uiHorseList(townParts::panelPoint(*panel, 40, 110), hud::scaledSize(340, 180), this);
    panel->addChild(list);
    list->setAnimals(m_aHorses);

    townParts::addFlagBox(*panel, 300, "Breed horses", m_bBreedHorses);
}

// The one flag picks both the years and the wording, false for feed and true for water, so a
// figure cannot end up beside the other's text.
wstr building_stable::reserveText(bool water) const { return horseKeeping::reserveText(reserveYears(water), water); }

void building_stable::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (panel) horseKeeping::drawReserves(*panel, 480, reserveText(false), reserveText(true));
}

} // namespace ent

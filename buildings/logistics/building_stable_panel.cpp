#include "app/ui/ui_check_box.h"
#include "buildings/logistics/building_stable.h"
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

    auto* breed = new uiCheckBox(townParts::panelPoint(*panel, 40, 300), hud::tr("Breed horses"));
    breed->setChecked(m_bBreedHorses);
    breed->setOnClick([this](uiBox* box) { m_bBreedHorses = static_cast<uiCheckBox*>(box)->isChecked(); });
    panel->addChild(breed);
}

wstr building_stable::reserveText(bool water) const
{
    return hud::tr(water ? "Water reserves: " : "Food reserves: ") + formatAge(reserveYears(water), false, true);
}

void building_stable::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const vec2 food = townParts::panelPoint(*panel, 40, 480);
    const vec2 water = townParts::panelPoint(*panel, 40, 495);
    hud::text(reserveText(false), food.x, food.y, hud::kBlack);
    hud::text(reserveText(true), water.x, water.y, hud::kBlack);
}

} // namespace ent

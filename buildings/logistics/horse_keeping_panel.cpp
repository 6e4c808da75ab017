/*
 * Words how many years a stock of feed or water lasts and draws both lines on a building's panel.
 */
#include "buildings/logistics/horse_keeping.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace horseKeeping {

wstr reserveText(float years, bool water)
{
    return hud::tr(water ? "Water reserves: " : "Food reserves: ") + formatAge(years, false, true);
}

void drawReserves(uiBuildingProperties& panel, float y, const wstr& food, const wstr& water)
{
    const vec2 foodAt = townParts::panelPoint(panel, 40, y);
    // The water's row lies 15 panel units lower: food at y 200 puts water at 215.
    const vec2 waterAt = townParts::panelPoint(panel, 40, y + 15);
    hud::text(food, foodAt.x, foodAt.y, hud::kBlack);
    hud::text(water, waterAt.x, waterAt.y, hud::kBlack);
}

} // namespace horseKeeping

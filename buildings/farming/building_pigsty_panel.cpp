/*
 * Shows the pigsty's herd on the building panel in two ways. The pig list and the limit slider are
 * widgets handed to the panel once, while the headcount and the reserves are redrawn as text from
 * the live members at every refresh.
 */
#include <cmath>

#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"

namespace ent {

// The pig list, the limit slider; the count and reserves are drawn each frame.
void building_pigsty::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    auto* list = new uiPigList(townParts::panelPoint(*panel, 40, 120), hud::scaledSize(340, 180), this);
    panel->addChild(list);
    list->setAnimals(m_aPigs);

    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 40, 320), hud::scaledSize(100, 18),
                                 hud::tr("Livestock limit:"), false));
    // The slider writes the member straight from its callback, so the next refresh already tests
    // the new limit.
    townParts::addCountSlider(*panel, 335, static_cast<float>(LIMIT_MAX), m_iLivestockLimit,
                              [this](int limit) { m_iLivestockLimit = limit; });
}

void building_pigsty::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const wstr count = hud::trFormat("Current: %i ", m_aPigs.size());
    // The point is the right edge of the text: its own width is taken off x, so a longer number
    // grows to the left.
    const vec2 countAt = townParts::panelPoint(*panel, 380, 320);
    hud::text(count, countAt.x - hud::textWidth(count), countAt.y, hud::kBlack);
    // An empty pen with the limit at zero shows no reserves; raising the limit brings them back
    // before the first pig comes.
    if (m_aPigs.isEmpty() && m_iLivestockLimit <= 0) return;
    const vec2 food = townParts::panelPoint(*panel, 40, 510);
    const vec2 water = townParts::panelPoint(*panel, 40, 525);
    hud::text(hud::tr("Food reserves: ") + formatAge(reserveYears(feedStock()), false, false), food.x, food.y,
              hud::kBlack);
    hud::text(hud::tr("Water reserves: ") +
                  formatAge(reserveYears(getResourceAmount(resource::WATER, false, false)), false, false),
              water.x, water.y, hud::kBlack);
}

} // namespace ent

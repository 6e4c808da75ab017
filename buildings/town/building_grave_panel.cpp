/*
 * Draws the buried citizen's name and, 30 scaled units lower, his years in white over the building
 * panel; an empty plot draws nothing.
 */
#include "buildings/town/building_grave.h"

#include <cmath>

#include "app/morvena.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_grave::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!isTaken() || !panel || !gpMorvena) return;
    morvena& ui = *gpMorvena;
    const vec2 at = panel->getPosition();
    const float x = at.x + panel->getSize().x * 0.5f;
    const float y = at.y + std::round(ui.scale(210.0f));
    const vec3 colour(1.0f, 1.0f, 1.0f);
    const wstr name = getBuriedName();
    // Half the text's width is taken off the panel's middle: at x 400, a name 120 wide starts at
    // 340.
    ui.drawText(name, x - ui.getTextWidth(name, ui.m_fontBig) * 0.5f, y, colour, ui.m_fontBig);
    const wstr years = getYearsText();
    ui.drawText(years, x - ui.getTextWidth(years, ui.m_fontBig) * 0.5f, y + std::round(ui.scale(30.0f)), colour,
                ui.m_fontBig);
}

} // namespace ent

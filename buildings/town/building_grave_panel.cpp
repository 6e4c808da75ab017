#include "buildings/town/building_grave.h"

#include "app/morvena.h"
#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "hud/ui_building_properties.h"
#include "world/placement/placement_state.h"
#include "world/world_state.h"
#include <cstdio>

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
    ui.drawText(name, x - ui.getTextWidth(name, ui.m_fontBig) * 0.5f, y, colour, ui.m_fontBig);
    const wstr years = getYearsText();
    ui.drawText(years, x - ui.getTextWidth(years, ui.m_fontBig) * 0.5f, y + std::round(ui.scale(30.0f)), colour,
                ui.m_fontBig);
}

} // namespace ent

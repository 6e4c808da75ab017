/*
 * Builds the info panel of a herd building and draws its changing lines. fillInfoPanel creates the
 * widgets, whose callbacks hold the building's pointer and act on its fields directly, while
 * refreshInfoPanel draws plain text over the panel from countText and reserveText. Both place
 * things through townParts::panelPoint, so a widget moved in one must be matched with the text
 * positions in the other.
 */
#include <cmath>
#include <cstring>

#include "app/ui/ui_button.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/animal_herd.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"
#include "world/map_messages.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kPastureKind = "building_grain_field-toloka";

} // namespace

// The cowshed's and the sheep farm's panel: the pasture button, the herd's
// list, the fallow box and the livestock limit; the count and reserves are
// drawn each frame.
void animal_herd::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    auto* pasture = new uiButton(townParts::panelPoint(*panel, 220, 105), hud::scaledSize(160, 30),
                                 hud::tr(m_pPasture ? "Go to pasture" : "Add pasture"));
    makeStandardButton(*pasture);
    // m_pPasture is read at the click, not when the panel is filled, so the action follows a
    // pasture set or taken away in between.
    pasture->setOnClick([this](uiBox*) {
        if (!gpWorld) return;
        if (m_pPasture)
            gpWorld->m_seams.frontEnd().selectBuilding(m_pPasture);
        else
            gpWorld->m_seams.frontEnd().startHoverBuilding(str(kPastureKind));
    });
    panel->addChild(pasture);

    const vec2 listAt = townParts::panelPoint(*panel, 40, 145);
    const vec2 listSize = hud::scaledSize(340, 180);
    // Only the exact name "sheep" gets the sheep list; any other kept animal falls through to the
    // cow list.
    uiLivestockList* list = std::strcmp(rules().m_szAnimal, "sheep") == 0
                                ? static_cast<uiLivestockList*>(new uiSheepList(listAt, listSize, this))
                                : new uiCowList(listAt, listSize, this);
    panel->addChild(list);
    list->setAnimals(m_aAnimals);

    townParts::addFlagBox(*panel, 335, "Use fallow field if available", m_bUseFallowField);

    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 45, 355), hud::scaledSize(100, 18),
                                 hud::tr("Livestock limit:"), false));
    townParts::addCountSlider(*panel, 370, static_cast<float>(rules().m_iLimitMax), m_iLivestockLimit,
                              [this](int limit) { m_iLivestockLimit = limit; });
}

wstr animal_herd::countText() const { return hud::trFormat("Current: %i ", m_aAnimals.size()); }

wstr animal_herd::reserveText(resource::type type) const
{
    // An empty shed with a limit above 0 still gets its line, because reserveYears then reckons
    // with the limit instead of the herd.
    if (m_aAnimals.isEmpty() && m_iLivestockLimit <= 0) return wstr();
    return hud::tr(type == resource::HAY ? "Hay reserves: " : "Water reserves: ") +
           formatAge(reserveYears(type), false, false);
}

void animal_herd::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const wstr count = countText();
    const vec2 countAt = townParts::panelPoint(*panel, 380, 355);
    // Subtracting the text's width aligns the line to the right, so it ends at the same point
    // however many digits the count has.
    hud::text(count, countAt.x - hud::textWidth(count), countAt.y, hud::kBlack);
    const vec2 hay = townParts::panelPoint(*panel, 40, 480);
    const vec2 water = townParts::panelPoint(*panel, 40, 495);
    hud::text(reserveText(resource::HAY), hay.x, hay.y, hud::kBlack);
    hud::text(reserveText(resource::WATER), water.x, water.y, hud::kBlack);
}

} // namespace ent

#include "tests/support/panel_hiring.h"

#include "buildings/building.h"
#include "hud/ui_vacancy_list.h"

namespace {

// The place of the list that offers to open a vacancy, as the panel's
// frame leaves it after following the building.
uiWorkerIcon* openablePlace(uiVacancyList& list)
{
    for (int i = 0; i < list.slotCount(); ++i) {
        uiWorkerIcon* icon = list.icon(i);
        if (!icon) continue;
        icon->update();
        if (icon->m_bCanOpen) return icon;
    }
    return nullptr;
}

} // namespace

void openPostsAsThePanelDoes(ent::building& building, int count)
{
    const int kind =
        building.getTypeName() == "building_construction_office" ? uiVacancyList::BUILDERS : uiVacancyList::WORKERS;
    uiVacancyList list(vec2(0.0f, 0.0f), vec2(340.0f, 50.0f), &building, kind);
    for (int opened = 0; opened < count; ++opened) {
        uiWorkerIcon* place = openablePlace(list);
        if (!place) return;
        place->onLeftDown();
    }
}

void openManagerPostAsThePanelDoes(ent::building& building)
{
    uiWorkerIcon place(vec2(0.0f, 0.0f), vec2(42.0f, 42.0f), &building, -1);
    place.m_bManagerPlace = true;
    place.update();
    place.onLeftDown();
}

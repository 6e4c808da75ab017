/*
 * Changes a building's posts by pressing the HUD's own worker icons, built for the one call and
 * never shown. A list or icon is first brought up to date from the building, then its mouse
 * handler is called directly: a left press opens a place, a right press lets a worker go or
 * cancels a waiting place.
 */
#include "tests/support/panel_hiring.h"

#include "buildings/building.h"
#include "ent/citizen.h"
#include "hud/ui_vacancy_list.h"

namespace {

// The first slot that can be opened, or null when none can, which ends the loop in
// openPostsAsThePanelDoes() early.
uiWorkerIcon* nextPlaceToOpen(const uiVacancyList& list)
{
    for (int i = 0; i < list.slotCount(); ++i)
        if (uiWorkerIcon* icon = list.icon(i); icon && icon->m_bCanOpen) return icon;
    return nullptr;
}

} // namespace

int openPostsAsThePanelDoes(ent::building& building, int count)
{
    uiVacancyList list(vec2(), vec2(400.0f, 100.0f), &building, uiVacancyList::WORKERS);
    int opened = 0;
    for (; opened < count; ++opened) {
        // Read anew before each press, since the press before it may have changed what the slots
        // show.
        list.refresh();
        list.update();
        uiWorkerIcon* icon = nextPlaceToOpen(list);
        if (!icon) break;
        icon->onLeftDown();
    }
    return opened;
}

bool letGoAsThePanelDoes(ent::building& building, ent::citizen& worker)
{
    // The builders list is built only when no icon of the workers list holds this worker.
    for (const int kind : {uiVacancyList::WORKERS, uiVacancyList::BUILDERS}) {
        uiVacancyList list(vec2(), vec2(400.0f, 100.0f), &building, kind);
        list.refresh();
        list.update();
        for (int i = 0; i < list.slotCount(); ++i)
            if (uiWorkerIcon* icon = list.icon(i); icon && icon->m_pCitizen == &worker) {
                icon->onRightDown();
                return true;
            }
    }
    return false;
}

bool letAManGoAsThePanelDoes(ent::building& building, int keep)
{
    // With `keep` at 2, a building of two workers is left alone and one of three may lose a man.
    if (building.m_aWorkers.size() <= keep) return false;
    for (ent::citizen* c : building.m_aWorkers)
        if (c && c->isMale()) return letGoAsThePanelDoes(building, *c);
    return false;
}

bool letTheManagerGoAsThePanelDoes(ent::building& building)
{
    // The flag has to be set before update(), because the check after it reads what update() found
    // for the manager's place.
    uiWorkerIcon place(vec2(), vec2(42.0f, 42.0f), &building, -1);
    place.m_bManagerPlace = true;
    place.update();
    if (!place.m_pCitizen) return false;
    place.onRightDown();
    return true;
}

int closePostsAsThePanelDoes(ent::building& building)
{
    int closed = 0;
    for (bool found = true; found;) {
        // Each pass builds a new list and presses one icon at most, so no icon is used after a
        // press has changed the posts. The scan runs from the last slot down, and a pass that
        // finds neither a worker nor a waiting place ends the loop.
        uiVacancyList list(vec2(), vec2(400.0f, 100.0f), &building, uiVacancyList::WORKERS);
        list.refresh();
        list.update();
        found = false;
        for (int i = list.slotCount() - 1; i >= 0 && !found; --i)
            if (uiWorkerIcon* icon = list.icon(i); icon && (icon->m_pCitizen || icon->m_bHiring)) {
                icon->onRightDown();
                found = true;
                ++closed;
            }
    }
    return closed;
}

bool openManagerPostAsThePanelDoes(ent::building& building)
{
    uiWorkerIcon place(vec2(), vec2(42.0f, 42.0f), &building, -1);
    place.m_bManagerPlace = true;
    place.update();
    if (!place.m_bCanOpen) return false;
    place.onLeftDown();
    return true;
}

#include "buildings/building.h"

#include <algorithm>

#include "app/localisation.h"
#include "ent/citizen.h"
#include "world/world_state.h"

namespace ent {

namespace {

wstr tr(const char* text) { return translated(text); }

bool isBuildersOffice(const base* e) { return e && (e->isConstructionDepartment() || e->isConstructionOffice()); }

// The most workers any one forestry of the town has (felling needs two), as
// the world counts them once a frame: every site's status line reads it.
int foresterCount() { return gpWorld->m_iForesterCount; }

int builderCount()
{
    int builders = 0;
    for (base* e : gpWorld->m_aBuildings)
        if (isBuildersOffice(e)) builders += static_cast<building*>(e)->m_aWorkers.size();
    return builders;
}

int wantedBuilders()
{
    int wanted = 0;
    for (base* e : gpWorld->m_aBuildings)
        if (isBuildersOffice(e)) wanted += static_cast<building*>(e)->m_iWantedWorkers;
    return wanted;
}

// The project the builders work on now: the one the world chose last, else
// the head of the queue.
const base* currentProject()
{
    if (gpWorld->m_pCurrentProject) return gpWorld->m_pCurrentProject;
    return gpWorld->m_aProjects.isEmpty() ? nullptr : gpWorld->m_aProjects[0];
}

} // namespace

wstr building::getStatusText()
{
    if (!m_aTreesToRemove.isEmpty()) {
        const int foresters = foresterCount();
        if (foresters == 0) return tr("No foresters to remove trees");
        if (foresters == 1) return tr("Need at least 2 foresters to remove trees");
        wstr text;
        text.format(tr("Removing trees. %i left").c_str(), m_aTreesToRemove.size());
        return text;
    }
    if (m_eState == CONSTRUCTION) return constructionStatus();
    if (m_eState == ACTIVE) {
        const int month = static_cast<int>(gpWorld->m_dYearTime * 0.0006) % 12;
        if ((month < 4 || month > 8) && isType("building_hay_dryer")) return tr("Not a mowing season");
        if (m_bEmptying) return tr("Emptying storage");
        if (isStorageFull()) return tr("Storage is full");
    }
    return wstr();
}

wstr building::constructionStatus()
{
    if (m_bPaused) return tr("Construction is paused");
    // The builders pass over a site that waits for a material nobody has, so
    // the site they serve need not head the queue, and the one passed over
    // says what it waits for wherever it stands.
    if (currentProject() != this && !waitsForAbsentMaterials()) return tr("In queue");
    if (!m_aNeededResources.isEmpty() && getDeliverableNeeds(false) == 0) {
        const resource& needed = m_aNeededResources[0];
        if (gpWorld->getResourceTotal(needed.m_eType, false) <= 0.001f) {
            wstr text = tr("Can't find ");
            text += resource::getName(needed);
            text += tr(" anywhere");
            return text;
        }
    }
    const int builders = builderCount();
    if (builders == 0 && wantedBuilders() > 0) return tr("Looking for builders");
    if (builders == 0) return tr("No builders hired");
    return tr(m_bDemolishing ? "Demolition in progress" : "Construction in progress");
}

} // namespace ent

/*
 * Gives builders a workplace without a body: it is active from the start, borrows its parent's
 * entrance and shrinks its box to a point. Workers asking for a task are sent to the project the
 * world names, first to supply it and then to build it.
 */
#include "buildings/logistics/building_construction_department.h"

#include "buildings/builder_tasks.h"
#include "core/archive.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

building_construction_department::building_construction_department()
{
    m_eState = ACTIVE;
    m_iMaxWorkers = BUILDERS;
    m_iVacancySex = citizen::MALE;
}

void building_construction_department::init()
{
    m_bNoFootprint = true;
    m_bNoStorage = true;
}

void building_construction_department::save(archive& ar)
{
    building::save(ar);
    ar.writeEntRef(m_pParentBuilding);
}

void building_construction_department::load(archive& ar)
{
    building::load(ar);
    // A reference to something that is no building resolves to none.
    ar.readEntRef(&m_pParentBuilding);
}

void building_construction_department::update()
{
    // Tried again on each update until the parent has an entrance node; once found, it is kept.
    if (m_eState == ACTIVE && !m_pEntrance && m_pParentBuilding) m_pEntrance = m_pParentBuilding->getEntranceNode();
    m_vBoxMin = m_vPos;
    m_vBoxMax = m_vPos;
    building::update();
}

std::shared_ptr<ai::task> building_construction_department::getNextTask(citizen* worker)
{
    if (!worker || !gpWorld) return nullptr;
    building* project = gpWorld->getNextProject(false, true);
    if (!project) return nullptr;
    // When no supply task can be made, the worker still goes on to any open build steps, so
    // missing material does not hold up work that can be done.
    if (project->getDeliverableNeeds(true) > 0)
        if (std::shared_ptr<ai::task> supply = builderTasks::supply(*this, *project, worker)) return supply;
    if (project->countOpenBuildSteps() > 0) return builderTasks::build(*this, *project, worker, true);
    return nullptr;
}

} // namespace ent

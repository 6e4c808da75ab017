/*
 * Hands builders their next job on the world's current project. Each request looks at the project
 * afresh: materials come first, then open build steps, and whatever is left goes to the base
 * class, as do requests made while the office is not active.
 */
#include "buildings/town/building_construction_office.h"

#include "buildings/builder_tasks.h"

#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

void building_construction_office::init()
{
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex("building_construction_office.tst"),
                       townParts::modelIndex("building_construction_office.build"));
    m_iMaxWorkers = BUILDERS;
    m_iVacancySex = citizen::MALE;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
}

void building_construction_office::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(10.0f, 0.0f, 10.0f)), true, false, false, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(10.0f, 0.0f, -65.0f)), true, false, false, true);
    building::createNodes();
}

std::shared_ptr<ai::task> building_construction_office::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE || !worker || !gpWorld) return building::getNextTask(worker);
    building* project = gpWorld->getNextProject(false, true);
    if (!project) return building::getNextTask(worker);
    // Needing goods does not mean that a supply job can be made. When none comes back, the worker
    // goes on to the build steps below, so missing materials do not keep him from work that is
    // already possible.
    if (project->getDeliverableNeeds(true) > 0)
        if (std::shared_ptr<ai::task> supply = builderTasks::supply(*this, *project, worker)) return supply;
    if (project->countOpenBuildSteps() > 0) return builderTasks::build(*this, *project, worker, false);
    return building::getNextTask(worker);
}

} // namespace ent

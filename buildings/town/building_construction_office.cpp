#include "buildings/town/building_construction_office.h"

#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/map_view.h"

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

void building_construction_office::continueDutyAfter(ai::task& job)
{
    NavNode* last = job.hasActions() ? job.getLastNode() : m_pEntrance;
    job.addAction(last, 0.0f, this, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
}

std::shared_ptr<ai::task> building_construction_office::supplyTask(building& project, citizen* worker)
{
    std::shared_ptr<ai::task> job;
    project.getConstructionSupplyTask(job, worker, nullptr);
    if (!job)
        return nullptr;
    if (!worker->m_bAtWork) {
        if (job->hasActions()) {
            const ai::action* first = job->front();
            job->addAction(first->m_pNode, 0.0f, this, ai::action::START_SHIFT, true, first->m_iHeldModel, nullptr,
                           0.0f);
        } else {
            job->m_flStartTime = static_cast<float>(gpMap->getGameTime());
            job->addAction(nullptr, 0.0f, this, ai::action::START_SHIFT, true, -1, nullptr, 0.0f);
        }
    }
    continueDutyAfter(*job);
    return job;
}

std::shared_ptr<ai::task> building_construction_office::buildTask(building& project, citizen* worker)
{
    NavNode* site = project.getEntranceNode();
    const vec3 at = site ? site->vPos : project.m_vPos;
    const float dx = worker->m_vPos.x - at.x;
    const float dz = worker->m_vPos.z - at.z;
    if (dx * dx + dz * dz <= NEAR_SITE * NEAR_SITE) {
        if (!worker->m_bAtWork)
            worker->m_bAtWork = true;
        std::shared_ptr<ai::task> job = project.getNextTask(worker);
        if (job)
            continueDutyAfter(*job);
        return job;
    }
    auto walk = std::make_shared<ai::task>();
    walk->m_iType = ai::PLAN_GO_TO_CONSTRUCTION;
    walk->addAction(site, 0.0f, this, ai::action::GO_TO_SITE, false, -1, nullptr, 0.0f);
    walk->addAction(site, 0.0f, this, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
    return walk;
}

std::shared_ptr<ai::task> building_construction_office::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE || !worker || !gpMap)
        return building::getNextTask(worker);
    building* project = gpMap->getNextProject(false, true);
    if (!project)
        return building::getNextTask(worker);
    if (project->getDeliverableNeeds(true) > 0)
        if (std::shared_ptr<ai::task> supply = supplyTask(*project, worker))
            return supply;
    if (project->countOpenBuildSteps() > 0)
        return buildTask(*project, worker);
    return building::getNextTask(worker);
}

} // namespace ent

#include "buildings/builder_tasks.h"

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/occupied_space.h"
#include "world/world_state.h"

namespace builderTasks {

namespace {

void comeBackAfter(ent::building& workplace, ai::task& job)
{
    NavNode* last = job.hasActions() ? job.getLastNode() : workplace.m_pEntrance;
    job.addAction(last, 0.0f, &workplace, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
}

bool insideOutline(const ent::building& project, const vec3& at)
{
    if (!gpWorld) return false;
    for (const occupiedSpace& space : gpWorld->m_aOccupiedSpace)
        if (space.m_pOwner == &project && !space.m_bPath && pointInConvexPolygon(at, space.m_aPolygon)) return true;
    return false;
}

} // namespace

std::shared_ptr<ai::task> supply(ent::building& workplace, ent::building& project, ent::citizen* worker)
{
    std::shared_ptr<ai::task> job;
    project.getConstructionSupplyTask(job, worker, nullptr);
    if (!job) return nullptr;
    if (!worker->m_bAtWork) {
        if (job->hasActions()) {
            const ai::action* first = job->front();
            job->addAction(first->m_pNode, 0.0f, &workplace, ai::action::START_SHIFT, true, first->m_iHeldModel,
                           nullptr, 0.0f);
        } else {
            job->m_flStartTime = static_cast<float>(gpWorld->getGameTime());
            job->addAction(nullptr, 0.0f, &workplace, ai::action::START_SHIFT, true, -1, nullptr, 0.0f);
        }
    }
    comeBackAfter(workplace, *job);
    return job;
}

std::shared_ptr<ai::task> build(ent::building& workplace, ent::building& project, ent::citizen* worker,
                                bool bOnSiteCounts)
{
    NavNode* site = project.getEntranceNode();
    const vec3 at = site ? site->vPos : project.m_vPos;
    const float dx = worker->m_vPos.x - at.x;
    const float dz = worker->m_vPos.z - at.z;
    const bool near = dx * dx + dz * dz <= NEAR_SITE * NEAR_SITE;
    if (near || (bOnSiteCounts && insideOutline(project, worker->m_vPos))) {
        if (!worker->m_bAtWork) {
            worker->m_bAtWork = true;
            worker->m_flTiredness = 0.0f;
        }
        std::shared_ptr<ai::task> job = project.getNextTask(worker);
        if (job) comeBackAfter(workplace, *job);
        return job;
    }
    auto walk = std::make_shared<ai::task>();
    walk->m_iType = ai::PLAN_GO_TO_CONSTRUCTION;
    walk->addAction(site, 0.0f, &workplace, ai::action::GO_TO_SITE, false, -1, nullptr, 0.0f);
    walk->addAction(site, 0.0f, &workplace, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
    return walk;
}

} // namespace builderTasks

#include "buildings/builder_tasks.h"

#include <unordered_set>
#include <vector>

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/nav/nav_requests.h"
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

float groundDistanceSq(const vec3& a, const vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The nodes linked with `from`, when they are no more than POCKET_NODES:
// ground that fences close off from the town. Empty when the search passes
// that count, as it does at once from any node in the open town.
std::unordered_set<NavNode*> closedPocketOf(NavNode* from)
{
    std::unordered_set<NavNode*> pocket{from};
    std::vector<NavNode*> open{from};
    while (!open.empty()) {
        NavNode* node = open.back();
        open.pop_back();
        for (NavNode* next : node->aNeighbours) {
            if (!next || next->isDeleted() || !pocket.insert(next).second) continue;
            if (static_cast<int>(pocket.size()) > POCKET_NODES) return {};
            open.push_back(next);
        }
    }
    return pocket;
}

// For a builder outside the pocket, the town's node nearest the entrance
// outside it, within reach of the site. Null when there is none, and for a
// builder inside (his node, or the node nearest him, lies in the pocket):
// his way to the entrance is open.
NavNode* wayInFromOutside(const NavNode& entrance, const std::unordered_set<NavNode*>& pocket,
                          const ent::citizen& worker)
{
    NavNode* best = nullptr;
    float bestSq = NEAR_SITE * NEAR_SITE;
    NavNode* his = worker.m_pCurrentNode;
    float hisSq = 0.0f;
    for (NavNode* node : gpWorld->m_aNodes) {
        // Manual links mark nodes of a single use: a site's work places, the
        // start the path workers move to wherever a search begins.
        if (!node || node->isDeleted() || node->bWater || node->bManualLinks) continue;
        if (!worker.m_pCurrentNode) {
            const float d = groundDistanceSq(node->vPos, worker.m_vPos);
            if (!his || d < hisSq) {
                his = node;
                hisSq = d;
            }
        }
        if (node->bBuildingNode || node->iIsland != entrance.iIsland || pocket.count(node)) continue;
        const float d = groundDistanceSq(node->vPos, entrance.vPos);
        if (d < bestSq) {
            bestSq = d;
            best = node;
        }
    }
    return his && pocket.count(his) ? nullptr : best;
}

// Where a builder far from the site walks to. Yards fenced all round can
// close off the ground a site stands on, after it was placed or with it: no
// way leads to its entrance then, though the build steps, walked straight
// over the site, would carry a builder in from close by. Such a site is
// walked to at the town's node nearest its entrance; any other at its
// entrance.
NavNode* approachTo(NavNode* site, const ent::citizen& worker)
{
    if (!site || !gpWorld) return site;
    const navGraphLock graph(*gpWorld);
    const std::unordered_set<NavNode*> pocket = closedPocketOf(site);
    if (pocket.empty()) return site;
    NavNode* outside = wayInFromOutside(*site, pocket, worker);
    return outside ? outside : site;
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
    bool near = groundDistanceSq(worker->m_vPos, at) <= NEAR_SITE * NEAR_SITE;
    near = near || (bOnSiteCounts && insideOutline(project, worker->m_vPos));
    NavNode* approach = near ? site : approachTo(site, *worker);
    near = near || (approach != site && groundDistanceSq(worker->m_vPos, approach->vPos) <= NEAR_SITE * NEAR_SITE);
    if (near) {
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
    walk->addAction(approach, 0.0f, &workplace, ai::action::GO_TO_SITE, false, -1, nullptr, 0.0f);
    walk->addAction(approach, 0.0f, &workplace, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
    return walk;
}

} // namespace builderTasks

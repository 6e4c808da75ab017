#include "buildings/builder_tasks.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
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

// The ways into a pocket for a builder: the nodes outside it within
// FENCED_SITE_REACH of the site, nearest the entrance first, and the builder's own node (or
// the node nearest him).
struct waysIn {
    std::vector<NavNode*> nodes;
    NavNode* his = nullptr;
};

waysIn waysInFromOutside(const NavNode& entrance, const std::unordered_set<NavNode*>& pocket,
                         const ent::citizen& worker)
{
    std::vector<std::pair<float, NavNode*>> near;
    waysIn ways;
    ways.his = worker.m_pCurrentNode;
    float hisSq = 0.0f;
    for (NavNode* node : gpWorld->m_aNodes) {
        // Manual links mark nodes of a single use: a site's work places, the
        // start the path workers move to wherever a search begins.
        if (!node || node->isDeleted() || node->bWater || node->bManualLinks) continue;
        if (!worker.m_pCurrentNode) {
            const float d = groundDistanceSq(node->vPos, worker.m_vPos);
            if (!ways.his || d < hisSq) {
                ways.his = node;
                hisSq = d;
            }
        }
        if (node->bBuildingNode || node->iIsland != entrance.iIsland || pocket.count(node)) continue;
        const float d = groundDistanceSq(node->vPos, entrance.vPos);
        if (d <= FENCED_SITE_REACH * FENCED_SITE_REACH) near.emplace_back(d, node);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->iSerial < b.second->iSerial;
    });
    for (const auto& [d, node] : near) ways.nodes.push_back(node);
    return ways;
}

// Where a builder far from the site walks to. Yards fenced all round can
// close off the ground a site stands on, after it was placed or with it: no
// way leads to its entrance then, though the build steps, walked straight
// over the site, would carry a builder in from close by. Such a site is
// walked to at the node nearest its entrance that the builder can reach
// (the pocket next door may be closed too), farther than NEAR_SITE only when
// no such node lies nearer: a site frozen at the head of the build queue
// holds all the town's building. Any other site is walked to at its
// entrance, as is a closed-off site for a builder inside its pocket.
NavNode* approachTo(NavNode* site, const ent::citizen& worker)
{
    if (!site || !gpWorld) return site;
    const navGraphLock graph(*gpWorld);
    const std::unordered_set<NavNode*> pocket = closedPocketOf(site);
    if (pocket.empty()) return site;
    const waysIn ways = waysInFromOutside(*site, pocket, worker);
    if (ways.his && pocket.count(ways.his)) return site;
    for (NavNode* outside : ways.nodes) {
        const std::unordered_set<NavNode*> around = closedPocketOf(outside);
        if (around.empty() || around.count(ways.his)) return outside;
    }
    return site;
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

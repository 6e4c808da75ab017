/*
 * Repairs the world of a loaded game in place, choosing most steps by comparing the file's format
 * version with named thresholds. The first entry point works on the node graph, the path cache,
 * queued tasks, islands and move requests; the two later ones settle deleted nodes still counted
 * as held and dwellings left on hold. Nodes are freed only through removeNodes, which clears the
 * references to them before it deletes. The steps that link or free nodes hold an islandReadLock,
 * because navigation threads read the graph meanwhile.
 */
#include "save/version_ports.h"

#include <cmath>
#include <vector>

#include "buildings/building.h"
#include "buildings/town/building_base_living.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "save/level_settings.h"
#include "save/saved_game_items.h"
#include "world/move_requests.h"
#include "world/nav/nav_graph.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"
#include "world/nav/terrain_nodes.h"
#include "world/nav/unreachable_pairs.h"
#include "world/occupied_space.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

namespace {

// Only NaN fails here; an infinite coordinate passes.
bool isNumber(const vec3& v) { return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z); }

// Task type of a taverner's serving round; older games could queue it
// behind itself for ever.
constexpr int32_t TAVERN_SERVING_TASK = 12;

void forgetInTask(ai::task* t, const std::unordered_set<NavNode*>& gone)
{
    // The step itself stays in the task with a null node, so the number and order of the actions
    // do not change.
    if (!t) return;
    for (ai::action* step : t->m_aActions)
        if (gone.count(step->m_pNode)) step->m_pNode = nullptr;
}

void forgetInEntity(ent::base* e, const std::unordered_set<NavNode*>& gone)
{
    for (const auto& queued : e->m_aTaskQueue) forgetInTask(queued.get(), gone);
    if (e->isAgent()) {
        auto* a = static_cast<ent::agent*>(e);
        forgetInTask(a->m_pTask.get(), gone);
        if (gone.count(a->m_pCurrentNode) || gone.count(a->m_pPendingNode)) {
            if (gone.count(a->m_pCurrentNode)) a->m_pCurrentNode = nullptr;
            if (gone.count(a->m_pPendingNode)) a->m_pPendingNode = nullptr;
            // The path led from or to the node; it is asked for again.
            a->m_aPath.clear();
            a->m_iPathIndex = 0;
            a->m_flPathProgress = 0.0f;
            a->m_flPathLength = 0.0f;
        }
    }
    if (e->isBuilding()) {
        auto* b = static_cast<ent::building*>(e);
        for (NavNode** slot : b->savedNodeSlots())
            if (gone.count(*slot)) *slot = nullptr;
        // Compacts each list in place: kept never passes i, so no unread entry is overwritten and
        // the order holds. With B gone, A, B, C becomes A, C and the size drops to 2.
        for (chunk_array<NavNode*>* list : {&b->m_aNodes, &b->m_aBuildNodes, &b->m_aVehicleNodes}) {
            int kept = 0;
            for (int i = 0; i < list->size(); ++i)
                if (!gone.count((*list)[i])) (*list)[kept++] = (*list)[i];
            list->resize(kept);
        }
    }
}

// No cached path, entity, entry node or fishing spot may keep a node that
// is freed.
void forgetNodes(worldState& w, const std::unordered_set<NavNode*>& gone)
{
    // The entry is deleted here, not merely unlinked. Only its two ends are compared; a path that
    // passes through a gone node on its way is kept, which is why dropDeletedNodes searches the
    // points first.
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) {
        int kept = 0;
        for (int i = 0; i < list.size(); ++i) {
            PathCacheEntry* e = list[i];
            if (gone.count(e->pFrom) || gone.count(e->pTo))
                delete e;
            else
                list[kept++] = e;
        }
        list.resize(kept);
    }
    for (ent::base* e : w.m_aEnts) forgetInEntity(e, gone);
    if (gone.count(w.m_pLandEntryNode)) w.m_pLandEntryNode = nullptr;
    if (gone.count(w.m_pRiverEntryNode)) w.m_pRiverEntryNode = nullptr;
    for (fishingSpot& s : w.m_aFishingSpots)
        if (gone.count(s.m_pNode)) s.m_pNode = nullptr;
}

// Moves of goods to or from a camp or cart parking cannot be carried out;
// both ends get back what the move held, or the goods stay locked away.
void dropParkingMoves(worldState& w)
{
    // A null end is not a parking, so such a move is judged by its other end alone.
    const auto isParking = [](const ent::building* b) {
        return b && (b->getTypeName() == "building_camp_parking" || b->getTypeName() == "building_cart_parking");
    };
    // m refers into the list being compacted. Its slot is still intact when releaseMoveRequest
    // reads it, because writes go only to slots at or before i.
    int kept = 0;
    for (int i = 0; i < w.m_aMoveRequests.size(); ++i) {
        const moveRequest& m = w.m_aMoveRequests[i];
        if (!isParking(m.m_pSource) && !isParking(m.m_pDestination))
            w.m_aMoveRequests[kept++] = m;
        else
            releaseMoveRequest(m);
    }
    w.m_aMoveRequests.resize(kept);
}

void addRiverEntry(worldState& w)
{
    // A world that already has a river entry keeps it, and without a level there is no position to
    // take.
    if (w.m_pRiverEntryNode || !w.m_pLevel) return;
    NavNode* node = w.createNavNode(w.m_pLevel->m_vRiverEntry, false);
    if (!node) return;
    // Set before the node is listed and linked, so that relink and the navigation threads meet it
    // as a water node.
    node->bWater = true;
    const islandReadLock graph(w);
    w.m_aNodes.push(node);
    node->relink(asSpan(w.m_aNodes), true, false);
    w.m_pRiverEntryNode = node;
}

void breakTavernerCycles(worldState& w)
{
    // One serving round anywhere in the queue is enough to cancel the queued tasks. The current
    // task is not examined.
    for (ent::base* e : w.m_aEnts) {
        if (!e->isCitizen()) continue;
        auto* c = static_cast<ent::citizen*>(e);
        // The ports run before the citizens take up their saved workplaces.
        const ent::base* work = c->getWorkplaceOrSaved();
        if (!work || !work->isTavern()) continue;
        bool serving = false;
        for (const auto& t : c->m_aTaskQueue) serving = serving || (t && t->m_iType == TAVERN_SERVING_TASK);
        if (!serving) continue;
        logLine("Fixing taverner cycle bug (pre 460)");
        c->cancelQueuedTasks();
    }
}

// Older games scattered the land nodes more thinly and linked them further;
// the ground gets the scatter of today's levels.
void replaceTerrainNodes(worldState& w)
{
    logLine("Porting to new terrain nodes system (460+)");
    // The navigation threads run while a game loads; the graph is theirs to
    // read until the new nodes are in and the old ones gone.
    const islandReadLock graph(w);
    // Collected before the new nodes join the list; they are terrain nodes too and would otherwise
    // be removed with the old ones.
    std::unordered_set<NavNode*> old;
    for (NavNode* n : w.m_aNodes)
        if (n->bTerrain && !n->bWater) old.insert(n);
    const float far = NavNode::LAND_LINK_DISTANCE;
    for (NavNode* n : w.m_aNodes) {
        if (n->bWater || n->pBuilding) continue;
        // Walks from the end because removeNeighbour shortens the list being walked. The link is
        // cut from both sides so that none is left one-way. Length is measured flat, without
        // height, and a link of exactly the limit goes too.
        for (int i = n->aNeighbours.size() - 1; i >= 0; --i) {
            NavNode* m = n->aNeighbours[i];
            if (!m) continue;
            const float dx = m->vPos.x - n->vPos.x;
            const float dz = m->vPos.z - n->vPos.z;
            if (std::sqrt(dx * dx + dz * dz) < far) continue;
            n->removeNeighbour(m);
            m->removeNeighbour(n);
        }
    }
    poissonDiscSet samples;
    // The samples start at 0 on both axes, so 5000 is taken off each to centre them on the origin:
    // sample (2000, 9000) becomes x -3000, z 4000. Points with ground below 0 get no node; ground
    // at 12 puts the node at 17.
    poissonDiscSample(&samples, 10000, 10000, 120.0f, 30);
    std::vector<NavNode*> fresh;
    for (const vec2& s : samples.points) {
        const vec3 p(s.x - 5000.0f, 0.0f, s.y - 5000.0f);
        const float h = w.getTerrainHeight(p, false);
        if (h < 0.0f) continue;
        auto* node = new NavNode(vec3(p.x, h + 5.0f, p.z));
        node->bTerrain = true;
        node->iChunk = w.getTerrainChunkIndex(node->vPos);
        w.m_aNodes.push(node);
        fresh.push_back(node);
    }
    linkNewNodes(w, fresh, far);
    // Runs after the linking, since an island spreads through neighbours. A node still at -1 takes
    // the island of the ground it stands on, and neighbours numbered differently are renumbered to
    // match.
    for (NavNode* node : fresh) {
        if (node->iIsland != -1) continue;
        const int island = w.getLandIslandAt(node->vPos, false);
        if (island < 0) continue;
        node->iIsland = island;
        for (NavNode* neighbour : node->aNeighbours)
            if (neighbour && neighbour->iIsland != island) neighbour->setIslandRecursive(island, false, 0);
    }
    removeNodes(w, old);
    // removeNodes dropped only the paths that began or ended at an old node. The others were also
    // laid over the old scatter, so the whole cache is emptied.
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) PathCacheEntry::deleteList(list);
}

// Only tasks count as use, queued or current; an agent's current and pending nodes are not looked
// at.
bool nodeInUse(worldState& w, const NavNode* node)
{
    for (ent::base* e : w.m_aEnts) {
        for (const auto& t : e->m_aTaskQueue)
            if (t && t->usesNode(node)) return true;
        if (e->isAgent()) {
            const auto* a = static_cast<const ent::agent*>(e);
            if (a->m_pTask && a->m_pTask->usesNode(node)) return true;
        }
    }
    return false;
}

void settleTownIslandAndTrees(worldState& w)
{
    // The first active dwelling, in entity order, whose entrance lies on a numbered island decides
    // the main island. Without one the loaded value stays.
    for (ent::base* e : w.m_aEnts) {
        if (!e->isBaseLiving()) continue;
        const auto* b = static_cast<const ent::building*>(e);
        if (b->m_eState != ent::building::ACTIVE || !b->m_pEntrance || b->m_pEntrance->iIsland < 0) continue;
        w.m_iMainIsland = b->m_pEntrance->iIsland;
        break;
    }
    const islandReadLock graph(w);
    // The index is built once for all trees. A tree outside the terrain chunks keeps the island it
    // has.
    const landIslandIndex islands(w);
    for (TreeInstance* t : w.m_aTrees)
        if (w.getTerrainChunkIndex(t->m_vPos) >= 0) t->m_iIsland = islands.at(t->m_vPos);
}

// Deleted nodes that nothing will walk to again; their cached paths go first.
void dropDeletedNodes(worldState& w)
{
    const islandReadLock graph(w);
    std::unordered_set<NavNode*> gone;
    for (NavNode* n : w.m_aNodes)
        if (n->isDeleted() && !nodeInUse(w, n)) gone.insert(n);
    if (gone.empty()) return;
    // Path points hold positions, not node pointers, so a node on the way is recognised by exactly
    // equal coordinates. This must happen while the nodes still exist, as their positions are read
    // here.
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) {
        int kept = 0;
        for (int i = 0; i < list.size(); ++i) {
            bool touches = false;
            for (const pathPoint& p : list[i]->aPoints)
                for (const NavNode* n : gone)
                    touches =
                        touches || (p.m_vPos.x == n->vPos.x && p.m_vPos.y == n->vPos.y && p.m_vPos.z == n->vPos.z);
            if (touches)
                delete list[i];
            else
                list[kept++] = list[i];
        }
        list.resize(kept);
    }
    removeNodes(w, gone);
}

// Deleted nodes that older games still counted as held are let go, so the
// navigation thread frees them.
void releaseDeletedNodes(worldState& w)
{
    // A node that some task still uses keeps its count, so it is not freed under that task.
    for (NavNode* n : w.m_aNodes)
        if (n->isDeleted() && n->_iRefCount.load() > 0 && !nodeInUse(w, n)) n->_iRefCount.store(0);
}

// Older games left a dwelling put on hold when a family moved into it, so
// the family's leaving kept it closed to newcomers for good.
void forgetNewcomerReservations(worldState& w)
{
    for (ent::base* e : w.m_aEnts) {
        // An empty dwelling that is on hold stays so.
        auto* home = dynamic_cast<ent::building_base_living*>(e);
        if (home && home->getFamily()) home->m_bOnHold = false;
    }
}

} // namespace

// Takes no lock itself; the callers here hold an islandReadLock around it. The order matters:
// outside references, the node list and the neighbours' links are cleared first, and the nodes are
// deleted last.
void removeNodes(worldState& w, const std::unordered_set<NavNode*>& gone)
{
    if (gone.empty()) return;
    forgetNodes(w, gone);
    int kept = 0;
    for (int i = 0; i < w.m_aNodes.size(); ++i) {
        NavNode* n = w.m_aNodes[i];
        if (!gone.count(n)) w.m_aNodes[kept++] = n;
    }
    w.m_aNodes.resize(kept);
    // Links are first set to null and taken out in a second pass, so no list shrinks while it is
    // walked. That pass also removes nulls that were there before.
    for (NavNode* n : w.m_aNodes)
        for (NavNode*& neighbour : n->aNeighbours)
            if (gone.count(neighbour)) neighbour = nullptr;
    for (NavNode* n : w.m_aNodes) n->aNeighbours.removeAll(nullptr);
    for (NavNode* n : gone) delete n;
}

int dropInvalidNodes(worldState& w)
{
    const islandReadLock graph(w);
    std::unordered_set<NavNode*> gone;
    for (NavNode* n : w.m_aNodes)
        if (!isNumber(n->vPos)) gone.insert(n);
    for (size_t i = 0; i < gone.size(); ++i) logLine("WARNING: Invalid node found. Deleting");
    // Noted before removeNodes, which strips all null links once it has anything to remove;
    // afterwards these nodes could no longer be told apart for the log. When no node is invalid,
    // the loop below does the stripping.
    std::unordered_set<NavNode*> withNullLinks;
    for (NavNode* n : w.m_aNodes)
        if (!gone.count(n) && n->aNeighbours.contains(nullptr)) withNullLinks.insert(n);
    removeNodes(w, gone);
    for (NavNode* n : w.m_aNodes) {
        if (!withNullLinks.count(n)) continue;
        logLine("WARNING: Invalid node connection found. Deleting");
        n->aNeighbours.removeAll(nullptr);
    }
    return static_cast<int>(gone.size());
}

void applyVersionPorts(worldState& w, int32_t version)
{
    // The river node is added before the check for invalid nodes, so it is checked like the
    // others.
    if (version < saved::V_RIVER_ENTRY) addRiverEntry(w);
    dropInvalidNodes(w);
    if (version < saved::V_TERRAIN_NODES) {
        breakTavernerCycles(w);
        replaceTerrainNodes(w);
    }
    if (version < saved::V_WATER_ISLANDS) recomputeWaterIslands(w);
    if (version < saved::V_PATH_CACHE_LISTS) {
        settleTownIslandAndTrees(w);
        dropDeletedNodes(w);
    }
    if (version < saved::V_PARKING_MOVES) {
        dropParkingMoves(w);
        // A file older than V_PATH_CACHE_LISTS has had its islands settled in the branch above and
        // posts no request.
        if (version >= saved::V_PATH_CACHE_LISTS) w.postRecomputeIslandsRequest();
    }
    // Marked for every version, even when no port changed the graph.
    markNavGraphChanged();
}

void applyPortsBeforeFamilies(worldState& w, int32_t version)
{
    if (version < saved::V_MOVE_REQUESTS) releaseDeletedNodes(w);
}

void applyPortsAfterFamilies(worldState& w, int32_t version)
{
    if (version < saved::V_NEWCOMER_FLAG) forgetNewcomerReservations(w);
}

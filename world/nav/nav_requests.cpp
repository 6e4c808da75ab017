/*
 * Applies requested changes to the navigation graph: nodes, links, islands, walls and the turning
 * parts of a windmill. The handlers hold the graph's locks while they change links, and add the
 * node or wall mutex when they touch what other threads read under it. Cached paths that a removed
 * node or a changed wall affects are dropped along the way. Agents' own paths are not read while a
 * wall is added: the handler leaves a copy of the wall, and collectCrossedPaths later turns those
 * copies into a list of agents to restart.
 */
#include "world/nav/nav_requests.h"

#include <algorithm>
#include <cmath>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/path_cache.h"
#include "world/nav/unreachable_pairs.h"
#include "world/world_state.h"

navGraphLock::navGraphLock(worldState& world)
{
    // The mutexes are taken in the same index order each time, so two threads asking for the graph
    // cannot each hold a part the other waits for.
    for (int i = 0; i < worldState::GRAPH_MUTEXES; ++i) m_aLocks[i] = world.lockGraphMutex(i);
}

void handleNodeAddRequest(worldState& world, const nodeAddRequest& request)
{
    if (!request.m_pNode) return;
    navGraphLock lock(world);
    if (request.m_bRegister) {
        // The list's mutex is held for the push alone; the graph's locks still cover the linking
        // after it.
        std::lock_guard<std::mutex> nodes(world.m_mtxNodes);
        world.m_aNodes.push(request.m_pNode);
    }
    if (request.m_bLink) request.m_pNode->relink(asSpan(world.m_aNodes), false, false);
    markNavGraphChanged();
}

void handleInterconnectRequest(worldState& world, const interconnectRequest& request)
{
    if (!request.m_pNodeA || !request.m_pNodeB) return;
    navGraphLock lock(world);
    request.m_pNodeA->aNeighbours.push(request.m_pNodeB);
    if (!request.m_bOneWay) request.m_pNodeB->aNeighbours.push(request.m_pNodeA);
    markNavGraphChanged();
}

void handleSetIslandRecursiveRequest(worldState& world, NavNode* node)
{
    if (!node) return;
    navGraphLock lock(world);
    for (NavNode* neighbour : node->aNeighbours) {
        // Neighbours already on the node's island are passed over, so the spreading starts only
        // where the number differs.
        if (neighbour && neighbour->iIsland != node->iIsland) neighbour->setIslandRecursive(node->iIsland, false, 0);
    }
    markNavGraphChanged();
}

namespace {

void postNodeDelete(worldState& world, NavNode* node)
{
    std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
    NavRequest request;
    request.m_pNodeDelete = node;
    request.m_bRetry = true;
    world.m_qNavRequests.push_back(std::move(request));
    world.m_iNavRequests.store(static_cast<int>(world.m_qNavRequests.size()));
    world.m_cvNavQueue.notify_one();
}

} // namespace

// Returns false when the node is still referenced: the delete then goes to the back of the queue,
// marked as a retry, and the node stays whole until a later attempt.
bool handleNodeDeleteRequest(worldState& world, NavNode* node)
{
    if (!node) return true;
    navGraphLock lock(world);
    if (node->isReferenced()) {
        postNodeDelete(world, node);
        return false;
    }
    // Cached paths and neighbours' links point at the node, so both must let go before it is
    // freed.
    dropCachedPathsAt(world, node);
    node->detachFromNeighbours();
    std::lock_guard<std::mutex> nodes(world.m_mtxNodes);
    const int i = world.m_aNodes.indexOf(node);
    // A node that was never registered is not found in the list, but is freed all the same.
    if (i >= 0) world.m_aNodes.erase(i, 1);
    delete node;
    // A node made later may come at the same address.
    markNavGraphChanged();
    return true;
}

namespace {

// x-z distance from a point to a box (0 inside).
float distanceToBox(const vec3& p, const vec2& lo, const vec2& hi)
{
    // On each axis at most one difference is above 0. For a box from x 10 to 20, a point at 25
    // gives 5; 12 beyond it in z as well makes the distance 13. The y of lo and hi holds z.
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.y - p.z, 0.0f, p.z - hi.y});
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void handleWallsDeleteRequest(worldState& world, chunk_array<NavWall*>& walls)
{
    // The box starts inside out, so the first wall end sets all its sides. With no walls it stays
    // that way and no node counts as near.
    vec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    // The main thread copies the wall list, flags included, under this mutex.
    std::unique_lock<std::mutex> flagging(world.m_mtxWalls);
    for (NavWall* wall : walls) {
        if (!wall) continue;
        wall->bDeleted = true;
        for (const vec3& p : {wall->p1, wall->p2}) {
            lo = vec2(std::min(lo.x, p.x), std::min(lo.y, p.z));
            hi = vec2(std::max(hi.x, p.x), std::max(hi.y, p.z));
        }
    }
    // Let go before the graph is taken: elsewhere the walls' mutex is taken inside the graph's
    // locks, and the opposite order here could deadlock.
    flagging.unlock();
    {
        navGraphLock lock(world);
        // Only a pair a removed wall separated can be joined again, and both
        // its nodes lie within link reach of that wall: the rest of the graph
        // is left out of the search (in list order, so links come as before).
        chunk_array<NavNode*> nearLand, nearAny;
        for (NavNode* node : world.m_aNodes) {
            const float d = distanceToBox(node->vPos, lo, hi);
            if (d < NavNode::LAND_LINK_DISTANCE) nearLand.push(node);
            if (d < NavNode::WATER_LINK_DISTANCE) nearAny.push(node);
        }
        for (NavNode* node : nearAny) {
            // A land node beyond land reach is in this list only as a partner for water nodes, so
            // it starts no search of its own.
            if (!node->bWater && distanceToBox(node->vPos, lo, hi) >= NavNode::LAND_LINK_DISTANCE) continue;
            node->linkToCandidates(asSpan(walls), asSpan(node->bWater ? nearAny : nearLand));
        }
    }
    std::lock_guard<std::mutex> wallsLock(world.m_mtxWalls);
    // The flag decides what goes, and walking from the end keeps the remaining indexes valid after
    // an erase.
    for (int i = world.m_aWalls.size() - 1; i >= 0; --i) {
        NavWall* wall = world.m_aWalls[i];
        if (!wall || !wall->bDeleted) continue;
        world.m_aWalls.erase(i, 1);
        // The wall's ends are still needed here, so it is freed only afterwards.
        invalidatePathsInRect(world, vec2(wall->p1.x, wall->p1.z), vec2(wall->p2.x, wall->p2.z), false);
        delete wall;
    }
    markNavGraphChanged();
}

// Numbers the water islands anew by flooding from each water node not yet reached. Land islands
// keep their numbers and the water ones go above them: with land islands up to 3, the first
// connected water gets 4 and the next 5.
void recomputeWaterIslands(worldState& world)
{
    constexpr int PENDING = -2;
    navGraphLock lock(world);
    int next = PENDING;
    for (NavNode* node : world.m_aNodes) {
        if (node->bWater) node->iIsland = PENDING;
        next = std::max(next, node->iIsland);
    }
    ++next;
    for (NavNode* node : world.m_aNodes) {
        // A node that an earlier flood reached has its number already, so each connected group
        // uses up just one.
        if (!node->bWater || node->iIsland != PENDING) continue;
        node->iIsland = next;
        for (NavNode* neighbour : node->aNeighbours) {
            if (neighbour && neighbour->iIsland != next) neighbour->setIslandRecursive(next, true, PENDING);
        }
        ++next;
    }
    markNavGraphChanged();
}

namespace {

bool wallCutsLink(const NavWall& wall, const NavNode* node, const NavNode* neighbour)
{
    // A cheap test ahead of the crossing: a wall lying in one chunk cannot meet a link whose two
    // ends share another chunk. A wall with chunk -1 is tested against each link.
    const bool chunkMatters = wall.iChunk == -1 || wall.iChunk == node->iChunk || node->iChunk != neighbour->iChunk;
    return chunkMatters && wall.crosses(node, neighbour);
}

bool pathCrosses(const ent::agent& agent, const NavWall& wall)
{
    const chunk_array<pathPoint>& path = agent.m_aPath;
    if (path.size() <= 1) return false;
    // The first leg runs from where the agent stands now, so the part of the path already walked
    // does not count.
    vec3 from = agent.m_vPos;
    for (int i = std::max(0, agent.m_iPathIndex); i < path.size(); ++i) {
        if (wall.crosses(from, path[i].m_vPos)) return true;
        from = path[i].m_vPos;
    }
    return false;
}

} // namespace

void handleWallAddRequest(worldState& world, const wallAddRequest& request)
{
    NavWall* wall = request.m_pWall;
    if (!wall) return;
    navGraphLock lock(world);
    const int chunk1 = world.getTerrainChunkIndex(wall->p1);
    // Only a wall with both ends in the same valid chunk is given that chunk, which lets
    // wallCutsLink skip distant links.
    if (chunk1 >= 0 && chunk1 == world.getTerrainChunkIndex(wall->p2)) wall->iChunk = chunk1;
    {
        std::lock_guard<std::mutex> walls(world.m_mtxWalls);
        world.m_aWalls.push(wall);
    }
    for (NavNode* node : world.m_aNodes) {
        // Links set by hand survive a new wall, except at terrain nodes; links to a neighbour with
        // manual links are kept in either case.
        if (node->bManualLinks && !node->bTerrain) continue;
        for (int i = node->aNeighbours.size() - 1; i >= 0; --i) {
            NavNode* neighbour = node->aNeighbours[i];
            if (!neighbour || neighbour->bManualLinks || !wallCutsLink(*wall, node, neighbour)) continue;
            // The link is removed at both ends, or the neighbour could still lead a path through
            // the wall.
            neighbour->removeNeighbour(node);
            node->aNeighbours.erase(i, 1);
        }
    }
    markNavGraphChanged();
    invalidatePathsInRect(world, vec2(wall->p1.x, wall->p1.z), vec2(wall->p2.x, wall->p2.z), true);
    if (!request.m_bRestartPaths) return;
    // The main thread rewrites paths while it updates the entities; only
    // the tick may read them, so it gets the wall (a copy: walls move).
    std::lock_guard<std::mutex> starts(world.m_mtxPathStarts);
    world.m_aRestartWalls.push(*wall);
}

void collectCrossedPaths(worldState& world)
{
    if (world.m_aRestartWalls.isEmpty()) return;
    for (ent::base* e : world.m_aAgents) {
        auto* a = dynamic_cast<ent::agent*>(e);
        // An agent already waiting for a restart is skipped, so it is listed only once.
        if (!a || world.m_aPathStarts.contains(e)) continue;
        for (const NavWall& wall : world.m_aRestartWalls) {
            if (!pathCrosses(*a, wall)) continue;
            world.m_aPathStarts.push(e);
            break;
        }
    }
    // Each wall is tested once against the paths; left in the list, it would restart agents again
    // at the next call.
    world.m_aRestartWalls.clear();
}

void handleWindmillUpdateRequest(worldState& world, const windmillUpdateRequest& request)
{
    // The last nodes of the list stand on the mill's fixed base.
    constexpr int FIXED_NODES = 12;
    constexpr float BASE_LINK_DISTANCE = 83.0f;
    navGraphLock lock(world);
    // Of 20 nodes the first 8 turn and the last 12 stay; with 12 or fewer, none turns.
    const int moving = std::max(0, request.m_aNodes.size() - FIXED_NODES);
    auto turn = [&](const vec3& p) {
        // The point is taken relative to the pivot, turned, and moved back, so the pivot itself
        // stays in place.
        return request.m_vPivot + request.m_mRotation.transformPoint(p - request.m_vPivot);
    };
    for (int i = 0; i < moving; ++i)
        if (request.m_aNodes[i]) request.m_aNodes[i]->vPos = turn(request.m_aNodes[i]->vPos);
    {
        // The main thread copies walls under this mutex, so it cannot catch a wall with only one
        // end turned.
        std::lock_guard<std::mutex> walls(world.m_mtxWalls);
        for (NavWall* wall : request.m_aWalls) {
            if (!wall) continue;
            wall->p1 = turn(wall->p1);
            wall->p2 = turn(wall->p2);
        }
    }
    // The graph is held to the end: the change counts from here on.
    markNavGraphChanged();
    NavNode* a = request.m_pNodeA;
    if (!a) return;
    // The old links belong to the position before the turn, so they are cleared before new ones
    // are made.
    a->detachFromNeighbours();
    a->aNeighbours.clear();
    if (request.m_pNodeB) linkNavNodes(a, request.m_pNodeB);
    // Only fixed nodes less than 83 away, measured flat in x and z, are linked to a; its link to
    // m_pNodeB has no such limit.
    for (int i = moving; i < request.m_aNodes.size(); ++i) {
        NavNode* fixed = request.m_aNodes[i];
        if (fixed && fixed != a &&
            std::hypot(fixed->vPos.x - a->vPos.x, fixed->vPos.z - a->vPos.z) < BASE_LINK_DISTANCE)
            linkNavNodes(a, fixed);
    }
}

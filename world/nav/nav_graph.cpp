/*
 * Lets the main thread add and remove navigation nodes, ask which island a point belongs to, and
 * open the shore walls for water buildings. A node's removal is only queued, while additions and
 * wall changes are made at once under the graph's locks. Locks are taken in one order throughout:
 * the graph first, then the queue, then the walls; the node list's own mutex also follows the
 * graph. Island look-ups answer with the first node in list order that reaches the point, not the
 * nearest, so the order of the list is part of the result.
 */
#include "world/nav/nav_graph.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "buildings/building.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/base.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_requests.h"
#include "world/nav/unreachable_pairs.h"
#include "world/world_state.h"

namespace {

// Island look-ups cover the playable square only.
bool insidePlayableSquare(const vec3& p) { return std::abs(p.x) < 5000.0f && std::abs(p.z) < 5000.0f; }

// Reachability is tested between two nodes, so a temporary one stands at the point; it never
// enters the node list.
bool reachable(NavNode* node, const vec3& point, bool liveWalls = false)
{
    NavNode probe(point);
    return node->isReachableFrom(&probe, liveWalls);
}

// Land nodes that can tell a point's island.
bool answersLand(const NavNode* node) { return !node->bWater && !node->bDeleted && node->iIsland != -1; }

bool inAny(int chunk, const int* chunks, int count)
{
    for (int i = 0; i < count; ++i)
        if (chunks[i] == chunk) return true;
    return false;
}

// b wins a tie.
const vec3& nearerTo(const vec3& target, const vec3& a, const vec3& b)
{
    return (a - target).length() < (b - target).length() ? a : b;
}

} // namespace

// The members are released in reverse order: the node list, the graph, then the hand-over, so the
// threads go on only when the locks are free.
islandReadLock::islandReadLock(worldState& world, bool lock)
{
    if (!lock) return;
    // A test's own thread bodies take no part in the hand-over.
    if (world.m_bNavHandOver) m_threads.emplace(world);
    m_graph.emplace(world);
    m_nodes = std::unique_lock<std::mutex>(world.m_mtxNodes);
}

int lockedIsland(worldState& world, const NavNode* node)
{
    if (!node) return -1;
    // The lock covers this one read. To compare two islands, hold an islandReadLock over both
    // reads instead, or one may change in between.
    const navGraphLock graph(world);
    return node->iIsland;
}

void removeNavNode(NavNode* node)
{
    if (!node || !gpWorld) return;
    worldState& world = *gpWorld;
    // Island look-ups skip the node from here on, though it stays in the list until its delete is
    // handled.
    node->bDeleted = true;
    std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
    for (NavRequest& r : world.m_qNavRequests) {
        // The node will be freed, so a waiting request must not keep its pointer; the position is
        // enough to start from.
        if (r.m_pPath && r.m_pPath->m_pStart == node) {
            r.m_pPath->m_pStart = nullptr;
            r.m_pPath->m_vStart = node->vPos;
        }
    }
    NavRequest request;
    request.m_pNodeDelete = node;
    world.m_qNavRequests.push_back(std::move(request));
    // The counter is set while the queue is still locked, so it matches the queue's length.
    world.m_iNavRequests.store(static_cast<int>(world.m_qNavRequests.size()));
    world.m_cvNavQueue.notify_one();
}

NavNode* worldState::createNavNode(const vec3& pos, const bool& bRegister)
{
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) {
        logLine("WARNING: a navigation node at a point that is not a number was refused");
        // Callers must be ready for null; nothing has been allocated yet.
        return nullptr;
    }
    auto* node = new NavNode(pos);
    node->bWater = getTerrainHeight(pos, true) <= 0.0f;
    node->iChunk = getTerrainChunkIndex(pos);
    // An unregistered node is in no list, so look-ups do not find it.
    if (bRegister) {
        const islandReadLock turn(*this);
        m_aNodes.push(node);
        markNavGraphChanged();
    }
    return node;
}

void worldState::postRecomputeIslandsRequest()
{
    std::lock_guard<std::mutex> queue(m_mtxNavQueue);
    NavRequest request;
    request.m_bRecomputeIslands = true;
    m_qNavRequests.push_back(std::move(request));
    m_cvNavQueue.notify_one();
}

int worldState::getLandIslandAt(const vec3& point, const bool& bLock)
{
    if (!insidePlayableSquare(point)) return -1;
    const int chunk = getTerrainChunkIndex(point);
    const islandReadLock lock(*this, bLock);
    // The point's own chunk is tried before those around it, so a reachable node there wins even
    // when a neighbouring chunk's node comes earlier in the list.
    for (NavNode* node : m_aNodes) {
        if (answersLand(node) && node->iChunk == chunk && reachable(node, point)) return node->iIsland;
    }
    int around[9];
    int count = 0;
    getNeighbourChunks(point, around, &count);
    for (NavNode* node : m_aNodes) {
        if (!answersLand(node) || node->iChunk == chunk) continue;
        if (inAny(node->iChunk, around, count) && reachable(node, point)) return node->iIsland;
    }
    return -1;
}

// Chunk numbers are shifted by one: with 4 chunks there are 5 slots, chunk -1 using slot 0 and
// chunk 3 slot 4.
landIslandIndex::landIslandIndex(worldState& world)
    : m_world(world), m_aByChunk(static_cast<size_t>(world.m_aChunks.size()) + 1)
{
    for (int i = 0; i < world.m_aNodes.size(); ++i) {
        NavNode* node = world.m_aNodes[i];
        // A chunk no point can lie in is never asked for.
        if (answersLand(node) && node->iChunk >= -1 && node->iChunk < world.m_aChunks.size())
            m_aByChunk[static_cast<size_t>(node->iChunk + 1)].push_back({i, node});
    }
}

const std::vector<landIslandIndex::filedNode>& landIslandIndex::filedIn(int chunk) const
{
    // One shared empty list answers for chunks without a slot, so a reference can be returned in
    // either case.
    static const std::vector<filedNode> none;
    const int slot = chunk + 1;
    return slot >= 0 && slot < static_cast<int>(m_aByChunk.size()) ? m_aByChunk[static_cast<size_t>(slot)] : none;
}

int landIslandIndex::at(const vec3& point) const
{
    if (!insidePlayableSquare(point)) return -1;
    const int chunk = m_world.getTerrainChunkIndex(point);
    for (const filedNode& f : filedIn(chunk))
        if (reachable(f.node, point)) return f.node->iIsland;
    int around[9];
    int count = 0;
    m_world.getNeighbourChunks(point, around, &count);
    // The chunks around, merged back into list order: the first reachable
    // node of the list answers, as in the plain walk.
    std::vector<filedNode> near;
    // The second test looks only at the entries before i, so a chunk named twice is taken once;
    // otherwise its nodes would be tried twice.
    for (int i = 0; i < count; ++i)
        if (around[i] != chunk && !inAny(around[i], around, i)) {
            const std::vector<filedNode>& filed = filedIn(around[i]);
            near.insert(near.end(), filed.begin(), filed.end());
        }
    // Nodes 4 and 9 from one chunk and 6 from another are tried as 4, 6, 9.
    std::sort(near.begin(), near.end(),
              [](const filedNode& a, const filedNode& b) { return a.listIndex < b.listIndex; });
    for (const filedNode& f : near)
        if (reachable(f.node, point)) return f.node->iIsland;
    return -1;
}

namespace {

int waterIslandAt(worldState& world, const vec3& point, bool lock, bool liveWalls)
{
    if (!insidePlayableSquare(point)) return -1;
    int around[9];
    int count = 0;
    world.getNeighbourChunks(point, around, &count);
    const islandReadLock held(world, lock);
    // Unlike the land look-up this is a single pass, with no preference for the point's own chunk.
    for (NavNode* node : world.m_aNodes) {
        if (node->bWater && !node->bDeleted && node->iIsland != -1 && inAny(node->iChunk, around, count) &&
            reachable(node, point, liveWalls))
            return node->iIsland;
    }
    return -1;
}

} // namespace

int worldState::getWaterIslandAt(const vec3& point, const bool& bLock)
{
    return waterIslandAt(*this, point, bLock, false);
}

int waterIslandOnTheGraph(worldState& world, const vec3& point) { return waterIslandAt(world, point, false, true); }

void addNavWall(const chunk_array<vec3>& footprint, vec3 a, vec3 b, ent::building* building)
{
    // The footprint's first edge is read below, so it needs at least two points.
    if (!gpWorld || !building || footprint.size() < 2) return;
    worldState& world = *gpWorld;
    const bool mirrored = building && building->m_bMirrored;
    if (mirrored) std::swap(a, b);
    struct split {
        vec3 from, to;
        bool nearIsB;
    };
    chunk_array<split> splits;
    navGraphLock graph(world);
    {
        std::lock_guard<std::mutex> walls(world.m_mtxWalls);
        for (int i = 0; i < world.m_aWalls.size(); ++i) {
            NavWall* h = world.m_aWalls[i];
            if (!h || !h->bShore) continue;
            const bool in1 = pointInConvexPolygon(h->p1, footprint);
            const bool in2 = pointInConvexPolygon(h->p2, footprint);
            if (in1 && in2) {
                // Stepping i back makes the loop visit the wall that moved into the freed place.
                world.m_aWalls.erase(i--, 1);
            } else if (in1) {
                // The end inside the footprint is moved to the side of the opening nearer the end
                // that stays.
                h->p1 = nearerTo(h->p2, a, b);
            } else if (in2) {
                h->p2 = nearerTo(h->p1, a, b);
            } else if (segmentsIntersect(h->p1, h->p2, footprint[0], footprint[1])) {
                // For a wall from x 0 to 20 and an opening with a at 8 and b at 12, a is nearer:
                // the wall is cut to 0 to 8 and the half from 12 to 20 is kept for later. A tie
                // goes to b, as in nearerTo.
                const bool nearIsB = !((a - h->p1).length() < (b - h->p1).length());
                // The far half is noted before p2 is overwritten, as it needs the old end.
                splits.push(split{nearIsB ? a : b, h->p2, nearIsB});
                h->p2 = nearIsB ? b : a;
            }
        }
    }
    markNavGraphChanged();
    // Posting takes the queue, which comes after the graph and before the
    // walls. The new half is marked a shore wall while the graph is still
    // held, before the navigation thread can take its request.
    for (const split& s : splits) {
        const vec3& p1 = mirrored ? s.to : s.from;
        const vec3& p2 = mirrored ? s.from : s.to;
        // The new half needs the shore mark so that a later opening can cut it too; the loop above
        // passes over walls without it.
        if (NavWall* half = building->addWall(p1, p2, s.nearIsB, s.nearIsB)) half->bShore = true;
    }
}

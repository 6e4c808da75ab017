/*
 * Answers path questions from routes found earlier, and queues a search for the navigation thread
 * when none fits. Entries are filed by the chunk of their start node, and each owns its copy of
 * the points but only refers to its end nodes. Finished searches come in through cachePath; graph
 * changes throw out the entries they spoil. Writers take the lookup mutex, then the cache mutex,
 * while a question holds the queue's mutex and then the lookup mutex, so the lookup mutex alone
 * keeps entries alive during a copy.
 */
#include "world/nav/path_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "ent/nav_node.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace {

int giCacheUses = 0;

bool hasChunk(const NavNode* node) { return node && node->iChunk >= 0 && node->iChunk < worldState::PATH_CACHE_LISTS; }

// Writers only: the lists are made on first use, under both cache mutexes.
chunk_array<PathCacheEntry*>* listOf(worldState& world, const NavNode* node)
{
    if (!hasChunk(node)) return nullptr;
    while (world.m_aPathCache.size() < worldState::PATH_CACHE_LISTS)
        world.m_aPathCache.push(chunk_array<PathCacheEntry*>());
    return &world.m_aPathCache[node->iChunk];
}

// Matches one direction only and returns the first hit. The entry stays valid only while the
// caller holds the lookup mutex.
const PathCacheEntry* findEntry(worldState& world, NavNode* from, NavNode* to)
{
    if (!hasChunk(from) || from->iChunk >= world.m_aPathCache.size()) return nullptr;
    const chunk_array<PathCacheEntry*>* list = &world.m_aPathCache[from->iChunk];
    for (const PathCacheEntry* e : *list)
        if (e->pFrom == from && e->pTo == to) return e;
    return nullptr;
}

// Needs the queue's lock. Either direction counts, but a request already taken off the queue is no
// longer seen.
bool pairQueued(worldState& world, NavNode* from, NavNode* to)
{
    for (const NavRequest& r : world.m_qNavRequests) {
        const PathRequest* p = r.m_pPath;
        if (p && ((p->m_pStart == from && p->m_pTarget == to) || (p->m_pStart == to && p->m_pTarget == from)))
            return true;
    }
    return false;
}

// Needs the queue's lock. The request belongs to the queue from here on and is freed after its
// answer is handed over, so destination and agent must live until then.
void post(worldState& world, NavNode* from, NavNode* to, chunk_array<pathPoint>* destination, ent::agent* agent)
{
    world.m_iPathRequests.fetch_add(1);
    auto* request = new PathRequest;
    request->m_pStart = from;
    request->m_vStart = from ? from->vPos : vec3();
    request->m_pTarget = to;
    request->m_pResult = destination;
    request->m_pAgent = agent;
    request->m_flRoadWear = agent ? agent->m_flRoadWear : 0.0f;
    NavRequest r;
    r.m_pPath = request;
    world.m_qNavRequests.push_back(std::move(r));
    world.m_iNavRequests.store(static_cast<int>(world.m_qNavRequests.size()));
    world.m_cvNavQueue.notify_one();
}

// Touching ranges overlap: 0 to 2 meets 2 to 5.
bool overlaps(float lo1, float hi1, float lo2, float hi2) { return lo1 <= hi2 && lo2 <= hi1; }

// Compares each link's bounding box, not the link itself, so it may report too much: a link from
// (0, 0) to (10, 10) meets the rectangle (8, 1) to (9, 2). The y of a vec2 holds the world's z.
bool anyLinkMeets(const PathCacheEntry& e, const vec2& lo, const vec2& hi)
{
    for (int i = 0; i + 1 < e.aPoints.size(); ++i) {
        const vec3& p = e.aPoints[i].m_vPos;
        const vec3& q = e.aPoints[i + 1].m_vPos;
        if (overlaps(std::min(p.x, q.x), std::max(p.x, q.x), lo.x, hi.x) &&
            overlaps(std::min(p.z, q.z), std::max(p.z, q.z), lo.y, hi.y))
            return true;
    }
    return false;
}

// Removes and frees the entries the rule picks, under both cache mutexes.
void dropEntries(worldState& world, const std::function<bool(const PathCacheEntry&)>& drop)
{
    std::lock_guard<std::mutex> lookup(world.m_mtxPathLookup);
    std::lock_guard<std::mutex> cache(world.m_mtxPathCache);
    for (chunk_array<PathCacheEntry*>& list : world.m_aPathCache) {
        // Backwards, so that erasing entry i doesn't move those still to be visited.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (!drop(*list[i])) continue;
            delete list[i];
            list.erase(i, 1);
        }
    }
}

float flat(const vec3& a, const vec2& b) { return std::hypot(a.x - b.x, a.z - b.y); }

} // namespace

void PathCacheEntry::deleteList(chunk_array<PathCacheEntry*>& list)
{
    for (PathCacheEntry* e : list) delete e;
    list.clear();
}

void clearPathCache(worldState& world)
{
    std::lock_guard<std::mutex> lookup(world.m_mtxPathLookup);
    std::lock_guard<std::mutex> cache(world.m_mtxPathCache);
    for (chunk_array<PathCacheEntry*>& list : world.m_aPathCache) PathCacheEntry::deleteList(list);
}

int pathCacheUses() { return giCacheUses; }

void findCachedPath(worldState& world, NavNode* from, NavNode* to, chunk_array<pathPoint>* destination,
                    ent::agent* agent, const bool& bForwardOnly)
{
    std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
    if (world.m_fnPathQueryHook) world.m_fnPathQueryHook(from, to, bForwardOnly, destination == nullptr);
    // Without a destination the question only warms the cache, so one queued search per pair is
    // enough.
    if (!destination) {
        if (!pairQueued(world, from, to)) post(world, from, to, nullptr, agent);
        return;
    }
    {
        std::lock_guard<std::mutex> lookup(world.m_mtxPathLookup);
        const PathCacheEntry* forward = findEntry(world, from, to);
        const PathCacheEntry* back = forward || bForwardOnly ? nullptr : findEntry(world, to, from);
        if (forward || back) {
            *destination = forward ? forward->aPoints : back->aPoints;
            if (back) std::reverse(destination->begin(), destination->end());
            // The agent's count must already include this question. It drops after the list is
            // filled, with release order, so an asker that sees the drop can read the list.
            if (agent) agent->m_iPendingPaths.fetch_sub(1, std::memory_order_release);
            // No request is posted on a hit, so the wear that handOverPathAnswers would add is
            // added here.
            if (agent && agent->m_flRoadWear > 0.0f) addRoadWearAlongPath(world, *destination, agent->m_flRoadWear);
            ++giCacheUses;
            return;
        }
    }
    post(world, from, to, destination, agent);
}

void cachePath(worldState& world, NavNode* from, NavNode* to, const chunk_array<pathPoint>& points, const vec2& boxMin,
               const vec2& boxMax, float length)
{
    // Empty paths and those of a single link are not kept.
    if (points.size() <= 2) return;
    std::lock_guard<std::mutex> lookup(world.m_mtxPathLookup);
    std::lock_guard<std::mutex> cache(world.m_mtxPathCache);
    chunk_array<PathCacheEntry*>* list = listOf(world, from);
    if (!list) return;
    auto* e = new PathCacheEntry;
    e->pFrom = from;
    e->pTo = to;
    e->aPoints = points;
    e->vBoxMin = boxMin;
    e->vBoxMax = boxMax;
    e->flLength = length;
    // A pair cached twice keeps both entries, and findEntry returns the earlier one.
    list->push(e);
}

void invalidatePathsInRect(worldState& world, const vec2& a, const vec2& b, const bool& bCheckPoints)
{
    // The corners may come in any order: (5, 1) and (2, 8) become (2, 1) and (5, 8).
    const vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
    const vec2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
    dropEntries(world, [&](const PathCacheEntry& e) {
        const bool boxMeets =
            overlaps(e.vBoxMin.x, e.vBoxMax.x, lo.x, hi.x) && overlaps(e.vBoxMin.y, e.vBoxMax.y, lo.y, hi.y);
        return boxMeets && (!bCheckPoints || anyLinkMeets(e, lo, hi));
    });
}

void invalidatePathsNearSegment(worldState& world, const vec2& a, const vec2& b)
{
    dropEntries(world, [&](const PathCacheEntry& e) {
        // Without both ends there is nothing to measure, so the entry goes.
        if (!e.pFrom || !e.pTo) return true;
        const vec3& f = e.pFrom->vPos;
        const vec3& t = e.pTo->vPos;
        // Drops a route longer than the straight detour through a and also longer than the one
        // through b. From (0, 0) to (10, 0) with a at (5, 3) and b at (5, 4), the detours are
        // about 11.7 and 12.8: a length of 14 is dropped, 12 is kept.
        return e.flLength > flat(f, a) + flat(t, a) && e.flLength > flat(f, b) + flat(t, b);
    });
}

// Must run before the node is freed, since entries hold bare pointers to their ends. Routes that
// merely pass through the node stay.
void dropCachedPathsAt(worldState& world, NavNode* node)
{
    dropEntries(world, [node](const PathCacheEntry& e) { return e.pFrom == node || e.pTo == node; });
}

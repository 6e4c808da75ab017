#include "world/nav/nav_thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>
#include <unordered_set>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"
#include "world/nav/path_search.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace {

// One worker's mailbox. The hand-over and the stop signal are both made
// under the slot's graph mutex, which the worker waits with, so no wake-up
// is lost between its check and its wait.
struct pathWorkerSlot {
    PathRequest* pRequest = nullptr;
    std::atomic<int> bBusy{0};
    std::condition_variable cv;
    chunk_array<pathPoint> aScratch;
};

std::array<pathWorkerSlot, worldState::GRAPH_MUTEXES> gaPathWorkers;

// Start node for askers standing between nodes. Made on first use, kept in
// the world's node list (which frees it) and unlinked after every use.
NavNode* gpTmpStartNode = nullptr;
int giTmpUses = 0;

void finishRequest(worldState& world, PathRequest* request)
{
    // The request's nodes are let go first: once the counters drop, the
    // asker and the world may go on to free what the request names.
    request->m_pStart = nullptr;
    request->m_pTarget = nullptr;
    // Release: the agent reads the path once it sees its counter drop.
    if (request->m_pAgent) request->m_pAgent->m_iPendingPaths.fetch_sub(1, std::memory_order_release);
    world.m_iPathRequests.fetch_sub(1, std::memory_order_release);
    delete request;
}

void handToWorker(worldState& world, PathRequest* request)
{
    while (gbThreadsRunning.load()) {
        for (int slot = 1; slot < world.m_iThreadCount; ++slot) {
            pathWorkerSlot& s = gaPathWorkers[slot];
            if (s.bBusy.load() != 0) continue;
            std::lock_guard<std::mutex> lock(world.aNavMutexes[slot]);
            if (s.bBusy.load() != 0) continue;
            // A worker told to stop may already have left its slot; a request
            // handed to it now would wait there for the next level's worker,
            // over nodes freed in between.
            if (!gbThreadsRunning.load()) break;
            s.pRequest = request;
            s.bBusy.exchange(1);
            s.cv.notify_one();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    finishRequest(world, request); // the world is ending: nobody will search
}

void unlinkTemporaryNode(NavNode* node)
{
    node->detachFromNeighbours();
    node->aNeighbours.clear();
}

void solveFromTemporaryNode(worldState& world, PathRequest* request)
{
    NavNode* tmp = gpTmpStartNode;
    {
        navGraphLock lock(world);
        if (!tmp) {
            tmp = new NavNode(request->m_vStart);
            tmp->bManualLinks = true;
            gpTmpStartNode = tmp;
            std::lock_guard<std::mutex> nodes(world.m_mtxNodes);
            world.m_aNodes.push(tmp);
        }
        tmp->vPos = request->m_vStart;
        tmp->pBuilding = nullptr;
        const int chunk = world.getTerrainChunkIndex(request->m_vStart);
        NavNode* near = nullptr;
        for (NavNode* node : world.m_aNodes) {
            if (node == tmp || node->isDeleted() || node->iChunk != chunk) continue;
            if (std::abs(node->vPos.x - tmp->vPos.x) <= 2.0f && std::abs(node->vPos.z - tmp->vPos.z) <= 2.0f) {
                near = node;
                break;
            }
        }
        if (near)
            linkNavNodes(tmp, near);
        else
            tmp->relink(asSpan(world.m_aNodes), true, true);
    }
    vec2 boxMin, boxMax;
    float length = 0.0f;
    chunk_array<pathPoint> path =
        findPathAStar(tmp, request->m_pTarget, request->m_flRoadWear, boxMin, boxMax, length, 0);
    {
        navGraphLock lock(world);
        unlinkTemporaryNode(tmp);
    }
    if (request->m_pResult) *request->m_pResult = path;
    ++giTmpUses;
    finishRequest(world, request);
}

} // namespace

void handlePathRequest(worldState& world, PathRequest* request)
{
    if (!request) return;
    if (!request->m_pTarget) {
        // Nothing to search for: release the asker at once with no path.
        if (request->m_pResult) request->m_pResult->clear();
        finishRequest(world, request);
        return;
    }
    // A start node removed after the question was posted is searched from
    // where it stood, as removeNavNode does for questions queued before.
    if (request->m_pStart && request->m_pStart->isDeleted()) {
        request->m_vStart = request->m_pStart->vPos;
        request->m_pStart = nullptr;
    }
    if (request->m_pStart)
        handToWorker(world, request);
    else
        solveFromTemporaryNode(world, request);
}

void pathWorkerThread(worldState& world, int slot)
{
    pathWorkerSlot& s = gaPathWorkers[slot];
    std::unique_lock<std::mutex> lock(world.aNavMutexes[slot]);
    while (true) {
        s.cv.wait(lock, [&] { return s.bBusy.load() == 1 || !gbThreadsRunning.load(); });
        if (s.bBusy.load() != 1) return;
        PathRequest* r = s.pRequest;
        chunk_array<pathPoint>* destination = r->m_pResult ? r->m_pResult : &s.aScratch;
        vec2 boxMin, boxMax;
        float length = 0.0f;
        *destination = findPathAStar(r->m_pStart, r->m_pTarget, r->m_flRoadWear, boxMin, boxMax, length, slot);
        cachePath(world, r->m_pStart, r->m_pTarget, *destination, boxMin, boxMax, length);
        s.pRequest = nullptr;
        s.bBusy.exchange(0);
        finishRequest(world, r);
    }
}

namespace {

// Applies one request; false when a held node's delete went back to the
// queue, so the thread idles before trying again.
bool dispatch(worldState& world, NavRequest& r)
{
    if (r.m_pWallAdd)
        handleWallAddRequest(world, *r.m_pWallAdd);
    else if (r.m_pNodeAdd)
        handleNodeAddRequest(world, *r.m_pNodeAdd);
    else if (r.m_pInterconnect)
        handleInterconnectRequest(world, *r.m_pInterconnect);
    else if (r.m_pWindmillUpdate)
        handleWindmillUpdateRequest(world, *r.m_pWindmillUpdate);
    else if (r.m_pSetIsland)
        handleSetIslandRecursiveRequest(world, r.m_pSetIsland);
    else if (r.m_pPath)
        handlePathRequest(world, r.m_pPath);
    else if (r.m_pNodeDelete)
        return handleNodeDeleteRequest(world, r.m_pNodeDelete);
    else if (r.m_pWallsDelete)
        handleWallsDeleteRequest(world, *r.m_pWallsDelete);
    else if (r.m_bRecomputeIslands)
        recomputeWaterIslands(world);
    return true;
}

} // namespace

void navThreadMain(worldState& world)
{
    while (gbThreadsRunning.load()) {
        std::unique_lock<std::mutex> queue(world.m_mtxNavQueue);
        bool held = false;
        while (!world.m_qNavRequests.empty() && gbThreadsRunning.load()) {
            NavRequest r = std::move(world.m_qNavRequests.front());
            world.m_qNavRequests.pop_front();
            world.m_iNavRequests.exchange(static_cast<int>(world.m_qNavRequests.size()));
            queue.unlock();
            const bool done = dispatch(world, r);
            queue.lock();
            if (!done) {
                held = true;
                break;
            }
        }
        if (!gbThreadsRunning.load()) break;
        // Fade road wear at most once per uploaded frame.
        if (!world.m_bRoadWearUpdated.load()) {
            queue.unlock();
            decayRoadWear(world);
            continue;
        }
        // Asleep until there is work: waking every millisecond to look cost a
        // tenth of a core. A held delete is tried again a moment later. The
        // longer timeout bounds a wake-up that came without the queue's lock
        // (the frame's upload) or never came (tests filling the queue).
        const auto work = [&] {
            return !gbThreadsRunning.load() || !world.m_bRoadWearUpdated.load() ||
                   (!held && !world.m_qNavRequests.empty());
        };
        world.m_cvNavQueue.wait_for(queue, std::chrono::milliseconds(held ? 1 : 20), work);
    }
}

int temporaryStartNodeUses() { return giTmpUses; }

void discardQueuedNavRequests(worldState& world)
{
    std::deque<NavRequest> queued;
    {
        std::lock_guard<std::mutex> lock(world.m_mtxNavQueue);
        queued.swap(world.m_qNavRequests);
        world.m_iNavRequests.store(0);
    }
    if (queued.empty()) return;
    // Path requests go first: they let go of their nodes, and a node that was
    // still waiting to join the graph is freed below with its request.
    for (NavRequest& r : queued) {
        if (!r.m_pPath) continue;
        // The askers go with the world (some may be gone already): only the
        // request and the world's count are settled.
        world.m_iPathRequests.fetch_sub(1, std::memory_order_relaxed);
        delete r.m_pPath;
        r.m_pPath = nullptr;
    }
    std::unordered_set<NavNode*> nodes(world.m_aNodes.begin(), world.m_aNodes.end());
    std::unordered_set<NavWall*> walls(world.m_aWalls.begin(), world.m_aWalls.end());
    for (NavRequest& r : queued) {
        if (r.m_pWallAdd && r.m_pWallAdd->m_pWall && !walls.count(r.m_pWallAdd->m_pWall)) {
            walls.insert(r.m_pWallAdd->m_pWall); // a wall posted twice is freed once
            delete r.m_pWallAdd->m_pWall;
        }
        if (r.m_pNodeAdd && r.m_pNodeAdd->m_bRegister && r.m_pNodeAdd->m_pNode && !nodes.count(r.m_pNodeAdd->m_pNode)) {
            nodes.insert(r.m_pNodeAdd->m_pNode);
            delete r.m_pNodeAdd->m_pNode;
        }
    }
}

void forgetTemporaryStartNode() { gpTmpStartNode = nullptr; }

bool isTemporaryStartNode(const NavNode* node) { return node && node == gpTmpStartNode; }

void installNavThreads(worldState& world)
{
    for (pathWorkerSlot& s : gaPathWorkers) {
        s.pRequest = nullptr;
        s.bBusy.store(0);
    }
    gpTmpStartNode = nullptr;
    giTmpUses = 0;
    world.m_fnNavThreadBody = [&world] { navThreadMain(world); };
    world.m_fnPathWorkerBody = [&world](int slot) { pathWorkerThread(world, slot); };
    world.m_fnWakeThreads = [&world] {
        {
            std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
            world.m_cvNavQueue.notify_all();
        }
        for (int slot = 1; slot < worldState::GRAPH_MUTEXES; ++slot) {
            std::lock_guard<std::mutex> lock(world.aNavMutexes[slot]);
            gaPathWorkers[slot].cv.notify_all();
        }
    };
}

#include "world/nav/nav_thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <unordered_set>
#include <vector>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"
#include "world/nav/path_search.h"
#include "world/nav/road_wear.h"
#include "world/nav/unreachable_pairs.h"
#include "world/world_state.h"

namespace {

// One worker's mailbox. The hand-over and the stop signal are both made
// under the slot's graph mutex, which the worker waits with, so no wake-up
// is lost between its check and its wait.
struct pathWorkerSlot {
    PathRequest* pRequest = nullptr;
    std::atomic<int> bBusy{0};
    std::condition_variable cv;
};

std::array<pathWorkerSlot, worldState::GRAPH_MUTEXES> gaPathWorkers;

// Start node for askers standing between nodes. Made on first use, kept in
// the world's node list (which frees it) and unlinked after every use.
NavNode* gpTmpStartNode = nullptr;
int giTmpUses = 0;

// Answers found by workers since the navigation thread last filed them, in
// the order it handed them out. Only the navigation thread touches it.
std::vector<PathRequest*> gaUnfiled;

// Marks the answer as in; the tick hands it over.
void fileAnswer(worldState& world, PathRequest* request)
{
    if (world.m_fnBeforePathAnswer) world.m_fnBeforePathAnswer();
    std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
    request->m_bAnswered.store(true, std::memory_order_release);
    world.m_cvNavIdle.notify_all();
}

void freeRequest(worldState& world, PathRequest* request)
{
    // The request's nodes are let go first: once the counters drop, the
    // asker and the world may go on to free what the request names.
    request->m_pStart = nullptr;
    request->m_pTarget = nullptr;
    if (request->m_pAgent) request->m_pAgent->m_iPendingPaths.fetch_sub(1, std::memory_order_release);
    world.m_iPathRequests.fetch_sub(1, std::memory_order_release);
    delete request;
}

// Under the queue's lock.
bool aWorkerIsFree(const worldState& world)
{
    for (int slot = 1; slot < world.m_iThreadCount; ++slot)
        if (gaPathWorkers[slot].bBusy.load() == 0) return true;
    return false;
}

bool handToWorker(worldState& world, PathRequest* request)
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
            return true;
        }
        // Every worker is searching. A worker frees its slot before it files
        // its answer, which it does under the queue's lock with a wake-up, so
        // this wait misses no freed slot; the tick, waiting for the answers,
        // no longer waits out a sleep of a millisecond or more per hand-over.
        std::unique_lock<std::mutex> queue(world.m_mtxNavQueue);
        world.m_cvNavIdle.wait(queue, [&] { return !gbThreadsRunning.load() || aWorkerIsFree(world); });
    }
    fileAnswer(world, request); // the world is ending: nobody will search
    return false;
}

// Waits for the answers of the searches handed out and caches them in the
// order their questions were asked, so the cache holds the same lists
// whichever worker finished first. Graph changes come after this, so no
// change meets a search half-way and no route found before a change is
// cached after the change dropped the routes it spoils.
void fileWorkerAnswers(worldState& world)
{
    if (gaUnfiled.empty()) return;
    {
        std::unique_lock<std::mutex> queue(world.m_mtxNavQueue);
        world.m_cvNavIdle.wait(queue, [&] {
            if (!gbThreadsRunning.load()) return true;
            for (PathRequest* r : gaUnfiled)
                if (!r->m_bAnswered.load(std::memory_order_acquire)) return false;
            return true;
        });
    }
    for (PathRequest* r : gaUnfiled)
        if (r->m_bAnswered.load(std::memory_order_acquire))
            cachePath(world, r->m_pStart, r->m_pTarget, r->m_aAnswer, r->m_vBoxMin, r->m_vBoxMax, r->m_flLength);
    gaUnfiled.clear();
}

// The node's links are undone before any worker searches again, so they
// leave the graph's version as it was.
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
    request->m_aAnswer = std::move(path);
    ++giTmpUses;
    fileAnswer(world, request);
}

} // namespace

void handlePathRequest(worldState& world, PathRequest* request)
{
    if (!request) return;
    if (!request->m_pTarget) {
        // Nothing to search for: the answer is no path.
        fileAnswer(world, request);
        return;
    }
    // A start node removed after the question was posted is searched from
    // where it stood, as removeNavNode does for questions queued before.
    if (request->m_pStart && request->m_pStart->isDeleted()) {
        request->m_vStart = request->m_pStart->vPos;
        request->m_pStart = nullptr;
    }
    if (!request->m_pStart) {
        // The temporary node joins the graph: no search may be under way.
        fileWorkerAnswers(world);
        solveFromTemporaryNode(world, request);
    } else if (handToWorker(world, request))
        gaUnfiled.push_back(request);
}

void pathWorkerThread(worldState& world, int slot)
{
    pathWorkerSlot& s = gaPathWorkers[slot];
    std::unique_lock<std::mutex> lock(world.aNavMutexes[slot]);
    while (true) {
        s.cv.wait(lock, [&] { return s.bBusy.load() == 1 || !gbThreadsRunning.load(); });
        if (s.bBusy.load() != 1) return;
        PathRequest* r = s.pRequest;
        // The roads are worn when the answer is handed over, in the order
        // the questions were asked.
        r->m_aAnswer = findPathOrRecall(r->m_pStart, r->m_pTarget, r->m_vBoxMin, r->m_vBoxMax, r->m_flLength, slot);
        r->m_bSearched = true;
        s.pRequest = nullptr;
        s.bBusy.exchange(0);
        fileAnswer(world, r);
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

bool hasFreshRequest(const worldState& world)
{
    for (const NavRequest& r : world.m_qNavRequests)
        if (!r.m_bRetry) return true;
    return false;
}

// Under the queue's lock. A path question joins the answers to hand over
// in the order it was asked.
NavRequest takeFront(worldState& world)
{
    NavRequest r = std::move(world.m_qNavRequests.front());
    world.m_qNavRequests.pop_front();
    world.m_iNavRequests.exchange(static_cast<int>(world.m_qNavRequests.size()));
    if (r.m_pPath) world.m_qPathAnswers.push_back(r.m_pPath);
    world.m_bNavBusy = true;
    return r;
}

// Under the queue's lock.
bool navThreadsSettled(const worldState& world)
{
    if (world.m_bNavBusy || hasFreshRequest(world)) return false;
    if (!world.m_bRoadWearUpdated.load(std::memory_order_acquire)) return false;
    for (const PathRequest* r : world.m_qPathAnswers)
        if (!r->m_bAnswered.load(std::memory_order_acquire)) return false;
    return true;
}

} // namespace

void navThreadMain(worldState& world)
{
    std::unique_lock<std::mutex> queue(world.m_mtxNavQueue);
    while (gbThreadsRunning.load()) {
        if (!world.m_bNavHeld && hasFreshRequest(world)) {
            NavRequest r = takeFront(world);
            queue.unlock();
            // A graph change waits for the searches under way.
            if (!r.m_pPath) {
                fileWorkerAnswers(world);
                if (world.m_fnBeforeGraphChange) world.m_fnBeforeGraphChange();
            }
            dispatch(world, r);
            queue.lock();
            continue;
        }
        if (world.m_bNavBusy) {
            queue.unlock();
            fileWorkerAnswers(world);
            queue.lock();
            world.m_bNavBusy = false;
            world.m_cvNavIdle.notify_all();
            continue;
        }
        // Fade road wear at most once per uploaded frame, and never while a
        // tick runs: the tick wears the roads too.
        if (!world.m_bNavHeld && !world.m_bRoadWearUpdated.load()) {
            queue.unlock();
            decayRoadWear(world);
            queue.lock();
            world.m_cvNavIdle.notify_all();
            continue;
        }
        // Asleep until there is work: waking every millisecond to look cost a
        // tenth of a core. The timeout bounds a wake-up that came without the
        // queue's lock (the frame's upload) or never came (tests filling the
        // queue). Deletes of held nodes are tried again once a tick has let
        // their holders go; without ticks, a moment later.
        const auto work = [&] {
            return !gbThreadsRunning.load() ||
                   (!world.m_bNavHeld && (hasFreshRequest(world) || !world.m_bRoadWearUpdated.load()));
        };
        const bool retries = !world.m_bNavHeld && !world.m_qNavRequests.empty();
        if (!world.m_cvNavQueue.wait_for(queue, std::chrono::milliseconds(retries ? 1 : 20), work) && retries &&
            !world.m_bNavHeld && world.m_navWaits.iTicks == 0)
            for (NavRequest& r : world.m_qNavRequests) r.m_bRetry = false;
    }
}

bool holdNavThreads(worldState& world, navWaitStats* stats)
{
    std::unique_lock<std::mutex> queue(world.m_mtxNavQueue);
    if (world.m_bNavHeld) return false;
    if (stats) ++stats->iTicks;
    const auto settled = [&] { return !gbThreadsRunning.load() || !world.m_pNavThread || navThreadsSettled(world); };
    if (!settled()) {
        const auto begin = std::chrono::steady_clock::now();
        world.m_cvNavIdle.wait(queue, settled);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (stats) {
            ++stats->iWaits;
            stats->dSecondsWaited += seconds;
            stats->dLongestWait = std::max(stats->dLongestWait, seconds);
        }
    }
    world.m_bNavHeld = true;
    return true;
}

void releaseNavThreads(worldState& world)
{
    std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
    // The tick may have let the nodes of held deletes go.
    for (NavRequest& r : world.m_qNavRequests) r.m_bRetry = false;
    world.m_bNavHeld = false;
    world.m_cvNavQueue.notify_all();
}

heldNavThreads::heldNavThreads(worldState& world) : m_world(world), m_bHeld(holdNavThreads(world, nullptr)) {}

heldNavThreads::~heldNavThreads()
{
    if (m_bHeld) releaseNavThreads(m_world);
}

void handOverPathAnswers(worldState& world)
{
    std::deque<PathRequest*> answers;
    {
        std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
        // Only a run of answers from the front: a later answer never
        // overtakes an earlier one.
        while (!world.m_qPathAnswers.empty() &&
               world.m_qPathAnswers.front()->m_bAnswered.load(std::memory_order_acquire)) {
            answers.push_back(world.m_qPathAnswers.front());
            world.m_qPathAnswers.pop_front();
        }
    }
    for (PathRequest* r : answers) {
        if (world.m_fnPathAnswerHook) world.m_fnPathAnswerHook(*r, r->m_aAnswer);
        if (r->m_bSearched && r->m_flRoadWear > 0.0f) addRoadWearAlongPath(world, r->m_aAnswer, r->m_flRoadWear);
        if (r->m_pResult) *r->m_pResult = std::move(r->m_aAnswer);
        freeRequest(world, r);
    }
}

int temporaryStartNodeUses() { return giTmpUses; }

void discardQueuedNavRequests(worldState& world)
{
    std::deque<NavRequest> queued;
    std::deque<PathRequest*> answers;
    {
        std::lock_guard<std::mutex> lock(world.m_mtxNavQueue);
        queued.swap(world.m_qNavRequests);
        answers.swap(world.m_qPathAnswers);
        world.m_iNavRequests.store(0);
        world.m_bNavBusy = false;
        world.m_bNavHeld = false;
    }
    gaUnfiled.clear();
    for (PathRequest* r : answers) {
        world.m_iPathRequests.fetch_sub(1, std::memory_order_relaxed);
        delete r;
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
    gaUnfiled.clear();
    world.m_bNavHandOver = true;
    world.m_fnNavThreadBody = [&world] { navThreadMain(world); };
    world.m_fnPathWorkerBody = [&world](int slot) { pathWorkerThread(world, slot); };
    world.m_fnWakeThreads = [&world] {
        {
            std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
            world.m_cvNavQueue.notify_all();
            world.m_cvNavIdle.notify_all();
        }
        for (int slot = 1; slot < worldState::GRAPH_MUTEXES; ++slot) {
            std::lock_guard<std::mutex> lock(world.aNavMutexes[slot]);
            gaPathWorkers[slot].cv.notify_all();
        }
    };
}

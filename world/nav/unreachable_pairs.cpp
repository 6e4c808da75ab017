#include "world/nav/unreachable_pairs.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "world/nav/path_search.h"

namespace {

using nodePair = std::pair<const NavNode*, const NavNode*>;

struct pairHash {
    size_t operator()(const nodePair& p) const
    {
        const size_t a = std::hash<const NavNode*>()(p.first);
        return a ^ (std::hash<const NavNode*>()(p.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

std::atomic<uint64_t> giVersion{0};
std::atomic<int64_t> giRecalls{0};

// The pairs of one version; workers of every slot share them.
std::mutex gMutex;
uint64_t giKeptVersion = 0;
std::unordered_set<nodePair, pairHash> gaPairs;

bool isKnownUnreachable(const NavNode* start, const NavNode* target, uint64_t version)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return version == giKeptVersion && gaPairs.count({start, target}) > 0;
}

// A search that began before the last change found no way in a graph that
// is gone: it is not kept.
void rememberUnreachable(const NavNode* start, const NavNode* target, uint64_t version)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (version < giKeptVersion) return;
    if (version > giKeptVersion) {
        gaPairs.clear();
        giKeptVersion = version;
    }
    gaPairs.insert({start, target});
}

} // namespace

uint64_t navGraphVersion() { return giVersion.load(std::memory_order_acquire); }

void markNavGraphChanged() { giVersion.fetch_add(1, std::memory_order_acq_rel); }

chunk_array<pathPoint> findPathOrRecall(NavNode* start, NavNode* target, vec2& boxMin, vec2& boxMax, float& length,
                                        int slot)
{
    const uint64_t version = navGraphVersion();
    if (isKnownUnreachable(start, target, version)) {
        giRecalls.fetch_add(1, std::memory_order_relaxed);
        return noPathFound(start, target, boxMin, boxMax, length);
    }
    chunk_array<pathPoint> path = findPathAStar(start, target, 0.0f, boxMin, boxMax, length, slot);
    // Only a search gives an empty path between two different nodes: a
    // linked pair gives both.
    if (path.isEmpty() && start && target && start != target) rememberUnreachable(start, target, version);
    return path;
}

int64_t unreachableRecalls() { return giRecalls.load(std::memory_order_relaxed); }

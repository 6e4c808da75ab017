#pragma once
// Main-thread entry points to the navigation graph: nodes leaving it, the
// openings of water buildings in the shore walls, and island look-ups.

#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"

struct NavNode;
struct worldState;
class uiMapView;

namespace ent {
class building;
}

// The main thread's turn at the node list, to read islands or to add nodes
// of its own. The navigation thread first applies every change asked of it
// so far and then waits until the turn ends (within a tick it waits
// already), so what a read answers, and where an added node takes its
// place, follow from the order the town asked in, never from how far the
// thread had got. Then the turn takes what the thread holds while it sets
// islands and cuts links (the graph's locks) and while it grows the list
// (the list's own), in their order; a read holds them across a look-up and
// what it compares the answer with. Asked not to lock, it takes nothing:
// for callers that hold the graph already or run while no thread can
// change it.
class islandReadLock {
public:
    islandReadLock(worldState& world, bool lock = true);

private:
    std::optional<heldNavThreads> m_threads;
    std::optional<navGraphLock> m_graph;
    std::unique_lock<std::mutex> m_nodes;
};

// Answers getLandIslandAt for many points at once (a level's trees): the
// land nodes that can answer, filed by chunk in list order, so each point
// tries the nodes the plain walk would, in its order, without walking the
// whole list. Built and used while the graph is held (islandReadLock) and
// no one changes the nodes: it copies nothing of them but their filing.
class landIslandIndex {
public:
    explicit landIslandIndex(worldState& world);
    int at(const vec3& point) const;

private:
    struct filedNode {
        int listIndex;
        NavNode* node;
    };
    const std::vector<filedNode>& filedIn(int chunk) const;

    worldState& m_world;
    // Slot 0 for the nodes outside every chunk, then one per chunk.
    std::vector<std::vector<filedNode>> m_aByChunk;
};

// The land island each tree made at one of the points would be given, -1
// where it gets none: for a level's trees, looked up together while the
// graph is held once rather than once a tree (render/terrain/tree_instances.cpp).
std::vector<int> landIslandsOfTreePoints(worldState& world, std::span<const vec3> points);

// A node's island read under the graph's lock; -1 for none.
int lockedIsland(worldState& world, const NavNode* node);

// Marks the node deleted and queues its delete. Queued path requests that
// start at it are answered from its position instead. Null is a no-op.
void removeNavNode(NavNode* node);

// Fits the opening a-b of a water building into the shore walls: shore walls
// wholly inside the footprint leave the wall list (their owner keeps them),
// walls with one end inside end at the nearer side of the opening, and a
// wall passing the footprint's first edge is split in two at the opening.
// The graph is held for the whole change, so the navigation thread never
// reads the walls half-changed.
void addNavWall(const chunk_array<vec3>& footprint, vec3 a, vec3 b, ent::building* building);

// The water island at the point as the graph's own update sees it: over the
// walls themselves rather than the main thread's copy (worldState::
// getWaterIslandAt), for the code that holds the graph while it relinks.
int waterIslandOnTheGraph(worldState& world, const vec3& point);

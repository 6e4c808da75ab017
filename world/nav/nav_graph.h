#pragma once
// Main-thread entry points to the navigation graph: nodes leaving it, the
// openings of water buildings in the shore walls, and island look-ups.

#include "core/chunk_array.h"
#include "core/vec.h"

struct NavNode;
struct worldState;
class uiMapView;

namespace ent {
class building;
}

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

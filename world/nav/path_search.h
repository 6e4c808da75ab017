#pragma once
// Shortest routes over the navigation graph. Each path-worker slot owns one
// scratch column of every node (`aCost[slot]`, `aParent[slot]`), so searches
// of different slots run side by side under their own graph mutex. A search
// leaves its column as it found it: every node unreached.

#include <cstdint>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h" // pathPoint

#include "ent/nav_node.h"

// Cost of nodes the search has not reached.
constexpr float NAV_UNREACHED = NavNode::UNREACHED;

// The route from start to target as path points. The search runs from the
// target along each node's links, so a point's node is listed as a neighbour
// by the point after it. On success `length` is the route's x-z length and
// the box spans its nodes; an unreachable target gives an empty path, length
// NAV_UNREACHED and a debug segment. Null ends, start == target and directly
// linked pairs leave the outputs as they were. A positive road wear (the
// asker's, as posted) wears the links of the route found.
chunk_array<pathPoint> findPathAStar(NavNode* start, NavNode* target, float roadWear, vec2& boxMin, vec2& boxMax,
                                     float& length, int slot);

// What a search that finds no way leaves: an empty path, length
// NAV_UNREACHED, an empty box and a debug segment from start to target.
chunk_array<pathPoint> noPathFound(const NavNode* start, const NavNode* target, vec2& boxMin, vec2& boxMax,
                                   float& length);

float navGroundDistance(const NavNode* a, const NavNode* b);

// Nodes taken off the open list by every search since the program started,
// for the benches: a search that finds no way takes all the graph it reaches.
int64_t pathSearchExpansions();

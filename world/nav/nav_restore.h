#pragma once
// Where graph data read from a saved game enters the world: each record is
// checked before the game uses it, and a damaged one is refused or clamped
// with a warning rather than trusted.

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h"

struct NavNode;
struct worldState;

// The regular, paved and plowed road-link counts kept within their regions
// (a warning for each one that was not); the wear index and fading clock
// start afresh. False when anything had to be clamped.
bool checkRoadLinkCounts(worldState& world);

// Keeps a saved cached path unless an end node is missing or has no chunk,
// it has more points than the graph has nodes, or a point is not a number.
// False (with a warning) when it was refused.
bool restoreCachedPath(worldState& world, NavNode* from, NavNode* to, const chunk_array<pathPoint>& points,
                       const vec2& boxMin, const vec2& boxMax, float length);

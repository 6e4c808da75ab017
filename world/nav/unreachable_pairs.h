#pragma once
// Searches between two nodes that found no way, remembered until the graph
// next changes. Such a search walks all the graph it can reach, and askers
// ask for the same pair again and again while nothing changes (a distance
// query keeps nothing when there is no route). Only links join nodes, and
// the graph's version moves on after every change that could make one, so
// a pair that found no way at the current version would find none again.

#include <cstdint>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h" // pathPoint

struct NavNode;

// The graph's version. Whoever changes links, the node list, islands or
// walls calls markNavGraphChanged once the change is made, never before: a
// search that read the version before the change ended then never passes
// for one of the changed graph.
uint64_t navGraphVersion();
void markNavGraphChanged();

// A path worker's search (findPathAStar without road wear): a pair that
// found no way at the graph's current version gets that answer again
// without a walk. The caller holds its slot's graph mutex.
chunk_array<pathPoint> findPathOrRecall(NavNode* start, NavNode* target, vec2& boxMin, vec2& boxMax, float& length,
                                        int slot);

// Answers given from memory since the program started, for the benches.
int64_t unreachableRecalls();

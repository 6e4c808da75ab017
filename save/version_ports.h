#pragma once
// Repairs of a loaded game: what every file gets (nodes that cannot be
// used) and what older format versions lack or got wrong.

#include <cstdint>
#include <unordered_set>

struct worldState;
struct NavNode;

// The ports that run once the references are resolved, before the build
// queue is filled and the buildings restore their parts.
void applyVersionPorts(worldState& w, int32_t version);
// The ports that need the buildings' parts and the kind lists: after the
// fences and before the families relink.
void applyPortsBeforeFamilies(worldState& w, int32_t version);
// The ports after the families relink, before the entities finish.
void applyPortsAfterFamilies(worldState& w, int32_t version);

// Nodes with a coordinate that is not a number go, with every reference to
// them; null neighbours leave the lists. Answers how many nodes went.
int dropInvalidNodes(worldState& w);

// Takes the nodes out of the graph and the list and frees them, first
// clearing every reference the loaded game holds to them: cached paths,
// agents' nodes and paths, tasks' steps, buildings' nodes, entry nodes and
// fishing spots.
void removeNodes(worldState& w, const std::unordered_set<NavNode*>& gone);

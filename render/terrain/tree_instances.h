#pragma once
// Tree instance rules shared by the planting and its tests.

#include <span>
#include <vector>

#include "core/vec.h"

struct worldState;

namespace trees {
// Trees of one kind in one chunk share a group of this many slots; the
// instance buffer holds this many groups.
constexpr int GROUP_SLOTS = 100;
constexpr int GROUP_CAPACITY = 6800;
constexpr int INSTANCE_SLOTS = GROUP_SLOTS * GROUP_CAPACITY;
} // namespace trees

// The state a new tree starts in: never-felled kinds are shrubs whatever
// they were made as; else by orchard and seedling.
int treeStateFor(int kind, bool orchard, bool seedling);

// The land island each tree made at one of the points would be given, -1
// where it gets none: for a level's trees, looked up together while the
// graph is held once rather than once a tree.
std::vector<int> landIslandsOfTreePoints(worldState& world, std::span<const vec3> points);

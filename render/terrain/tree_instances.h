#pragma once
// Tree instance rules shared by the planting and its tests.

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

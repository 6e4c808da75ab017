#pragma once
// Door leaves of buildings: the leaves a finished building sets into its
// door places. The slots they take belong to the world's door table
// (world/door_instances.h).

// A double door's second leaf stands this far along the door's depth.
constexpr float DOUBLE_DOOR_SPACING = 18.0f;

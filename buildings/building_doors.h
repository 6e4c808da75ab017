#pragma once
// Door leaves of buildings: slots of the world's door table and the leaves a
// finished building sets into its door places.

#include "core/vec.h"

struct DoorInstance;

// The world's table holds this many leaves.
constexpr int DOOR_SLOTS = 8000;
// A double door's second leaf stands this far along the door's depth.
constexpr float DOUBLE_DOOR_SPACING = 18.0f;

// Hands out a leaf closed at the angle (degrees), opening a quarter turn
// the other way when `otherWay`; null when the table is full. Freed slots are
// handed out again first.
DoorInstance* addDoorInstance(const vec3& position, float angle, bool otherWay, int kind);

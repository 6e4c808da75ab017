#pragma once
// The simulation's way to the pit patches of the world's terrain: a pit
// registers a run of patches under its hole, sets how deep the run is dug
// and gives the run back, without reaching the renderer's table itself.

#include "core/vec.h"

// Marks the cells under a hole at the position, turned by the heading, and
// answers the first record of the new run and its length (0 without a world
// or ground, or when the table is full).
void digPitRun(const vec3& position, float headingDegrees, int& first, int& count);
// Sets the dig amount, 0..1, of a run and sends it up.
void setPitRunDepth(int first, int count, float depth);
// Gives a run back to the ground; the pits behind it are told their runs
// moved down.
void removePitRun(int first, int count);

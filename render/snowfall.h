#pragma once
// The falling snow: a lattice of flakes around the point the camera looks
// toward, laid out afresh each frame from the time of year alone, so the
// flakes hang still while the game clock stands.

#include "core/vec.h"
#include "ent/particle.h"

constexpr int kSnowflakeCount = 180;

// Writes the kSnowflakeCount flakes for an eye looking toward target.
void layOutSnowfall(const vec3& eye, const vec3& target, double yearTime, particle* flakes);

#pragma once

#include "core/vec.h"
#include "world/bounding_volume.h"

// A point is inside a plane (a, b, c, d) when a·x + b·y + c·z + d > 0. A box
// is outside the frustum only when all eight corners lie outside one plane.
bool isBoxInFrustum(const bounding_volume& volume, const vec4 planes[6]);

#pragma once

#include "core/mat4.h"
#include "core/vec.h"
#include "world/bounding_volume.h"

// A point is inside a plane (a, b, c, d) when a·x + b·y + c·z + d > 0. A box
// is outside the frustum only when all eight corners lie outside one plane.
bool isBoxInFrustum(const bounding_volume& volume, const vec4 planes[6]);
// The same test for any set of corner points.
bool arePointsInFrustum(const vec3* points, int count, const vec4 planes[6]);

// The six planes of a view-projection matrix, in the order right, left,
// bottom, top, far, near. They are left unnormalised: only their signs are
// read, and a scale would cost a square root per plane every frame.
void extractFrustumPlanes(vec4 planes[6], const mat4& m);

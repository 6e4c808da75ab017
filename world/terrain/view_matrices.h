#pragma once

#include "core/mat4.h"
#include "core/vec.h"

// A ground-plane point (x, z) as a point at height 0.
vec3 toVec3(const vec2& point);

// The classic GL projection and view matrices (angles in degrees). The ortho
// and perspective builders write only the elements that differ from the
// identity, so callers hand them an identity matrix.
void makeOrtho(mat4* out, const float& left, const float& right, const float& bottom, const float& top,
               const float& nearZ, const float& farZ);
void makePerspective(mat4* out, const float& fovy, const float& aspect, const float& nearZ, const float& farZ);
void makeLookAt(mat4* out, const vec3& eye, const vec3& centre, const vec3& up);

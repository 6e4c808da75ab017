#pragma once

#include <string>

#include "core/str.h"
#include "core/vec.h"
#include "ent/resource.h"

// Small helpers the entity tests share; one definition for all of them, as
// the tests of this folder are compiled together in batches.

// A path as the archive takes it.
inline wstr widePath(const std::string& path) { return wstr(path.c_str()); }

// A point on the ground plane.
inline vec3 at(float x, float z) { return vec3(x, 0.0f, z); }

// A resource of this type and no amount, as a plan's step names it.
inline ent::resource res(ent::resource::type type) { return ent::resource{type, 0.0f, false, false}; }

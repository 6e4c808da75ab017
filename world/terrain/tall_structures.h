#pragma once

#include "core/vec.h"

// Tall structures (windmills, docks) as (x, top height, z) points in the
// world's list: fliers keep above them and they take wind from mills behind.

// How far above the ground a flier must stay at the point: the height of the
// tallest structure less the ground distance to it, 0 beyond every one.
float getTallStructureDepth(const vec3& point);

// Wind a windmill at this position gets, the world's wind strength times a
// factor below 1 when a taller structure stands upwind within 250 units, or
// up to 1.5 for an unshaded mill standing high.
float getWindShading(const vec3& mill);

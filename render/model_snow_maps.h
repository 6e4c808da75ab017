#pragma once

#include "core/mat4.h"

// Side in texels of one model's snow map.
constexpr int kSnowMapSide = 80;

// Looks straight down on a model: its local x and z from -200 to 200 fill
// the map, and a height h lands at depth 0.8 - 0.004 h, so -50 to 200 spans
// the whole depth range (1 is the clear value, where nothing covers).
mat4 snowMapProjection();

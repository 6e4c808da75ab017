#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

class uiMapView;
struct terrainVertex;

// Trees standing in the convex area (the chunks around its first point), cut
// ones left out; with oldOnly only those older than two years.
int countTreesInArea(const chunk_array<vec3>& polygon, const bool& oldOnly);
// Gives every tree in the area that is neither felled nor cut the state.
void setTreesStateInArea(const chunk_array<vec3>& polygon, int& state);

// The elevation texel of a ground vertex: height scaled so -50..300 is 0..1,
// the renderer's two values, and the light on its normal. False when the
// vertex lies outside the texture.
bool elevationTexel(const terrainVertex& v, int* column, int* row, float rgba[4]);
void sendElevationTexel(uiMapView& world, int vertex);

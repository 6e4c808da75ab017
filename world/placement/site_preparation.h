#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

class file;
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

// The world's terrain edits in a saved game: a count, then for each the
// levelled polygon, its blend polygon (each a count and its points) and the
// tolerance.
void writeTerrainEdits(file& f, const uiMapView& world);
// Reads them into the world's three edit lists. Counts beyond their limit or
// the bytes left are an error of the file (logged, then the read throws like
// every failed transfer); an edit whose polygon has under three points or a
// point, blend point or tolerance that is not a usable number is skipped with
// a warning.
void readTerrainEdits(file& f, uiMapView& world);
// Levels the ground again under every recorded edit, as a game load does.
void replayTerrainEdits(uiMapView& world);

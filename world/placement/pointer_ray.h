#pragma once

#include "core/vec.h"

class uiMapView;

// Where the segment a-b first meets the ground grid, nearest chunk first:
// the candidate chunks are those drawn this frame whose height box the
// segment hits or that strictly contain a. False when it meets none.
bool rayHitsTerrain(const uiMapView& world, const vec3& a, const vec3& b, vec3* hit);

// The box of a chunk's ground: its square in x and z, and in y its measured
// heights (terrainChunk's, which also take in the water level).
void chunkGroundBox(const uiMapView& world, int chunk, vec3* boxMin, vec3* boxMax);

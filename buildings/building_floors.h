#pragma once
// The geometric answers a building gives the world: the floor people stand
// on, the ground it covers, its outlines, picking and culling.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

namespace ent {
class building;
}

constexpr float NO_FLOOR_HEIGHT = -1e9f;
// Footprint samples lie about this far apart along the hull.
constexpr float FOOTPRINT_SAMPLE_SPACING = 50.0f;
// Samples deeper than this (open water) are left out.
constexpr float FOOTPRINT_SAMPLE_MIN_HEIGHT = -2.0f;

// Height where the vertical segment top-bottom meets the first triangle
// (three points each) that holds it in the ground plane; NO_FLOOR_HEIGHT
// when none does.
float floorTriangleHeight(const chunk_array<vec3>& triangles, const vec3& top, const vec3& bottom);

// Whether a site with this many standing ordered steps has a floor at all.
bool siteHasFloor(const str& typeName, int standingOrderedSteps);
// The staged floor list a site of this kind stands on, null when it has none.
const char* siteStageFloor(const str& typeName, int standingOrderedSteps);

// Points along a closed hull, start points of equal runs no longer than the
// spacing; heights are left as the hull gives them.
chunk_array<vec3> hullEdgeSamples(const chunk_array<vec3>& hull);

// The copy with exact duplicates removed (first kept), its convex hull
// turned clockwise; null-sized input (fewer than three points) gives empty.
chunk_array<vec3> clockwiseHull(chunk_array<vec3> points);

// Whether every point of the building's own ground and path outlines (those
// building::getGroundOutlines and building::getPathOutlines give) lies inside
// the clockwise convex polygon. The hulls are not built: a convex polygon
// holds a hull exactly when it holds its points, and a ghost asks every frame.
bool ownOutlinesInside(const ent::building& b, const chunk_array<vec3>& convex);

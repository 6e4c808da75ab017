#pragma once
// The ribbon that shows a selected agent's path: a thin band lying a little
// above the ground (and above building floors), drawn as a triangle strip
// with the second strip buffer.

#include "core/chunk_array.h"
#include "core/vec.h"

struct pathPoint;
class uiMapView;

constexpr float kRibbonHalfWidth = 0.8f;
constexpr float kRibbonLift = 5.0f;
// Longest ground step between ribbon points, so the ribbon follows the ground.
constexpr float kRibbonStep = 50.0f;

// Halves every step longer than kRibbonStep on the ground until none is
// left, keeping at most maxPoints points from the start of the path.
void subdividePath(chunk_array<vec3>& points, int maxPoints);

// Left and right vertex of every point, in path order, each kRibbonHalfWidth
// from it across the path; at a corner across the bisector of the two steps.
void ribbonPairs(const chunk_array<vec3>& points, chunk_array<vec3>& out);

// The ribbon's vertices for the path on this world's ground; empty for a
// path of fewer than two points. A path too long for the strip buffer keeps
// its start, where the agent walks next.
void buildPathRibbonVertices(const chunk_array<pathPoint>& path, const uiMapView& world, chunk_array<vec3>& out);

// Writes the ribbon into the path strip buffer of the world; count is the
// number of vertices to draw as a triangle strip (0 when there is nothing).
void buildPathRibbon(const chunk_array<pathPoint>& path, int& count);

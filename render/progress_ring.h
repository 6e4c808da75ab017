#pragma once
// A ring over a UI button that fills clockwise from the top as work
// progresses (a vehicle being built, an order being filled).

#include "core/chunk_array.h"
#include "core/vec.h"

constexpr int kRingPairs = 25;

// Outer and inner point of each of the kRingPairs steps, in window pixels
// (y down), from twelve o'clock clockwise over fraction of a full turn.
// The fraction is held to 0..1.
void progressRingVertices(const vec2& center, float radius, float thickness, float fraction, chunk_array<vec3>& out);

// Draws the ring as a triangle strip with the strip program, in window
// pixels; called from a widget's draw.
void drawProgressRing(const vec2& center, float radius, float thickness, float fraction, const vec3& colour);

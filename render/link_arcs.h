#pragma once
// Arched link lines between points of the world: a selected building to its
// workers, fields, families or vehicles. An arch stands in the vertical plane
// through its two ends and rises kArcRise above their straight line at its
// middle. Solid arcs are screen-space strips of the strip program; dotted
// arcs are rows of diamonds of the dots program.

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

constexpr int kArcSamples = 41;
constexpr float kArcRise = 150.0f;

// Two ends of one arch.
struct arcEnds {
    vec3 m_vFrom;
    vec3 m_vTo;
};

// The arches a point list asks for: without pairs from the first point to
// every other point, with pairs 0-1, 2-3 and so on (an odd last point is
// left alone). An arch whose ends stand on one spot gets its start moved
// aside, so it still has a plane to stand in.
chunk_array<arcEnds> linkArcEnds(const chunk_array<vec3>& points, bool pairs);

// The point of an arch at s (0 its start, 1 its end); the arch eases out of
// and into its ends.
vec3 archPoint(const arcEnds& arc, float s);

// The triangle strip of solid arcs in window pixels: each arch sampled
// kArcSamples times, projected with the matrix, widened to width pixels and
// joined to the next by degenerate triangles. An arch that reaches behind
// the eye (clip w not positive) is left out.
void buildLinkArcStrip(const chunk_array<vec3>& points, bool pairs, const mat4& matrix, const vec2& windowSize,
                       float width, chunk_array<vec3>& out);

// Dots along the arches, one every 10 units and at least 41 per arch; the
// phase (0..1) moves every dot that part of a step towards the arch's end.
void buildDottedArcs(const chunk_array<vec3>& points, bool pairs, float phase, chunk_array<vec3>& out);

// Draws solid arcs (matrix: the view-projection of the pass) in one strip.
// Fewer than two points draw nothing. The caller has set up the strip
// program with useStripProgramInPixels and its colour.
void drawLinkArcs(const mat4& matrix, const chunk_array<vec3>& points, bool pairs);

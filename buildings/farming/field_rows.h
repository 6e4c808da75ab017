#pragma once
// Rows across a four-cornered area drawn by the player: fields lay their
// plants on them, reforestation areas their seedlings.

#include "core/chunk_array.h"
#include "core/vec.h"

// The area's working part: each corner moved to this share of its distance
// from the corners' centroid.
constexpr float FIELD_WORKING_SHARE = 0.95f;

// Scan lines parallel to the first edge of the working area, `spacing`
// apart, the first just inside it; each crossing of the working outline
// is appended as a pair of row ends in scan order. Pairs closer than the
// spacing are left out. Corners other than four give no rows.
void scanFieldRows(const chunk_array<vec3>& corners, float spacing, chunk_array<vec3>& rowEnds);
// The same scan over the corners moved to `share` of their distance from the
// centroid, rows `spacing` apart, leaving out pairs closer than `shortest`.
void scanAreaRows(const chunk_array<vec3>& corners, float share, float spacing, float shortest,
                  chunk_array<vec3>& rowEnds);
// The unit normal of the corners' first edge that points into the area.
vec3 fieldInwardNormal(const chunk_array<vec3>& corners);

#pragma once
// The marker drawn where a yard path cannot be found: the triangles of the
// "marker_x.tst" model, flat-coloured with the strip program.

#include "core/chunk_array.h"
#include "core/vec.h"

class model;

constexpr const char* kMarkerModelName = "marker_x.tst";

// The three corner positions of every triangle of the model, in order.
void markerMeshVertices(const model& marker, chunk_array<vec3>& out);

#pragma once
// The minimap program paints the world's map without a camera: world x and
// z from -5000 to 5000 fill the viewport, north up. Mode 1 paints the paper
// map from the terrain mesh, mode 0 draws in black (the buildings' ground)
// and mode 2 in red with each vertex's own opacity (the view wedge).

#include "core/vec.h"

enum minimapMode { MINIMAP_BLACK = 0, MINIMAP_PAPER = 1, MINIMAP_WEDGE = 2 };

// One vertex of the program's own buffers: a world position and the value
// read at location 2 (the wedge's opacity).
struct minimapVertex {
    vec3 m_vPosition;
    float m_flValue = 0.0f;
};
static_assert(sizeof(minimapVertex) == 16, "the minimap buffers hold 16-byte vertices");

// Vertices the wedge buffer holds (64 bytes).
constexpr int kMinimapWedgeVertices = 4;

#pragma once
// The footprint the ground shows under the selection, the ghost being
// placed, a selected tree or the level editor's brush; the terrain program
// draws it (0 none, 1 turned rectangle, 2 ring, 3 quadrilateral, 4 brush).

#include "core/vec.h"

class uiMapView;

struct terrainFootprint {
    enum mode : int { NONE = 0, RECTANGLE = 1, RING = 2, QUADRILATERAL = 3, BRUSH = 4 };
    int m_iMode = NONE;
    vec2 m_vCenter;
    // Rectangle: width and depth in the building's frame. Ring: the ring
    // value first (drawn at twice its distance). Brush: the half sizes.
    vec2 m_vSize;
    vec2 m_vOffset;
    float m_flAngleSin = 0.0f;
    float m_flAngleCos = 1.0f;
    vec2 m_aPoints[4];
};

// What the ground shows in this pass; the reflection shows no selection.
terrainFootprint chooseTerrainFootprint(uiMapView& world, int pass);

// Whether the chunks of this column (or row) of the grid reach past the
// play area's edge, where the ground shows its red band: the band is
// measured at the vertices, so a chunk whose span holds the edge shows it,
// and one wholly inside or far outside not.
bool chunkSpansPlayAreaEdge(int cell);

namespace ent {
class base;
}
// What the water shows around the selected entity (1 turned box, 2 ring,
// 3 quadrilateral; nothing for an animal or nothing selected).
terrainFootprint waterFootprint(ent::base* selected);

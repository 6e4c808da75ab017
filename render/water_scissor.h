#pragma once
// The water is one plane across the whole map, under the ground wherever
// the ground stands above it: drawn whole, a software driver tests every
// pixel of it that the view sees against the ground's depth, a third of a
// full-screen quad or more, for the few pixels of water a view of the land
// shows. The part of the window where it can show is the picture of the
// chunks that dip into the water, with their neighbours (the ground's far
// mip levels mix their heights at the border), and of the plane beyond the
// grid, always, since no chunk's heights say where it is dry.

#include <bitset>

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "world/terrain/terrain_grid.h"

// The water plane's half side, about the map's centre.
constexpr float WATER_PLANE_HALF_SIDE = 14000.0f;

// On unless a test compares the water drawn whole.
extern bool gbClipWater;

// A rectangle of the render target in pixels, from its lower left corner.
struct waterRect {
    int m_iX = 0;
    int m_iY = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    // The whole target: the plane may show anywhere (or cannot be bounded).
    bool m_bWhole = true;
};

// Where the water may show in a target of `width` x `height` seen through
// `viewProj`; an empty rectangle when nowhere.
waterRect waterScreenRect(const chunk_array<terrainChunk>& chunks, const mat4& viewProj, int width, int height);

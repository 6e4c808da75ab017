#pragma once
// The overlay program: the striped ground of occupied space and the ghost
// (the buildings' strip buffer, the ghost's, see render/ground_strips.h), and
// the snow-block triangles the texture map pass draws solid into its first
// layer. Modes: 0 striped in a colour, fading 500 units from the pointer's
// ground point; 2 solid red; 3 solid green.

#include <cstdint>
#include <vector>

#include "core/chunk_array.h"
#include "core/vec.h"

class worldAssets;

// Uniform locations the frame sets; -1 where the program lacks one.
struct overlayLocations {
    int m_iMode = -1;
    int m_iColor = -1;
    int m_iMVP = -1;
    int m_iIP = -1;
};

enum overlayMode : int { OVERLAY_STRIPED = 0, OVERLAY_RED = 2, OVERLAY_GREEN = 3 };

// Strip colours of the two kinds of outline.
inline const vec3 kPathStripColor(78.0f / 256.0f, 201.0f / 256.0f, 166.0f / 256.0f);
inline const vec3 kGroundStripColor(239.0f / 256.0f, 242.0f / 256.0f, 132.0f / 256.0f);

// Vertices the snow-block buffer holds.
constexpr int kSnowBlockCapacity = 1024;

// Lays every snow-block point list into the buffer's vertices one after the
// other and gives each its first vertex; a list that does not fit in what is
// left gets -1 and is not drawn. Answers the vertices laid.
int layOutSnowBlockLists(worldAssets& assets, std::vector<vec3>& vertices);

// One multi-draw of the triangle fans of a kind; the program and the vertex
// array of the strip buffer are bound by the caller.
void drawStripFans(const chunk_array<int>& first, const chunk_array<int>& count);

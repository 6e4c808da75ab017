#pragma once
// The three programs of what grows on the ground: crops of fields, gardens,
// orchards and hop gardens (instanced over an owner's run of the crop
// buffer), wild plants (instanced over a chunk's group of the plant buffer)
// and grass clusters and meadow flowers (a 6 x 6 grid per chunk, or one
// turned cluster). uiMapView::createFieldProgram, createPlantsProgram and
// createGrassProgram build them; the ground cover pass draws with them.

#include <string>

#include "core/vec.h"

// Texture units of the crop program.
namespace fieldUnit {
constexpr int GREEN = 0;
constexpr int RIPE = 1;
constexpr int SHADOW = 2;
constexpr int BLOSSOM = 3;
} // namespace fieldUnit

// Texture units of the plants program.
namespace plantsUnit {
constexpr int WINTER = 0;
constexpr int SUMMER = 1;
constexpr int SHADOW = 2;
constexpr int SHADOW_LOW = 3;
constexpr int TEXTURE_MAP = 4;
constexpr int TEXTURE_MAP2 = 5;
constexpr int ELEVATION = 11;
} // namespace plantsUnit

// Texture units of the grass program.
namespace grassUnit {
constexpr int GREEN = 0;
constexpr int FALL = 1;
constexpr int SHADOW = 2;
constexpr int TEXTURE_MAP = 4;
constexpr int TEXTURE_MAP2 = 5;
constexpr int ELEVATION = 11;
constexpr int TERRAIN_ARRAY = 14;
} // namespace grassUnit

// Locations the crop's owners set for every draw.
struct fieldLocations {
    int m_iScale = -1;
    int m_iRipeness = -1;
    int m_iBlossom = -1;
    int m_iMVP = -1;
    int m_iBiasMVP = -1;
    int m_iPass = -1;
};

namespace grass {
// Clusters per side of a chunk's grid, and their spacing: the grid covers
// one 625-unit chunk.
constexpr int GRID_SIDE = 6;
constexpr float GRID_STEP = 625.0f / GRID_SIDE;
} // namespace grass

// The 36 (x, z) offsets of a chunk's grass grid, in buffer order.
void grassGridOffsets(vec2 (&offsets)[grass::GRID_SIDE * grass::GRID_SIDE]);

std::string fieldVertexSource();
std::string fieldFragmentSource();
std::string plantsVertexSource();
std::string plantsFragmentSource();
std::string grassVertexSource();
std::string grassFragmentSource();

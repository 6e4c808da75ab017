#pragma once
// The terrain program: the ground drawn as instances of one 33 x 33-point
// patch whose heights come from the elevation textures, one instance per
// chunk, twelve large ones for the scenery ring and a fine mesh per pit patch.

#include <cstdint>
#include <string>
#include <vector>

#include "core/vec.h"
#include "world/terrain/terrain_grid.h"

// Uniform locations the frame sets; -1 where the program lacks one.
struct terrainLocations {
    int m_iMVP = -1;
    int m_iBiasMVP = -1;
    int m_iBiasMVPLow = -1;
    int m_iEyePos = -1;
    int m_iInstanceScale = -1;
    int m_iElevMapScale = -1;
    int m_iUseShadow = -1;
    int m_iDrawPatches = -1;
    int m_iPass = -1;
    int m_iWaterColor = -1;
    int m_iSnowMelt = -1;
    int m_iSnowAmount = -1;
    int m_iFlowersAmount = -1;
    int m_iFallAmount = -1;
    int m_iShowBuildingBox = -1;
    int m_iBuildingCenter = -1;
    int m_iBuildingSize = -1;
    int m_iBuildingOffset = -1;
    int m_iBuildingAngleSin = -1;
    int m_iBuildingAngleCos = -1;
    int m_iBuildingPoints = -1;
};

// What a run of ground shows, as bits: the program compiled for a run's
// bits leaves out every layer whose weight is zero there (the texture map's
// marks by their kind: each kind reads its own channels and layer), and the work of
// the outlines, pits and shadows it cannot meet, and draws the same pixels
// as the general program, which has every bit but DEPTH_ONLY. On a software
// driver each layer left out is a texture lookup less per pixel, and each
// value the vertices no longer hand on is one less to interpolate.
namespace terrainCase {
enum bit : unsigned {
    FURROWS = 1u,      // the texture map may hold ploughed furrows over it
    UNDER_WATER = 2u,  // ground low enough to show the under-water layer, snow below 1
    SNOW = 4u,         // a snow amount other than 0
    GREEN = 8u,        // an autumn amount below 1
    AUTUMN = 16u,      // an autumn amount above 0 and a snow amount below 1
    FLOWERS = 32u,     // a flowers amount other than 0
    PIT_PATCHES = 64u, // the pit patches
    DEPTH_ONLY = 128u, // a shadow map's pass: white, nothing looked up
    FOOTPRINT = 256u,  // an outline on the ground: the selection, the camp's ghost, the brush
    BORDER = 512u,     // ground near the play area's edge, which shows its red band
    ROADS = 1024u,     // roads, paved roads or the trodden ground under buildings
    LEAVES = 2048u,    // fallen leaves under the trees
};
inline constexpr unsigned PAINTED = FURROWS | ROADS | LEAVES;
inline constexpr unsigned COUNT = 4096;
inline constexpr unsigned GENERAL =
    PAINTED | UNDER_WATER | SNOW | GREEN | AUTUMN | FLOWERS | PIT_PATCHES | FOOTPRINT | BORDER;
// Ground lower than this, or next to such ground, may show the water's
// layers: the shore reaches 7 above the water line, and a pit's hole sinks
// the ground 20 further; the rest is the elevation texture's filtering.
inline constexpr float DRY_GROUND = 32.0f;
} // namespace terrainCase

// A terrain program compiled for one case, with its uniform locations.
struct terrainCaseProgram {
    uint32_t m_iProgram = 0;
    terrainLocations m_locations;
};

constexpr int PATCH_SIDE = terrain::CELLS_PER_CHUNK + 1; // points per side
constexpr int PATCH_POINTS = PATCH_SIDE * PATCH_SIDE;
constexpr int PATCH_FAN_INDEXES = 131;
// The coarse patch takes every COARSE_PATCH_STEP-th point inside and keeps
// every border point, so it meets a full or reduced neighbour without a crack.
constexpr int COARSE_PATCH_STEP = 2;
// Instance slots: the scenery ring first, the chunks the frame picks after
// it; every chunk of the grid fits, however many of them the view takes in.
constexpr int BACKGROUND_PATCHES = 12;
constexpr int PATCH_INSTANCE_CAPACITY = BACKGROUND_PATCHES + terrain::CHUNK_COUNT;
constexpr float BACKGROUND_PATCH_SCALE = 16.0f;
constexpr float BACKGROUND_ELEVATION_SCALE = 0.5f;
// The pit patch: a 10 x 10 mesh of squares over one terrain cell.
constexpr int PIT_PATCH_SQUARES = 10;
constexpr int PIT_PATCH_VERTICES = PIT_PATCH_SQUARES * PIT_PATCH_SQUARES * 6;
constexpr int PIT_PATCH_RECORD_BYTES = 88;
constexpr int PIT_PATCH_BUFFER_BYTES = 88000;
// Texture units of the terrain program's samplers.
enum terrainTextureUnit : int {
    TERRAIN_UNIT_LAYERS = 0,
    TERRAIN_UNIT_SHADOW = 2,
    TERRAIN_UNIT_SHADOW_LOW = 3,
    TERRAIN_UNIT_TEXTURE_MAP0 = 4,
    TERRAIN_UNIT_TEXTURE_MAP1 = 5,
    TERRAIN_UNIT_ELEVATION = 11,
    TERRAIN_UNIT_PIT_HEIGHT = 12,
};

// Corners of the twelve 10000-unit squares around the map, in slot order.
extern const vec2 kBackgroundPatchCorners[BACKGROUND_PATCHES];

// The patch points, point i x 33 + j at (i, j) x 19.53125.
std::vector<vec2> makePatchPoints();
// The full-detail strip, then the low-detail fan that keeps the same border.
std::vector<uint16_t> makePatchIndexes();
// The coarse patch's triangles: a two-triangle square for each step x step
// block inside, and for each block on the border a fan from its centre
// through every border point it holds. Wound as the strip is.
std::vector<uint16_t> makeCoarsePatchIndexes(int step);
// The pit patch's triangles, the point in the first two floats of each record.
std::vector<terrainVertex> makePitPatchMesh();

// The stages compiled for a case; shadows as the setting had them when the
// general program was built.
std::string terrainVertexSource(unsigned caseBits, bool shadows);
std::string terrainFragmentSource(unsigned caseBits, bool shadows);

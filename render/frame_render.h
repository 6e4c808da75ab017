#pragma once
// One frame of the 3D world: the terrain's level of detail, the two shadow
// maps, the water's reflection, the terrain texture map, the main scene and,
// with post-processing, the resolve and the full-screen pass.

#include <bitset>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "world/terrain/terrain_grid.h"

class uiMapView;
class frameScene;

// The passes the scene draws are told about.
enum renderPass : int {
    RENDER_PASS_SHADOW = 0,
    RENDER_PASS_MAIN = 1,
    RENDER_PASS_REFLECTION = 3,
    RENDER_PASS_LOW_SHADOW = 5,
};

namespace frame {
// Beyond this distance dry chunks are drawn from the reduced patch.
inline constexpr float FAR_CHUNK_DISTANCE = 3000.0f;
// With the ground's detail lowered, dry chunks beyond this distance (and
// not beyond the reduced patch's) are drawn from the coarse patch: there a
// full patch's triangles cover a few pixels each, a software driver shades
// a whole block of pixels for each one it touches, and the coarse patch's
// are four times larger.
inline constexpr float COARSE_CHUNK_DISTANCE = 1200.0f;
// Triangles of one chunk at full detail, from the coarse and from the
// reduced patch.
inline constexpr int NEAR_CHUNK_TRIANGLES = 16 * 128;
inline constexpr int COARSE_CHUNK_TRIANGLES = 696;
inline constexpr int FAR_CHUNK_TRIANGLES = 128;
// Where the coarse band begins for these settings: with textures lowered
// and anisotropy off (a software driver's first start), at
// COARSE_CHUNK_DISTANCE; otherwise nowhere.
float coarseChunkDistance(bool anisotropic, int textureQuality);
// The sky's colour: the clear colour of the main scene and the reflection.
inline constexpr float SKY_COLOUR[4] = {209.0f / 255.0f, 236.0f / 255.0f, 1.0f, 1.0f};
} // namespace frame

// The origins (x, z) of the visible chunks, the near ones first, then the
// far ones: distant chunks whose lowest point is above the water, when the
// optimisation is on; the far ones within the reduced patch's distance (the
// coarse ones) lead them. Holds every chunk of the grid, so it cannot
// overflow.
struct chunkDetailLists {
    vec2 m_aOrigins[terrain::CHUNK_COUNT];
    // The chunk of each origin, in the same order.
    int m_aChunks[terrain::CHUNK_COUNT];
    int m_iNearCount = 0;
    int m_iFarCount = 0;    // coarse and reduced together
    int m_iCoarseCount = 0; // the first of the far ones
};
// coarseFrom: the coarse band's start (FAR_CHUNK_DISTANCE or more for
// none). A chunk in keepWhole never leaves the near list for it: its pits
// sink the vertices of the full patch, the play area's red edge is measured
// at them, and the shore's colours follow their heights.
void splitChunksByDetail(const chunk_array<terrainChunk>& chunks, bool optimize, chunkDetailLists& lists,
                         float coarseFrom = frame::FAR_CHUNK_DISTANCE,
                         const std::bitset<terrain::CHUNK_COUNT>* keepWhole = nullptr);

// Whether the frame goes on to its next pass, named for the log. On a
// software driver one pass can take seconds: once the player or the system
// asks the game to close, the rest of the frame is left undrawn so that the
// game ends within a second rather than at the frame's end. The first pass
// refused says so in the log.
bool framePassMayBegin(const char* pass);
// The same for a part of the frame made of passes (a shadow map, the main
// scene), which a frame pass timer names them within.
bool framePassSectionMayBegin(const char* section);
// A developer aid: each pass that begins logs "frame pass: NAME", so that a
// check of the running game can act in the middle of a frame.
extern bool gbLogFramePasses;

// The world's frame through these scene draws; the world's GL resources
// exist (init has run with a context).
void renderFramePasses(uiMapView& world, frameScene& scene);

#pragma once
// One frame of the 3D world: the terrain's level of detail, the two shadow
// maps, the water's reflection, the terrain texture map, the main scene and,
// with post-processing, the resolve and the full-screen pass.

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
// Triangles of one chunk at full detail and from the reduced patch.
inline constexpr int NEAR_CHUNK_TRIANGLES = 16 * 128;
inline constexpr int FAR_CHUNK_TRIANGLES = 128;
// The sky's colour: the clear colour of the main scene and the reflection.
inline constexpr float SKY_COLOUR[4] = {209.0f / 255.0f, 236.0f / 255.0f, 1.0f, 1.0f};
} // namespace frame

// The origins (x, z) of the visible chunks, the near ones first, then the
// far ones: distant chunks whose lowest point is above the water, when the
// optimisation is on. Holds every chunk of the grid, so it cannot overflow.
struct chunkDetailLists {
    vec2 m_aOrigins[terrain::CHUNK_COUNT];
    // The chunk of each origin, in the same order.
    int m_aChunks[terrain::CHUNK_COUNT];
    int m_iNearCount = 0;
    int m_iFarCount = 0;
};
void splitChunksByDetail(const chunk_array<terrainChunk>& chunks, bool optimize, chunkDetailLists& lists);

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

/*
 * Picks the terrain chunks a render pass has to draw by reading visibility flags stored on the
 * chunks, so those flags must be current before the list is built.
 */
#include "render/pass_chunks.h"

#include "render/frame_render.h"
#include "world/map_view.h"

bool chunkSeenInPass(const terrainChunk& chunk, int pass)
{
    if (!chunk.m_bVisible) return false;
    switch (pass) {
    case RENDER_PASS_SHADOW: return chunk.m_bInNearLight;
    case RENDER_PASS_REFLECTION: return chunk.m_bInMirror;
    default: return true;
    }
}

void chunksSeenInPass(const uiMapView& w, int pass, chunk_array<int>& out)
{
    out.clear();
    for (int i = 0; i < w.m_aChunks.size(); ++i)
        if (chunkSeenInPass(w.m_aChunks[i], pass)) out.push(i);
}

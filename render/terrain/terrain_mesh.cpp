/*
 * Lays out the terrain chunks and builds the triangle strips that draw them. layOutChunks must run
 * first, because layChunkStrips takes each chunk's starting vertex from the cell stored there. All
 * strips go into one index list, and each chunk remembers its own range in it.
 */
#include "render/terrain/terrain_mesh.h"

using namespace terrain;

namespace {

int firstVertexOf(int cell) { return cell * CELLS_PER_CHUNK; }

} // namespace

void layOutChunks(chunk_array<terrainChunk>& chunks)
{
    chunks.resize(CHUNK_COUNT);
    for (int cx = 0; cx < CHUNKS_PER_SIDE; ++cx) {
        for (int cz = 0; cz < CHUNKS_PER_SIDE; ++cz) {
            terrainChunk& chunk = chunks[cx * CHUNKS_PER_SIDE + cz];
            chunk.m_iCellX = cx;
            chunk.m_iCellZ = cz;
            const float x0 = GRID_ORIGIN + CHUNK_SIZE * static_cast<float>(cx);
            const float z0 = GRID_ORIGIN + CHUNK_SIZE * static_cast<float>(cz);
            // The comparisons are strict, so a chunk that only touches the play area's border
            // still counts as inside.
            chunk.m_bOutsidePlayArea = x0 + CHUNK_SIZE < -PLAY_AREA_HALF || z0 + CHUNK_SIZE < -PLAY_AREA_HALF ||
                                       x0 > PLAY_AREA_HALF || z0 > PLAY_AREA_HALF;
        }
    }
}

std::vector<uint32_t> layChunkStrips(chunk_array<terrainChunk>& chunks)
{
    std::vector<uint32_t> indexes;
    indexes.reserve(static_cast<size_t>(chunks.size()) * CHUNK_STRIP_INDEXES);
    for (terrainChunk& chunk : chunks) {
        // Noted before the strip is appended; the count is then the growth of the list, so ranges
        // follow each other without gaps.
        chunk.m_iFirstIndex = static_cast<int>(indexes.size());
        appendGridStrip(indexes, firstVertexOf(chunk.m_iCellX), firstVertexOf(chunk.m_iCellZ), GRID_VERTICES,
                        CELLS_PER_CHUNK);
        chunk.m_iIndexCount = static_cast<int>(indexes.size()) - chunk.m_iFirstIndex;
    }
    return indexes;
}

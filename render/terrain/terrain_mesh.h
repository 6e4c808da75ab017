#pragma once
// The terrain's chunks and index strips. A square of cells is drawn
// as one triangle strip: rows along x, two vertices a cell along z, joined
// row to row by repeated vertices.

#include <cstdint>
#include <vector>

#include "core/chunk_array.h"
#include "world/terrain/terrain_grid.h"

// Indexes of the strip over a square of `cells` cells per side.
constexpr int gridStripLength(int cells) { return cells * (2 * cells + 2) + 2 * (cells - 1); }
constexpr int CHUNK_STRIP_INDEXES = gridStripLength(terrain::CELLS_PER_CHUNK);
// The terrain index buffer's capacity; the chunk strips fill its start.
constexpr int TERRAIN_INDEX_CAPACITY = 6365184;

// Appends the strip over the `cells` x `cells` square whose first vertex is
// (x0, z0) of a grid with `rowLength` vertices a row (vertex (x, z) is
// x * rowLength + z).
template <typename Index>
void appendGridStrip(std::vector<Index>& out, int x0, int z0, int rowLength, int cells)
{
    const auto at = [&](int x, int z) { return static_cast<Index>(x * rowLength + z); };
    for (int l = 0; l < cells; ++l) {
        const int x = x0 + l;
        if (l > 0) out.push_back(at(x + 1, z0)); // degenerate join to the row before
        out.push_back(at(x + 1, z0));
        out.push_back(at(x, z0));
        for (int u = 0; u < cells; ++u) {
            out.push_back(at(x + 1, z0 + u + 1));
            out.push_back(at(x, z0 + u + 1));
        }
        if (l < cells - 1) out.push_back(at(x, z0 + cells));
    }
}

// Gives every chunk its square and whether it lies outside the playable
// square; the list becomes exactly the 32 x 32 chunks,
// x-major. Heights are left for the maps to measure.
void layOutChunks(chunk_array<terrainChunk>& chunks);
// The strips of all chunks in list order, each chunk told where its strip
// starts and how long it is.
std::vector<uint32_t> layChunkStrips(chunk_array<terrainChunk>& chunks);

#pragma once
// The strip program draws flat-coloured guide geometry: link arcs, path
// ribbons, the marker and UI rings. Each of its two buffers has a fixed size;
// a longer list is drawn in several batches rather than overflowing it.

#include <cstdint>

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

// Vertices each strip buffer holds (vec3 positions).
constexpr int kStripBufferVertices = 6000;

// Pixel coordinates of the window (origin top left, y down) to clip space,
// with the depth turned over.
mat4 windowPixelProjection(const vec2& windowSize);

// One upload-and-draw of a longer vertex list: its first vertex and count.
struct vertexBatch {
    int m_iFirst = 0;
    int m_iCount = 0;
    bool operator==(const vertexBatch&) const = default;
};

// Splits a list of vertexCount vertices into batches of at most capacity.
// A triangle strip repeats the last two vertices of a batch at the start of
// the next, so no triangle is lost; plain triangles split between triangles.
chunk_array<vertexBatch> splitVertexBatches(int vertexCount, int capacity, bool triangleStrip);

// Uploads the list at byte 0 of the strip buffer, batch by batch, and draws
// it with the bound vertex array (GL_TRIANGLE_STRIP or GL_TRIANGLES).
void drawStripVertices(uint32_t buffer, const chunk_array<vec3>& vertices, unsigned mode);

// Makes the strip program current with the first strip vertex array bound,
// set to window pixels and the colour: the state of link arcs and UI rings.
void useStripProgramInPixels(const vec3& colour);

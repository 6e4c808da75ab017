#pragma once
// The GPU copies of the loader's model arrays: one vertex and one 32-bit
// index buffer per list (static, animated, construction stages). Every
// program that draws models binds these; a model is a range in them.

#include <cstdint>

class worldAssets;

struct modelBufferPair {
    uint32_t m_iVertices = 0;
    uint32_t m_iIndices = 0;
};

struct modelBuffers {
    modelBufferPair m_static;
    modelBufferPair m_animated;
    modelBufferPair m_build;
};

// Uploads the three lists once; an empty list still gets its (empty) buffers
// so vertex arrays can be made over them.
void createModelBuffers(const worldAssets& assets, modelBuffers& out);

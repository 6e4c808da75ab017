// The terrain vertex buffer and the chunk strips on the GPU: what the
// minimap draws the ground with.

#include <vector>

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/terrain/terrain_mesh.h"
#include "world/map_view.h"

namespace {

const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// Needs the vertex array and the terrain buffer bound, since each pointer call records the buffer
// bound at that moment.
void describeTerrainVertex()
{
    constexpr GLsizei stride = sizeof(terrainVertex);
    for (GLuint location = 0; location < 5; ++location) glEnableVertexAttribArray(location);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(terrainVertex, m_vPosition)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(terrainVertex, m_vNormal)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(terrainVertex, m_flForest)));
    // The integer form hands the byte to the shader as a whole number, without converting it to
    // float.
    glVertexAttribIPointer(3, 1, GL_UNSIGNED_BYTE, stride, byteOffset(offsetof(terrainVertex, m_iFlag)));
    // Reads four floats in a row from m_flForestShade on, so the members that follow it must stay
    // adjacent floats.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(terrainVertex, m_flForestShade)));
}

} // namespace

void uiMapView::createMapProgram()
{
    logProgramBuilder("createMapProgram");
    glGenVertexArrays(1, &m_iTerrainVAO);
    glBindVertexArray(m_iTerrainVAO);
    glGenBuffers(1, &m_iTerrainVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iTerrainVBO);

    // The vertex buffer already has its name here, because uploadTerrain skips the vertices while
    // m_iTerrainVBO is 0.
    allocateTerrain();
    reloadMaps();

    const std::vector<uint32_t> indexes = layChunkStrips(m_aChunks);
    m_iTerrainIndexCount = static_cast<int>(indexes.size());
    glGenBuffers(1, &m_iTerrainIBO);
    // The vertex array is meant to be bound at this point, as it remembers the index buffer for
    // later draws.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_iTerrainIBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexes.size() * sizeof(uint32_t)), indexes.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_iTerrainVBO);
    describeTerrainVertex();
    // The vertex array is released first, so it keeps its index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

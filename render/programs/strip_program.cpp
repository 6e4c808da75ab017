/*
 * Builds a one-colour program with two vertex arrays of equal layout and sends vertex lists
 * through their fixed buffers in pieces. A draw in pixels calls useStripProgramInPixels first,
 * which binds the first array, then drawStripVertices with that array's buffer; splitVertexBatches
 * decides where a long list is cut. The buffer passed and the array bound must belong together, as
 * uploads go to the one and draws read through the other.
 */
#include "render/programs/strip_program.h"

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"
#include "world/terrain/view_matrices.h"
#include "world/tick_input.h"

#include <algorithm>

namespace {

constexpr const char* kStripVertex = R"(
in vec3 in_vPosition;
uniform mat4 u_mMVP;
void main()
{
    gl_Position = u_mMVP * vec4(in_vPosition, 1.0);
}
)";

// A vertex array over a buffer of the full strip size, one vec3 per vertex.
void createStripArray(int positionAttrib, uint32_t& vao, uint32_t& vbo)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, kStripBufferVertices * static_cast<GLsizeiptr>(sizeof(vec3)), nullptr,
                 GL_DYNAMIC_DRAW);
    if (positionAttrib >= 0) {
        glEnableVertexAttribArray(positionAttrib);
        glVertexAttribPointer(positionAttrib, 3, GL_FLOAT, GL_FALSE, sizeof(vec3), nullptr);
    }
}

} // namespace

mat4 windowPixelProjection(const vec2& windowSize)
{
    mat4 projection;
    makeOrtho(&projection, 0.0f, windowSize.x, windowSize.y, 0.0f, -1.0f, 1.0f);
    return projection;
}

// With capacity 6, a strip of 10 vertices gives {0, 6} and {4, 6}: four triangles each, the eight
// of the whole strip. With capacity 8, 9 vertices of plain triangles give {0, 6} and {6, 3}.
chunk_array<vertexBatch> splitVertexBatches(int vertexCount, int capacity, bool triangleStrip)
{
    chunk_array<vertexBatch> batches;
    // A strip batch of even size keeps the winding of the triangles after it.
    const int overlap = triangleStrip ? 2 : 0;
    const int size = triangleStrip ? capacity & ~1 : capacity - capacity % 3;
    // Such a size could not move past the overlap: capacity 3 for a strip rounds down to 2 and
    // gives no batches.
    if (size <= overlap) return batches;
    for (int first = 0; first < vertexCount;) {
        const int count = std::min(size, vertexCount - first);
        batches.push({first, count});
        // Without this stop a strip would loop for ever: the next batch would start two vertices
        // before the end, hold two and step on by none.
        if (first + count >= vertexCount) break;
        first += count - overlap;
    }
    return batches;
}

void drawStripVertices(uint32_t buffer, const chunk_array<vec3>& vertices, unsigned mode)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const bool strip = mode == GL_TRIANGLE_STRIP;
    for (const vertexBatch& batch : splitVertexBatches(vertices.size(), kStripBufferVertices, strip)) {
        // Each batch overwrites the one before it; GL carries out commands in order, so the
        // earlier draw still uses its own vertices.
        glBufferSubData(GL_ARRAY_BUFFER, 0, batch.m_iCount * static_cast<GLsizeiptr>(sizeof(vec3)),
                        vertices.data() + batch.m_iFirst);
        glDrawArrays(mode, 0, batch.m_iCount);
    }
}

void useStripProgramInPixels(const vec3& colour)
{
    glBindVertexArray(gpMap->m_iStripVAO);
    glUseProgram(gpMap->m_iStripProgram);
    const mat4 projection = windowPixelProjection(gpMap->m_pInput->screenSize());
    glUniformMatrix4fv(gpMap->m_iStripMVPUniform, 1, GL_FALSE, projection.m);
    glUniform3f(gpMap->m_iStripColorUniform, colour.x, colour.y, colour.z);
}

void uiMapView::createStripProgram()
{
    logProgramBuilder("createStripProgram");
    m_iStripProgram = buildProgram("strip", std::string(shader::kVersion) + kStripVertex,
                                   std::string(shader::kVersion) + shader::kFlatColorFragment);
    m_iStripMVPUniform = findUniform(m_iStripProgram, "u_mMVP");
    m_iStripColorUniform = findUniform(m_iStripProgram, "u_vColor");
    const int position = findAttrib(m_iStripProgram, "in_vPosition");
    createStripArray(position, m_iStripVAO, m_iStripVBO);
    createStripArray(position, m_iPathStripVAO, m_iPathStripVBO);
    glBindVertexArray(0);
}

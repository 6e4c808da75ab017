/*
 * Builds the program, the vertex array and the two buffers for drawing diamonds. The four corners
 * are fixed and step per vertex, while the positions step per instance. The position buffer is
 * created with room but no contents, so a draw must write its positions first.
 */
#include "render/programs/dots_program.h"

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

// The diamond is widened in view space, so it faces the camera at any angle
// and keeps its 6 units across at any distance.
constexpr const char* kDotsVertex = R"(
in vec3 position;
in vec3 instanceOffset;
uniform mat4 MV;
uniform mat4 P;
void main()
{
    vec4 viewPosition = MV * vec4(instanceOffset, 1.0);
    viewPosition.xyz += position * 3.0;
    gl_Position = P * viewPosition;
}
)";

// Top, left, right, bottom: one triangle strip.
constexpr vec3 kDiamond[4] = {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}};

// A divisor of 0 moves on with each vertex, 1 with each instance. The pointer call captures the
// buffer bound at that moment, hence the bind just before it.
void attachVec3(int attrib, uint32_t buffer, unsigned divisor)
{
    // A location below 0 means the program has no such input; passed on, it would turn into a huge
    // attribute index.
    if (attrib < 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(attrib);
    glVertexAttribPointer(attrib, 3, GL_FLOAT, GL_FALSE, sizeof(vec3), nullptr);
    glVertexAttribDivisor(attrib, divisor);
}

} // namespace

void uiMapView::createDotsProgram()
{
    logProgramBuilder("createDotsProgram");
    m_iDotsProgram = buildProgram("dots", std::string(shader::kVersion) + kDotsVertex,
                                  std::string(shader::kVersion) + shader::kFlatColorFragment);
    m_iDotsColorUniform = findUniform(m_iDotsProgram, "u_vColor");
    m_iDotsViewUniform = findUniform(m_iDotsProgram, "MV");
    m_iDotsProjectionUniform = findUniform(m_iDotsProgram, "P");

    glGenVertexArrays(1, &m_iDotsVAO);
    glBindVertexArray(m_iDotsVAO);
    glGenBuffers(1, &m_iDotsDiamondVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iDotsDiamondVBO);
    // The corners do not change, so they are uploaded once.
    glBufferData(GL_ARRAY_BUFFER, sizeof(kDiamond), kDiamond, GL_STATIC_DRAW);
    glGenBuffers(1, &m_iDotsVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iDotsVBO);
    glBufferData(GL_ARRAY_BUFFER, kDotsBufferPositions * static_cast<GLsizeiptr>(sizeof(vec3)), nullptr,
                 GL_DYNAMIC_DRAW);
    // With these divisors a draw of 4 vertices and n instances gives n diamonds, each placed by
    // one entry of the position buffer.
    attachVec3(findAttrib(m_iDotsProgram, "position"), m_iDotsDiamondVBO, 0);
    attachVec3(findAttrib(m_iDotsProgram, "instanceOffset"), m_iDotsVBO, 1);
    glBindVertexArray(0);
}

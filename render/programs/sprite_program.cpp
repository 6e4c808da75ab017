/*
 * Compiles the sprite shaders, keeps the uniform locations the draws need and sets up one vertex
 * array over two buffers: a fixed square and a large store of particle records. The square is read
 * per vertex and the records per instance, so one instanced strip draw can cover a run of
 * particles. The program has to be built before its attributes can be looked up by name, and no
 * array or buffer stays bound at the end.
 */
#include "render/programs/sprite_program.h"

#include <cstddef>

#include "ent/particle.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

// The square is turned and widened in view space, so it faces the camera
// whatever the view.
constexpr const char* kSpriteVertex = R"(
in vec3 position;
in vec3 instanceOffset;
in float instanceAlpha;
in float instanceScale;
in float instanceAngle;
uniform mat4 MV;
uniform mat4 P;
out vec2 v_tc;
out float v_alpha;
void main()
{
    vec4 c = MV * vec4(instanceOffset, 1.0);
    float s = sin(instanceAngle);
    float k = cos(instanceAngle);
    vec3 corner = vec3(k * position.x - s * position.y, s * position.x + k * position.y, position.z);
    c.xyz += corner * instanceScale;
    gl_Position = P * c;
    v_tc = (position.xy + 1.0) * 0.5;
    v_alpha = instanceAlpha;
}
)";

// The particle's own alpha counts in both modes, the tint's only in mode 0: with texture alpha 1,
// tint alpha 0.5 and particle alpha 0.5 the result is 0.25 in mode 0 and 0.5 in mode 1.
constexpr const char* kSpriteFragment = R"(
in vec2 v_tc;
in float v_alpha;
uniform sampler2D texture0;
uniform int u_iMode;
uniform vec4 u_vColor;
out vec4 fragColor;
void main()
{
    vec4 c = texture(texture0, v_tc);
    if (u_iMode == 0)
        c *= u_vColor;
    c.a *= v_alpha;
    fragColor = c;
}
)";

// The corners are in triangle strip order. They run from -1 to 1, so a particle's size is half the
// side of its square: size 3 draws it 6 wide.
constexpr float kUnitQuad[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};

} // namespace

void uiMapView::createSpriteProgram()
{
    logProgramBuilder("createSpriteProgram");
    m_iSpriteProgram = buildProgram("sprite", std::string(shader::kVersion) + kSpriteVertex,
                                    std::string(shader::kVersion) + kSpriteFragment);
    setSamplerUnit(m_iSpriteProgram, "texture0", 0);
    m_spriteLocations.m_iView = findUniform(m_iSpriteProgram, "MV");
    m_spriteLocations.m_iProjection = findUniform(m_iSpriteProgram, "P");
    m_spriteLocations.m_iMode = findUniform(m_iSpriteProgram, "u_iMode");
    m_spriteLocations.m_iColor = findUniform(m_iSpriteProgram, "u_vColor");

    glGenVertexArrays(1, &m_iSpriteVAO);
    glBindVertexArray(m_iSpriteVAO);
    GLuint quad = 0;
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitQuad), kUnitQuad, GL_STATIC_DRAW);
    const int position = findAttrib(m_iSpriteProgram, "position");
    if (position >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    }
    // Records the world handed out before the buffer existed go up with it.
    glGenBuffers(1, &m_iParticleVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iParticleVBO);
    // A null pointer reserves the room without filling it: 40,000 records of 56 bytes are
    // 2,240,000 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kParticleBufferRecords) * sizeof(particle), nullptr,
                 GL_DYNAMIC_DRAW);
    if (m_aParticles.size() > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_aParticles.size()) * sizeof(particle),
                        m_aParticles.data());
    constexpr int stride = sizeof(particle);
    instanceFloats(m_iSpriteProgram, "instanceOffset", 3, stride, offsetof(particle, m_vPos));
    instanceFloats(m_iSpriteProgram, "instanceAlpha", 1, stride, offsetof(particle, m_flAlpha));
    instanceFloats(m_iSpriteProgram, "instanceScale", 1, stride, offsetof(particle, m_flSize));
    instanceFloats(m_iSpriteProgram, "instanceAngle", 1, stride, offsetof(particle, m_flAngle));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

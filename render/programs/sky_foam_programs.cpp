/*
 * Builds two GLSL programs into the map view: a box of panorama walls blended between two seasonal
 * textures, and a translucent, shadowed layer whose texture scrolls with time. The source
 * functions put the shared version line before each shader body; the create methods pass the
 * results to buildProgram and give the samplers their units. The sky also gets its own vertex
 * array here, while a foam draw must bind one with position, texture coordinates and bone at
 * attributes 0, 2 and 3.
 */
#include "render/programs/sky_foam_programs.h"

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

// Vertices 0 to 9 go round the four walls, and 10 to 13 make the lid. Repeating the last top
// corner gives two triangles without area, which carry the strip over the turn. The lid's vertices
// all have w 4 and height 1, so it shows a single point of the picture's top edge; there is no
// floor.
const float kSkyBoxVertices[14][4] = {
    {-1, 0, -1, 0}, {-1, 1, -1, 0}, {-1, 0, 1, 1},  {-1, 1, 1, 1},  {1, 0, 1, 2},  {1, 1, 1, 2},  {1, 0, -1, 3},
    {1, 1, -1, 3},  {-1, 0, -1, 4}, {-1, 1, -1, 4}, {-1, 1, -1, 4}, {1, 1, -1, 4}, {-1, 1, 1, 4}, {1, 1, 1, 4},
};

namespace {

// A box 40,000 wide whose walls rise from 0 to 8,000.
constexpr const char* kSkyVertexMain = R"(
layout(location = 0) in vec4 in_vPos;
uniform mat4 u_mMVP;
out vec2 v_tc;
void main()
{
    vec3 p = in_vPos.xyz * 20000.0;
    gl_Position = u_mMVP * vec4(p.x, p.y * 0.4, p.z, 1.0);
    v_tc = vec2(in_vPos.w * 0.5, in_vPos.y);
}
)";

constexpr const char* kSkyFragmentMain = R"(
in vec2 v_tc;
uniform sampler2D u_iTexture;
uniform sampler2D u_iTextureWinter;
uniform float u_flWinterAmount;
out vec4 fragColor;
void main()
{
    vec4 c;
    if (u_flWinterAmount <= 0.0)
        c = texture(u_iTexture, v_tc);
    else if (u_flWinterAmount >= 1.0)
        c = texture(u_iTextureWinter, v_tc);
    else
        c = mix(texture(u_iTexture, v_tc), texture(u_iTextureWinter, v_tc), u_flWinterAmount);
    fragColor = vec4(c.rgb, 1.0);
}
)";

// The foam fades out towards the mesh parts of other bones and scrolls.
constexpr const char* kFoamVertexMain = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 tc;
layout(location = 3) in uint bone;
uniform mat4 MVP;
uniform mat4 biasMVP;
uniform float u_flTime;
uniform float u_flAlpha;
out vec2 v_tc;
out float v_alpha;
out vec4 v_shadowCoord;
void main()
{
    v_alpha = (bone == 0u ? 0.3 : 0.0) * u_flAlpha;
    v_tc = vec2(tc.x - u_flTime * 0.3, tc.y);
    gl_Position = MVP * vec4(position, 1.0);
    v_shadowCoord = biasMVP * vec4(position, 1.0);
}
)";

constexpr const char* kFoamFragmentMain = R"(
in vec2 v_tc;
in float v_alpha;
in vec4 v_shadowCoord;
uniform sampler2D texture0;
uniform sampler2DShadow ShadowMap;
out vec4 fragColor;
void main()
{
    vec4 color = texture(texture0, v_tc);
    float shadow = textureProj(ShadowMap, v_shadowCoord);
    fragColor = vec4(shadow * color.rgb + color.rgb * 0.5, color.a * v_alpha);
}
)";

} // namespace

std::string skyVertexSource() { return std::string(shader::kVersion) + kSkyVertexMain; }
std::string skyFragmentSource() { return std::string(shader::kVersion) + kSkyFragmentMain; }
std::string foamVertexSource() { return std::string(shader::kVersion) + kFoamVertexMain; }
std::string foamFragmentSource() { return std::string(shader::kVersion) + kFoamFragmentMain; }

void uiMapView::createSkyProgram()
{
    logProgramBuilder("createSkyProgram");
    m_iSkyProgram = buildProgram("sky", skyVertexSource(), skyFragmentSource());
    setSamplerUnit(m_iSkyProgram, "u_iTexture", 0);
    setSamplerUnit(m_iSkyProgram, "u_iTextureWinter", 1);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kSkyBoxVertices), kSkyBoxVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so unbinding the buffer afterwards
    // loses nothing.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_iSkyVAO = vao;
}

void uiMapView::createFoamProgram()
{
    logProgramBuilder("createFoamProgram");
    m_iFoamProgram = buildProgram("foam", foamVertexSource(), foamFragmentSource());
    setSamplerUnit(m_iFoamProgram, "texture0", 0);
    // A shadow sampler may not share a unit with a plain one, and both start at 0, so a draw would
    // fail without this.
    setSamplerUnit(m_iFoamProgram, "ShadowMap", 1);
}

#include "render/programs/screen_overlay_program.h"

#include <algorithm>
#include <string>

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec3 position;
out vec2 vTexcoord;
void main()
{
    gl_Position = vec4(position, 1.0);
    vTexcoord = (position.xy + 1.0) * 0.5;
}
)";

// Thirteen taps of the red channel: the pixel itself six times, the four
// diagonal half steps once, the four diagonal full steps once and the four
// straight full steps twice. The weights sum to 22, so a bright patch
// reaches 0.88 and a lone bright pixel only a soft halo.
constexpr const char* kOverlayFragment = R"(
in vec2 vTexcoord;
uniform int u_iMode;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float u_flXTexel;
uniform float u_flYTexel;
uniform float fl;
uniform float fl2;
out vec4 outColor;
float tap(sampler2D t, float ox, float oy)
{
    return texture(t, vTexcoord + vec2(ox, oy)).r;
}
float glow(sampler2D t)
{
    float dx = fl2 * u_flXTexel;
    float dy = fl2 * u_flYTexel;
    float sum = 6.0 * tap(t, 0.0, 0.0);
    sum += tap(t, dx * 0.5, dy * 0.5) + tap(t, -dx * 0.5, dy * 0.5);
    sum += tap(t, dx * 0.5, -dy * 0.5) + tap(t, -dx * 0.5, -dy * 0.5);
    sum += tap(t, dx, dy) + tap(t, -dx, dy) + tap(t, dx, -dy) + tap(t, -dx, -dy);
    sum += 2.0 * (tap(t, dx, 0.0) + tap(t, -dx, 0.0) + tap(t, 0.0, -dy) + tap(t, 0.0, dy));
    return min(1.0, fl * sum);
}
void main()
{
    if (u_iMode == 0) {
        outColor = vec4(1.0, 1.0, 1.0, glow(texture0));
        return;
    }
    outColor = texture(texture0, vTexcoord) + vec4(2.0 * glow(texture1));
}
)";

} // namespace

void uiMapView::createScreenOverlayProgram()
{
    logProgramBuilder("createScreenOverlayProgram");
    m_iScreenOverlayProgram = buildProgram("screen overlay", std::string(shader::kVersion) + kOverlayVertex,
                                           std::string(shader::kVersion) + kOverlayFragment);
    const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glGenVertexArrays(1, &m_iScreenQuadVAO);
    glBindVertexArray(m_iScreenQuadVAO);
    glGenBuffers(1, &m_iScreenQuadVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iScreenQuadVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The texel size follows the render size at start-up, as the frame's
    // targets are made from it.
    const uint32_t program = m_iScreenOverlayProgram;
    glUniform1i(findUniform(program, "u_iMode"), SCREEN_OVERLAY_SCENE);
    setSamplerUnit(program, "texture0", 0);
    setSamplerUnit(program, "texture1", 1);
    glUniform1f(findUniform(program, "u_flXTexel"),
                1.0f / static_cast<float>(std::max(1, m_renderLimits.iRenderWidth)));
    glUniform1f(findUniform(program, "u_flYTexel"),
                1.0f / static_cast<float>(std::max(1, m_renderLimits.iRenderHeight)));
    glUniform1f(findUniform(program, "fl"), kGlowGain);
    glUniform1f(findUniform(program, "fl2"), kGlowTapTexels);
    glUseProgram(0);
}

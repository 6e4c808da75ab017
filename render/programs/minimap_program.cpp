/*
 * Builds the shader program that paints the world's map, and the two vertex arrays that hold its
 * own shapes. Each vertex array is made together with its buffer and records the layout of
 * minimapVertex, but the storage starts without contents, so vertices must be uploaded before a
 * draw. Both shader stages branch on the uniform mode, which lets one program serve the paper map
 * and the flat-coloured shapes.
 */
#include "render/programs/minimap_program.h"

#include <cstddef>
#include <string>

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

// The scale 0.0002 takes 5000 to the clip-space edge at 1.0. In the last branch the weights come
// from height: y = 4 gives contour 0.6, y = -25 gives water 0.5, and outside its band each weight
// is 0. Forest is 0 or 1 at a vertex and blends across a triangle whose corners differ.
constexpr const char* kMinimapVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 in_vTextures;
uniform int mode;
out vec2 vTexcoord;
out vec3 vColor;
out float vAlpha;
out float vContour;
out float vWater;
out float vForest;
void main()
{
    gl_Position = vec4(position.x * 0.0002, -position.z * 0.0002, 0.0, 1.0);
    vColor = vec3(0.0);
    vAlpha = 1.0;
    vContour = 0.0;
    vWater = 0.0;
    vForest = 0.0;
    float y = position.y;
    if (mode == 0) {
        vTexcoord = vec2((position.x * 0.0001 + 1.0) / 2.0, (position.z * 0.0001 + 1.0) / 2.0);
    } else if (mode == 2) {
        vTexcoord = vec2(0.0);
        vColor = vec3(0.8, 0.0, 0.0);
        vAlpha = in_vTextures.x;
    } else {
        vTexcoord = vec2((position.x * 0.0002 + 1.0) / 2.0, (position.z * 0.0002 + 1.0) / 2.0);
        vContour = (y >= 0.0 && y < 10.0) ? 1.0 - y * 0.1 : 0.0;
        vWater = (y >= -50.0 && y < 0.0) ? 1.0 + y * 0.02 : 0.0;
        vForest = (in_vTextures.x > 0.03 && y > 0.0) ? 1.0 : 0.0;
    }
}
)";

// Contour, water and forest are mixed in that order, so forest covers the other two where its
// texture is opaque. The flat modes return before any texture is read.
constexpr const char* kMinimapFragment = R"(
in vec2 vTexcoord;
in vec3 vColor;
in float vAlpha;
in float vContour;
in float vWater;
in float vForest;
uniform int mode;
uniform sampler2D texture_bg;
uniform sampler2D texture_water;
uniform sampler2D texture_forest;
uniform sampler2D texture_roads;
out vec4 outColor;
void main()
{
    if (mode == 0) {
        outColor = vec4(vColor, 1.0);
        return;
    }
    if (mode == 2) {
        outColor = vec4(vColor, vAlpha);
        return;
    }
    vec4 c = texture(texture_bg, vTexcoord);
    c = mix(c, vec4(0.1, 0.1, 0.05, 1.0), vContour);
    vec4 w = texture(texture_water, vTexcoord * 8.0);
    c = mix(c, w, vWater * w.a);
    vec4 f = texture(texture_forest, vTexcoord * 4.0);
    c = mix(c, f, vForest * f.a);
    outColor = c;
}
)";

void describeMinimapVertex()
{
    constexpr GLsizei stride = sizeof(minimapVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    // The buffer supplies one float where the shader declares a vec4. GL fills the missing
    // components with 0, 0 and 1, and the shader reads only x.
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(minimapVertex, m_flValue)));
}

// The vertex array and the buffer must both be bound before the layout is described, because the
// attribute pointers are stored in the bound array and refer to the bound buffer. Both stay bound
// on return.
void makeVertexArray(uint32_t& vao, uint32_t& vbo, GLsizeiptr bytes)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    describeMinimapVertex();
}

} // namespace

void uiMapView::createMinimapProgram()
{
    logProgramBuilder("createMinimapProgram");
    m_iMinimapProgram = buildProgram("minimap", std::string(shader::kVersion) + kMinimapVertex,
                                     std::string(shader::kVersion) + kMinimapFragment);
    makeVertexArray(m_iMinimapVAO, m_iMinimapVBO, kMinimapWedgeVertices * sizeof(minimapVertex));
    // The buildings' ground goes in one buffer of its own, grown as the town
    // grows, so a whole town is one draw.
    makeVertexArray(m_iMinimapOutlineVAO, m_iMinimapOutlineVBO, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

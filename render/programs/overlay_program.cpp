/*
 * Builds the overlay program and the vertex arrays it draws from, and issues the draws of striped
 * outlines. createOverlayProgram compiles the shaders, stores the uniform locations, reserves the
 * two strip buffers without contents and fills the snow-block buffer straight away. That fill goes
 * through layOutSnowBlockLists, which writes into each snow-block list the vertex where its points
 * start. drawStripFans relies on the program and vertex array already bound.
 */
#include "render/programs/overlay_program.h"

#include <algorithm>
#include <string>

#include "assets/point_list.h"
#include "assets/world_assets.h"
#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/ground_strips.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

// The fade is worked out at each vertex and interpolated, so a large triangle fades by the
// distance of its corners. 250 units from u_vIP gives 1 - 250 * 0.002 = 0.5. Height plays no part,
// as only x and z are measured.
const char* const kVertexSource = R"(
layout(location = 0) in vec3 in_vPosition;
uniform mat4 u_mMVP;
uniform vec3 u_vIP;
out vec2 v_vTexCoord;
out float v_flAlpha;
void main()
{
    gl_Position = u_mMVP * vec4(in_vPosition, 1.0);
    v_vTexCoord = in_vPosition.xz * 0.15;
    v_flAlpha = 1.0 - min(1.0, distance(in_vPosition.xz, u_vIP.xz) * 0.002);
}
)";

// Any mode other than 2 or 3 draws stripes. The fade blends towards the plain colour at zero
// opacity: an opaque texel at half fade ends with 0.5 * 0.6 = 0.3 alpha.
const char* const kFragmentSource = R"(
uniform sampler2D texture0;
uniform int u_iMode;
uniform vec3 u_vColor;
in vec2 v_vTexCoord;
in float v_flAlpha;
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
void main()
{
    if (u_iMode == 2) {
        outColor0 = vec4(1.0, 0.0, 0.0, 1.0);
    } else if (u_iMode == 3) {
        outColor0 = vec4(0.0, 1.0, 0.0, 1.0);
    } else {
        vec4 t = texture(texture0, v_vTexCoord);
        t.rgb *= u_vColor;
        t.a *= 0.6;
        outColor0 = mix(vec4(u_vColor, 0.0), t, v_flAlpha);
    }
    outColor1 = vec4(0.0);
}
)";

// A vertex array over one buffer of vec3 positions at attribute 0, the
// buffer allocated once at its full size.
void makePositionArray(uint32_t& vao, uint32_t& buffer, int vertices, const void* data)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // With null data this only reserves storage, whose contents stay undefined until vertices are
    // uploaded.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices) * static_cast<GLsizeiptr>(sizeof(vec3)), data,
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vec3), nullptr);
    glBindVertexArray(0);
}

} // namespace

int layOutSnowBlockLists(worldAssets& assets, std::vector<vec3>& vertices)
{
    // The vector always has the full capacity, because the upload reads kSnowBlockCapacity
    // vertices from it however few are laid.
    vertices.assign(kSnowBlockCapacity, vec3());
    int laid = 0;
    for (pointList* list : assets.m_aPointLists) {
        if (!list || !list->m_bSnowBlock) continue;
        const int n = list->m_aPoints.size();
        // Compared with the room left, not the total: after 500 vertices, a list of 600 exceeds
        // the remaining 524 and is skipped, yet a later list of 500 still fits.
        if (n > kSnowBlockCapacity - laid) {
            list->m_iFirstVertex = -1;
            logLine("WARNING: snow block %s does not fit the snow-block buffer and is not drawn",
                    list->m_sName.c_str());
            continue;
        }
        list->m_iFirstVertex = laid;
        std::copy(list->m_aPoints.begin(), list->m_aPoints.end(), vertices.begin() + laid);
        laid += n;
    }
    return laid;
}

void drawStripFans(const chunk_array<int>& first, const chunk_array<int>& count)
{
    if (count.isEmpty()) return;
    // One fan is drawn per entry of count, so first needs at least as many entries.
    glMultiDrawArrays(GL_TRIANGLE_FAN, first.data(), count.data(), count.size());
}

void uiMapView::createOverlayProgram()
{
    logProgramBuilder("createOverlayProgram");
    const std::string version = shader::kVersion;
    m_iOverlayProgram = buildProgram("overlay", version + kVertexSource, version + kFragmentSource);
    setSamplerUnit(m_iOverlayProgram, "texture0", 0);
    m_overlayLocations.m_iMode = findUniform(m_iOverlayProgram, "u_iMode");
    m_overlayLocations.m_iColor = findUniform(m_iOverlayProgram, "u_vColor");
    m_overlayLocations.m_iMVP = findUniform(m_iOverlayProgram, "u_mMVP");
    m_overlayLocations.m_iIP = findUniform(m_iOverlayProgram, "u_vIP");

    makePositionArray(m_iGroundStripVAO, m_iGroundStripVBO, kGroundStripCapacity, nullptr);
    makePositionArray(m_iGhostStripVAO, m_iGhostStripVBO, kGhostStripCapacity, nullptr);
    std::vector<vec3> snowBlocks;
    m_iSnowBlockVertices = layOutSnowBlockLists(m_assets, snowBlocks);
    makePositionArray(m_iSnowBlockVAO, m_iSnowBlockVBO, kSnowBlockCapacity, snowBlocks.data());
    // The array buffer binding is not part of a vertex array's state, so unbinding the array did
    // not clear it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

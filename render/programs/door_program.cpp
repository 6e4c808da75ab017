/*
 * Builds the shader program for door leaves and the vertex array that feeds it. The program is
 * linked first because the attributes are looked up in it by name. The vertex array then joins the
 * shared static model, stepped per vertex, with the door table, stepped per instance. The shared
 * model buffers must exist before createDoorProgram runs.
 */
#include "render/programs/door_program.h"

#include <cstddef>

#include "ent/door_instance.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/door_instances.h"
#include "world/map_view.h"

namespace {

// One leaf turned about its hinge and set at it; the hinge is also where the
// eye distance is measured, so a whole leaf blends its shadows alike.
constexpr const char* kDoorVertexMain = R"(
in vec3 position;
in vec3 normal;
in vec2 tc;
in vec3 instanceOffset;
in float angle;
in int in_iType;
in int in_iSelected;

uniform mat4 MVP;
uniform mat4 biasMVP;
uniform mat4 biasMVP_low;
uniform vec3 u_vEyePos;

out vec2 v_tc;
out float v_lambert;
out float v_height;
out float v_eyeDistance;
out float v_selection;
out float v_fog;
out vec4 v_shadowCoord;
out vec4 v_lowShadowCoord;

void main()
{
    vec4 world = vec4(rotateY(position, angle) + instanceOffset, 1.0);
    v_height = world.y;
    v_lambert = dot(normal, rotateY(SUN_DIRECTION, -angle));
    gl_Position = MVP * world;
    v_shadowCoord = biasMVP * world;
    v_lowShadowCoord = biasMVP_low * world;
    v_fog = vertexFog(gl_Position);
    // The door texture holds the five door types side by side.
    v_tc = tc + vec2(float(in_iType) * 0.2, 0.0);
    v_eyeDistance = length(u_vEyePos - instanceOffset);
    v_selection = in_iSelected == 1 ? 0.2 : 0.0;
}
)";

// Pass 3 drops what lies below height 0, and pass 0 drops fully clear texels. The highlight is
// mixed in after the light, at a weight of 0.2, so a selected door stands out equally in shade and
// in sun; fog then covers both. The texture's alpha passes through unchanged.
constexpr const char* kDoorFragmentMain = R"(
in vec2 v_tc;
in float v_lambert;
in float v_height;
in float v_eyeDistance;
in float v_selection;
in float v_fog;
in vec4 v_shadowCoord;
in vec4 v_lowShadowCoord;

uniform int pass;
uniform float u_flSnowAmount;
uniform sampler2D texture0;
uniform sampler2DShadow ShadowMap;
uniform sampler2DShadow ShadowMap_low;

out vec4 fragColor;

void main()
{
    if (pass == 3 && v_height < 0.0)
        discard;
    vec4 texel = texture(texture0, v_tc);
    if (pass == 0 && texel.a == 0.0)
        discard;
    float shadow = blendShadows(ShadowMap, ShadowMap_low, v_shadowCoord, v_lowShadowCoord, v_eyeDistance);
    vec3 color = texel.rgb * snowTintedLight(v_lambert, shadow, u_flSnowAmount);
    color = mix(color, HIGHLIGHT_COLOR, v_selection);
    fragColor = vec4(applyFog(vec4(color, 1.0), v_fog).rgb, texel.a);
}
)";

// Serves both as the attribute stride and as the size of an uploaded record, so the two cannot
// drift apart.
constexpr int kRecord = sizeof(DoorInstance);

// The attributes are recorded in whichever vertex array is bound, so bind the door's own first.
// The offsets come from the struct and follow it when its fields move.
void attachDoorInstances(uint32_t program, uint32_t instanceBuffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    instanceFloats(program, "instanceOffset", 3, kRecord, offsetof(DoorInstance, m_vPos));
    instanceFloats(program, "angle", 1, kRecord, offsetof(DoorInstance, m_flAngle));
    // Kind and highlight are integer inputs in the shader and go through instanceInt instead of
    // the float path. Kind 3 shifts the texture coordinate by 0.6.
    instanceInt(program, "in_iType", kRecord, offsetof(DoorInstance, m_iKind));
    instanceInt(program, "in_iSelected", kRecord, offsetof(DoorInstance, m_iHighlight));
}

} // namespace

std::string doorVertexSource()
{
    // The version line must come first in GLSL, and the shared functions must stand before the
    // main that calls them.
    return std::string(shader::kVersion) + shader::kConstants + shader::kRotateY + shader::kFog + kDoorVertexMain;
}

std::string doorFragmentSource()
{
    return std::string(shader::kVersion) + shader::kConstants + shader::kFog + shader::kShadows + shader::kSnowLight +
           kDoorFragmentMain;
}

// The draw sets every uniform and sampler itself, so none is fixed here.
void uiMapView::createDoorProgram()
{
    logProgramBuilder("createDoorProgram");
    m_iDoorProgram = buildProgram("door", doorVertexSource(), doorFragmentSource());
    // The table must be in place before the upload below, which reads DOOR_SLOTS whole records
    // from it, used or not.
    ensureDoorTable(*this);

    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    m_iDoorVAO = vao;
    glBindVertexArray(vao);
    attachModelVertices(m_iDoorProgram, m_modelBuffers.m_static.m_iVertices);
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_modelBuffers.m_static.m_iIndices);

    GLuint instances = 0;
    glGenBuffers(1, &instances);
    m_iDoorInstanceVBO = instances;
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(DOOR_SLOTS) * kRecord, m_aDoors.data(), GL_STATIC_DRAW);
    attachDoorInstances(m_iDoorProgram, instances);

    // Releasing the vertex array here keeps later index buffer bindings from changing it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

/*
 * Builds the programs that draw models: a small one that writes depth only, and a general one with
 * every feature, from which twins without snow or shadows are compiled when first needed.
 * createObjectProgram has to run first, as it builds the general program and the vertex arrays
 * over the model buffers. For a draw, objectFeaturesFor works out which features the view needs,
 * and useObjectProgram puts the matching program and its uniform locations into the view's
 * m_iObjectProgram and m_objectUniforms. The general program also holds the shadow switch that
 * both functions read back.
 */
#include "render/programs/object_program.h"

#include <cstddef>

#include "assets/model.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "render/render_targets.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

// Both programs read the same vertex layout and the same per-draw tables.
constexpr const char* kModelInputs = R"(
layout(location = 0) in vec3 a_vPosition;
layout(location = 1) in vec3 a_vNormal;
layout(location = 2) in vec2 a_vTexCoord;
layout(location = 3) in uint a_iBone;
layout(location = 4) in vec3 a_vTangent;
layout(location = 5) in vec3 a_vBitangent;

uniform mat4 MVP;
uniform float heightOffsets[64];
uniform mat4 aJoints[32];
uniform int is_animated;

// A bone index past the tables reads their last entry, never outside them.
int heightAnchor() { return min(int(a_iBone), 63); }
int joint() { return min(int(a_iBone), 31); }
)";

// A vertex is moved either by its joint or by the height offset of its anchor, never by both.
// kObjectVertexBody moves it the same way, and the two must stay in step, or the depth written
// here would no longer match the shape that is drawn. Bone index 40, for example, reads
// heightOffsets[40] on a still model but aJoints[31] on an animated one.
constexpr const char* kDepthVertexBody = R"(
out vec2 v_vTexCoord;

void main()
{
    vec4 position = vec4(a_vPosition, 1.0);
    if (is_animated == 1)
        position = aJoints[joint()] * position;
    else
        position.y += heightOffsets[heightAnchor()];
    gl_Position = MVP * position;
    v_vTexCoord = a_vTexCoord;
}
)";

// There is no colour output; the shader only decides which fragments leave depth. Texture alpha
// 0.5 at opacity 0.5 gives 0.25, which is under 0.3 and is discarded, so a model that fades out
// loses its thinner parts first.
constexpr const char* kDepthFragmentBody = R"(
in vec2 v_vTexCoord;
uniform sampler2D texture0;
uniform float u_flOpacity;

void main()
{
    if (texture(texture0, v_vTexCoord).a * u_flOpacity < 0.3)
        discard;
}
)";

// Light, eye, normal and up are passed on in tangent space. The tangent is made perpendicular to
// the normal and the third axis is their cross product, so the matrix is orthonormal and its
// transpose is its inverse; a_vBitangent is not used. Snow coordinates come from the unmoved model
// position: x or z from -200 to 200 maps to 0 to 1, and y from -50 to 200 maps to depth 1 to 0.
// Outputs under an #if need the same #if in the fragment shader. The overlay keeps the unshifted
// texture coordinate while the base texture may scroll.
constexpr const char* kObjectVertexBody = R"(
uniform mat4 modelMatrix;
uniform mat4 biasMVP;
uniform mat4 biasMVP_low;
uniform vec3 u_vLightDir;
uniform vec3 u_vEyePos;
uniform int u_iUseShadow;
uniform float u_flTexOffset;
uniform int u_iUseTexOffset;
uniform sampler2D u_iElevationMap;

out vec2 v_vTexCoord;
out vec2 v_vOverlayCoord;
out vec3 v_vLight;
out vec3 v_vEye;
out vec3 v_vNormal;
out vec3 v_vUp;
#if OBJECT_SNOW
out vec3 v_vSnowCoord;
out vec2 v_vGroundCoord;
#endif
out float v_flHeight;
out float v_flGroundHeight;
#if OBJECT_SHADOWS
out vec4 v_vShadowCoord;
out vec4 v_vLowShadowCoord;
out float v_flEyeDistance;
#endif
out float v_flFog;

void main()
{
    bool skinned = is_animated == 1;
    mat4 current = skinned ? aJoints[joint()] : modelMatrix;
    mat3 turn = mat3(current);
    vec3 t = normalize(turn * a_vTangent);
    vec3 n = normalize(turn * a_vNormal);
    t = normalize(t - dot(t, n) * n);
    vec3 b = cross(t, n);
    mat3 toTangent = transpose(mat3(t, b, n));

    vec4 position = vec4(a_vPosition, 1.0);
    vec3 world;
    if (skinned) {
        position = aJoints[joint()] * position;
        world = (modelMatrix * position).xyz;
    } else {
        position.y += heightOffsets[heightAnchor()];
        world = (modelMatrix * position).xyz;
    }
    v_flHeight = world.y;
#if OBJECT_SNOW
    v_vSnowCoord = vec3((a_vPosition.xz / 200.0 + 1.0) * 0.5, 1.0 - (a_vPosition.y + 50.0) / 250.0);
    v_vGroundCoord = elevationCoord(world);
#endif
    v_flGroundHeight = elevationHeight(u_iElevationMap, world);

    v_vLight = toTangent * u_vLightDir;
    v_vEye = toTangent * (u_vEyePos - world);
    v_vNormal = toTangent * n;
    v_vUp = toTangent * vec3(0.0, 1.0, 0.0);

    gl_Position = MVP * position;
    v_vOverlayCoord = a_vTexCoord;
    v_vTexCoord = a_vTexCoord;
    if (u_iUseTexOffset == 1)
        v_vTexCoord.x += u_flTexOffset;

#if OBJECT_SHADOWS
    v_vShadowCoord = vec4(0.0);
    v_vLowShadowCoord = vec4(0.0);
    v_flEyeDistance = 0.0;
    if (u_iUseShadow == 1) {
        v_vShadowCoord = biasMVP * position;
        v_vLowShadowCoord = biasMVP_low * position;
        v_flEyeDistance = length(u_vEyePos - world);
    }
#endif
    v_flFog = vertexFog(gl_Position);
}
)";

// u_iUseSnowmap is -2 for no cover, -1 for the mask alone, and otherwise the layer of the snow-map
// array. Ground shading compares height with the terrain: at ground level nearGround is 0.5, so an
// upright wall gets half its light and an upward face keeps all of it. With the opacity step,
// opacity 0.25 shows only texels whose alpha is above about 0.75. Without it, alpha is multiplied
// by the mip level once that passes 1, which keeps cutouts from thinning out with distance. Passes
// 4 and 5 keep only this alpha and paint white.
constexpr const char* kObjectFragmentBody = R"(
in vec2 v_vTexCoord;
in vec2 v_vOverlayCoord;
in vec3 v_vLight;
in vec3 v_vEye;
in vec3 v_vNormal;
in vec3 v_vUp;
#if OBJECT_SNOW
in vec3 v_vSnowCoord;
in vec2 v_vGroundCoord;
#endif
in float v_flHeight;
in float v_flGroundHeight;
#if OBJECT_SHADOWS
in vec4 v_vShadowCoord;
in vec4 v_vLowShadowCoord;
in float v_flEyeDistance;
#endif
in float v_flFog;

uniform int pass;
uniform int u_iUseShadow;
uniform float u_flOpacity;
uniform int u_iUseOpacityStep;
uniform float u_flSnowAmount;
uniform int u_iSnowMelt;
uniform int u_iUseSnowmap;
uniform int u_iUseWaterFog;
uniform vec3 u_vWaterColor;
uniform int u_iUseOverlay;
uniform int u_iUseVariantMap;
uniform int u_iUseSpecularMap;
uniform int u_iUseNormalMap;
uniform int u_iUseColorMap;
uniform vec3 u_vColor1;
uniform vec3 u_vColor2;
uniform float u_flCrossfade;
uniform int u_iSelected;
uniform int u_iUseGroundAO;

uniform sampler2D texture0;
uniform sampler2DArrayShadow u_iSnowMapTextureArray;
uniform sampler2DShadow u_iShadowMap;
uniform sampler2DShadow ShadowMap_low;
uniform sampler2D u_iTextureSnowmap;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform sampler2D u_textureNormals;
uniform sampler2D texture_specular;
uniform sampler2DArray u_iTextureArray;

out vec4 fragColor;

const float SNOW_LAYER = 5.0;
const float NOISE_LAYER = 6.0;

#if OBJECT_SNOW
// Nine depth-compared lookups around the point in the model's snow-map layer.
float snowMapCover()
{
    float texel = 1.0 / float(textureSize(u_iSnowMapTextureArray, 0).x);
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            vec2 at = v_vSnowCoord.xy + vec2(float(i), float(j)) * texel;
            sum += texture(u_iSnowMapTextureArray, vec4(at, float(u_iUseSnowmap), v_vSnowCoord.z));
        }
    return sum / 9.0;
}

float snowCover()
{
    if (u_iUseSnowmap == -2)
        return 0.0;
    float mask = texture(u_iTextureSnowmap, v_vTexCoord).r;
    if (u_iUseSnowmap == -1)
        return mask;
    return max(smoothstep(0.0, 0.7, snowMapCover()), 0.45) * mask;
}
#endif

void main()
{
    if (pass == 3 && v_flHeight < 0.0)
        discard;

    vec4 c = texture(texture0, v_vTexCoord);
    if (u_iUseOverlay == 1) {
        vec4 overlay = texture(texture1, v_vOverlayCoord);
        c.rgb = mix(c.rgb, overlay.rgb, overlay.a);
        c.a = max(c.a, overlay.a);
    }
    bool useMaterial = u_iUseVariantMap == 1 || u_iUseSpecularMap == 1 || u_iUseColorMap == 1;
    bool useNormals = u_iUseNormalMap == 1 || u_iUseSpecularMap == 1;
    vec4 m = useMaterial ? texture(texture_specular, v_vTexCoord) : vec4(0.0);
    vec4 nm = useNormals ? texture(u_textureNormals, v_vTexCoord) : vec4(0.5, 0.5, 1.0, 1.0);
    if (u_iUseVariantMap == 1) {
        c = mix(c, texture(texture1, v_vTexCoord), m.r);
        c = mix(c, texture(texture2, v_vTexCoord), m.g);
        c = mix(c, texture(texture3, v_vTexCoord), m.b);
    }
    if (u_flCrossfade > 0.0)
        c = mix(c, texture(texture1, v_vTexCoord), u_flCrossfade);

    vec3 vertexNormal = normalize(v_vNormal);
    vec3 up = normalize(v_vUp);
#if OBJECT_SNOW
    float snow = 0.0;
    if (u_flSnowAmount > 0.0) {
        vec4 snowSample = texture(u_iTextureArray, vec3(v_vGroundCoord * 200.0, SNOW_LAYER));
        float noise = snowSample.a;
        float smoothNoise = min(1.0, texture(u_iTextureArray, vec3(v_vGroundCoord * 20.0, NOISE_LAYER)).a +
                                         0.1 * texture(u_iTextureArray, vec3(v_vGroundCoord * 200.0, NOISE_LAYER)).a);
        vec3 surfaceNormal = u_iUseNormalMap == 1 ? nm.rgb * 2.0 - 1.0 : vertexNormal;
        float surface = smoothstep(0.1, 0.3, dot(up, surfaceNormal));
        float cover = snowCover();
        float wet = 0.0;
        if (u_iSnowMelt == 1) {
            cover = smoothstep(0.4, 1.0, cover);
            float s = smoothNoise * cover * u_flSnowAmount * c.a;
            snow = smoothstep(0.03, 0.032, s) * surface;
            wet = smoothstep(0.02, 0.027, s) * surface;
        } else {
            snow = smoothstep(0.5, 1.0, cover * u_flSnowAmount * c.a + noise) * surface;
        }
        c.rgb = mix(c.rgb, c.rgb - 0.1, wet);
        c = mix(c, vec4(snowSample.rgb, 1.0), snow);
    }
#endif

    float shadow = 1.0;
#if OBJECT_SHADOWS
    if (u_iUseShadow == 1)
        shadow = blendShadows(u_iShadowMap, ShadowMap_low, v_vShadowCoord, v_vLowShadowCoord, v_flEyeDistance);
#endif

    if (u_iUseWaterFog == 1 && v_flHeight < 4.0) {
        float wet = min(1.0, 1.0 - v_flHeight * 0.25);
        c.rgb = mix(c.rgb, c.rgb * c.rgb, wet);
    }

    vec3 n = u_iUseNormalMap == 1 ? normalize(nm.rgb * 2.0 - 1.0) : vertexNormal;
    float lambert = max(0.0, dot(n, v_vLight)) * 1.6 * shadow;
    vec3 ambient = mix(vec3(0.4, 0.4, 0.45), vec3(0.30, 0.4, 0.55), u_flSnowAmount);
    vec3 lightColor = mix(ambient, vec3(1.0), lambert);
    if (u_iUseGroundAO == 1) {
        float nearGround = 1.0 - smoothstep(-5.0, 5.0, v_flHeight - v_flGroundHeight);
        lightColor *= max(0.0, 1.0 - nearGround * (1.0 - dot(vertexNormal, up)));
    }

    vec4 color = vec4(c.rgb * lightColor, c.a);
    if (u_iUseSpecularMap == 1) {
        vec3 h = normalize(normalize(v_vLight) + normalize(v_vEye));
        float spec = clamp(pow(max(dot(n, h), 0.0), 32.0), 0.0, 1.0) * shadow * m.a;
        color = mix(color, vec4(1.0, 1.0, 0.95, 1.0), spec);
    }
    if (u_iUseColorMap == 1) {
        color = mix(color, vec4(color.rgb * u_vColor1, 1.0), m.g);
        color = mix(color, vec4(color.rgb * u_vColor2, 1.0), m.b);
    }
    if (u_iSelected == 1)
        color = mix(color, vec4(HIGHLIGHT_COLOR, 1.0), 0.2);
    if (u_iUseWaterFog == 1)
        color = mix(vec4(u_vWaterColor, 1.0), color, smoothstep(-4.988345, 1.810412, v_flHeight));
    color = applyFog(color, v_flFog);

    if (u_iUseOpacityStep == 1) {
        float edge = max(0.001, 1.0 - u_flOpacity);
        color.a = smoothstep(edge - 0.001, edge, c.a);
    } else {
        color.a = c.a * max(1.0, textureQueryLod(texture0, v_vTexCoord).x) * u_flOpacity;
    }
    if (pass == 4 || pass == 5)
        color.rgb = vec3(1.0);
    fragColor = color;
}
)";

// Pairs a name in the shader with the objectUniforms member that receives its location, so that
// one loop can fill the whole struct.
struct uniformName {
    const char* name;
    int objectUniforms::*location;
};

// The names must match the shader text exactly, since GL finds uniforms by name. A new uniform
// needs its declaration in the shader, a member in objectUniforms and a row here; without the row
// its member is not filled by setUpObjectProgram.
const uniformName kObjectUniformNames[] = {
    {"MVP", &objectUniforms::m_iMVP},
    {"modelMatrix", &objectUniforms::m_iModelMatrix},
    {"biasMVP", &objectUniforms::m_iBiasMVP},
    {"biasMVP_low", &objectUniforms::m_iBiasMVPLow},
    {"heightOffsets", &objectUniforms::m_iHeightOffsets},
    {"aJoints", &objectUniforms::m_iJoints},
    {"is_animated", &objectUniforms::m_iIsAnimated},
    {"pass", &objectUniforms::m_iPass},
    {"u_vLightDir", &objectUniforms::m_iLightDir},
    {"u_vEyePos", &objectUniforms::m_iEyePos},
    {"u_iUseShadow", &objectUniforms::m_iUseShadow},
    {"u_flOpacity", &objectUniforms::m_iOpacity},
    {"u_iUseOpacityStep", &objectUniforms::m_iUseOpacityStep},
    {"u_flTexOffset", &objectUniforms::m_iTexOffset},
    {"u_iUseTexOffset", &objectUniforms::m_iUseTexOffset},
    {"u_flSnowAmount", &objectUniforms::m_iSnowAmount},
    {"u_iSnowMelt", &objectUniforms::m_iSnowMelt},
    {"u_iUseSnowmap", &objectUniforms::m_iUseSnowmap},
    {"u_iUseWaterFog", &objectUniforms::m_iUseWaterFog},
    {"u_vWaterColor", &objectUniforms::m_iWaterColor},
    {"u_iUseOverlay", &objectUniforms::m_iUseOverlay},
    {"u_iUseVariantMap", &objectUniforms::m_iUseVariantMap},
    {"u_iUseSpecularMap", &objectUniforms::m_iUseSpecularMap},
    {"u_iUseNormalMap", &objectUniforms::m_iUseNormalMap},
    {"u_iUseColorMap", &objectUniforms::m_iUseColorMap},
    {"u_vColor1", &objectUniforms::m_iColor1},
    {"u_vColor2", &objectUniforms::m_iColor2},
    {"u_flCrossfade", &objectUniforms::m_iCrossfade},
    {"u_iSelected", &objectUniforms::m_iSelected},
    {"u_iUseGroundAO", &objectUniforms::m_iUseGroundAO},
};

// Samplers start out on unit 0, and GL refuses to draw when samplers of different types share a
// unit. This list mixes plain, array and depth-comparing samplers, so each gets its unit during
// set-up, before the first draw.
const struct {
    const char* name;
    int unit;
} kObjectSamplers[] = {
    {"texture0", objectUnit::DIFFUSE},
    {"u_iSnowMapTextureArray", objectUnit::SNOW_MAPS},
    {"u_iShadowMap", objectUnit::SHADOW_MAP},
    {"ShadowMap_low", objectUnit::LOW_SHADOW_MAP},
    {"u_iTextureSnowmap", objectUnit::SNOW_MASK},
    {"texture1", objectUnit::LAYER1},
    {"texture2", objectUnit::LAYER2},
    {"texture3", objectUnit::LAYER3},
    {"u_textureNormals", objectUnit::NORMALS},
    {"texture_specular", objectUnit::MATERIAL},
    {"u_iElevationMap", objectUnit::ELEVATION},
    {"u_iTextureArray", objectUnit::GROUND_TEXTURES},
};

// The version text goes first because GLSL allows nothing but comments and white space before it.
// Both switches are then defined as 1 or 0, ahead of the pieces whose #if lines test them. With
// SNOW alone, for example, the text has OBJECT_SNOW 1 and OBJECT_SHADOWS 0. The depth shaders get
// the same lines but test neither.
std::string source(std::initializer_list<const char*> pieces, unsigned features = objectFeature::ALL)
{
    std::string text = shader::kVersion;
    text += std::string("#define OBJECT_SNOW ") + ((features & objectFeature::SNOW) ? "1\n" : "0\n");
    text += std::string("#define OBJECT_SHADOWS ") + ((features & objectFeature::SHADOWS) ? "1\n" : "0\n");
    for (const char* piece : pieces) text += piece;
    return text;
}

// A twin lacks the uniforms of what it leaves out: looked up quietly, they
// stay -1 and the calls that set them do nothing.
void setUpObjectProgram(objectProgramVariant& p, bool quiet, int useShadow)
{
    objectUniforms& u = p.m_uniforms;
    for (const uniformName& entry : kObjectUniformNames)
        u.*entry.location =
            quiet ? glGetUniformLocation(p.m_iProgram, entry.name) : findUniform(p.m_iProgram, entry.name);
    // glUniform calls act on the program in use, so it must be made current before any value is
    // set. It is still current when the function returns.
    glUseProgram(p.m_iProgram);
    glUniform1i(u.m_iUseShadow, useShadow);
    for (const auto& sampler : kObjectSamplers) {
        const int location =
            quiet ? glGetUniformLocation(p.m_iProgram, sampler.name) : findUniform(p.m_iProgram, sampler.name);
        glUniform1i(location, sampler.unit);
    }
    // Uniforms start at 0 after linking, and an opacity of 0 would make the model invisible until
    // a caller set it. These values belong to this one program; setting them in another program
    // does not change them here.
    glUniform1f(u.m_iOpacity, 1.0f);
    glUniform1i(u.m_iUseColorMap, 0);
    glUniform1i(u.m_iUseWaterFog, 1);
    glUniform1i(u.m_iUseVariantMap, 0);
    glUniform1i(u.m_iUseSpecularMap, 0);
    glUniform1f(u.m_iCrossfade, 0.0f);
}

// Describes one float attribute of modelVertex for the vertex array and the array buffer bound at
// the time, so the caller binds both first. The offset is in bytes from the start of a vertex.
void floatAttribute(int location, int components, size_t offset)
{
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, sizeof(modelVertex),
                          reinterpret_cast<const void*>(offset));
}

uint32_t makeModelVertexArray(const modelBufferPair& buffers)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.m_iVertices);
    // The index buffer binding is part of the vertex array's state, so it has to be made while the
    // array is bound. A draw then needs only the vertex array to find its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.m_iIndices);
    floatAttribute(objectAttrib::POSITION, 3, offsetof(modelVertex, position));
    floatAttribute(objectAttrib::NORMAL, 3, offsetof(modelVertex, normal));
    floatAttribute(objectAttrib::TEXCOORD, 2, offsetof(modelVertex, tc));
    glEnableVertexAttribArray(objectAttrib::BONE);
    // The shader reads the bone as an unsigned integer, which needs the integer form of the
    // pointer call. glVertexAttribPointer would convert the byte to a float and leave the uint
    // input undefined.
    glVertexAttribIPointer(objectAttrib::BONE, 1, GL_UNSIGNED_BYTE, sizeof(modelVertex),
                           reinterpret_cast<const void*>(offsetof(modelVertex, bone)));
    floatAttribute(objectAttrib::TANGENT, 3, offsetof(modelVertex, tangent));
    floatAttribute(objectAttrib::BITANGENT, 3, offsetof(modelVertex, bitangent));
    // The vertex array is released before any other buffer work, so that a later index buffer
    // binding cannot replace the one recorded in it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

} // namespace

std::string objectDepthVertexSource() { return source({kModelInputs, kDepthVertexBody}); }

std::string objectDepthFragmentSource() { return source({kDepthFragmentBody}); }

// The shared pieces stand before the body because GLSL needs a function declared before it is
// called, and the body calls fog and elevation helpers that it does not define itself.
std::string objectVertexSource(unsigned features)
{
    return source({shader::kConstants, kModelInputs, shader::kFog, shader::kGroundLookups, kObjectVertexBody},
                  features);
}

// Pass the same features as to objectVertexSource. Several inputs exist only under OBJECT_SNOW or
// OBJECT_SHADOWS, and an input that is read here but not written by the vertex shader makes the
// link fail.
std::string objectFragmentSource(unsigned features)
{
    return source({shader::kConstants, shader::kFog, shader::kShadows, kObjectFragmentBody}, features);
}

// Starts from no features and adds a bit for each one the view needs. With a snow amount of 0 and
// shadows switched on, the result is SHADOWS alone. The shadow switch is read back from the
// general program rather than from the settings, so the choice follows the value that program
// really holds.
unsigned objectFeaturesFor(const uiMapView& w)
{
    unsigned features = 0;
    // A model's snow is its world's amount times its own factor, and the
    // shader draws none for an amount of 0.
    if (w.m_flSnowAmount != 0.0f) features |= objectFeature::SNOW;
    const objectProgramVariant& general = w.m_aObjectPrograms[objectFeature::ALL];
    // Stays 1 when the program or its uniform is missing, so shadows are kept when there is no
    // value to read. The test also keeps location -1 away from glGetUniformiv, which would raise a
    // GL error.
    GLint useShadow = 1;
    if (general.m_iProgram != 0 && general.m_uniforms.m_iUseShadow >= 0)
        glGetUniformiv(general.m_iProgram, general.m_uniforms.m_iUseShadow, &useShadow);
    if (useShadow != 0) features |= objectFeature::SHADOWS;
    return features;
}

// Selects the program for a set of features, compiling it the first time that set is asked for and
// reusing it afterwards. Asking for ALL finds the general program, which is already built. If the
// general program does not exist, the view's current program and locations stay as they were.
void useObjectProgram(uiMapView& w, unsigned features)
{
    objectProgramVariant& general = w.m_aObjectPrograms[objectFeature::ALL];
    if (general.m_iProgram == 0) return;
    // The remainder keeps the index below COUNT, whatever other bits a caller passes.
    objectProgramVariant& p = w.m_aObjectPrograms[features % objectFeature::COUNT];
    if (p.m_iProgram == 0) {
        // A twin with shadows samples them as the general program does.
        GLint useShadow = 0;
        glGetUniformiv(general.m_iProgram, general.m_uniforms.m_iUseShadow, &useShadow);
        p.m_iProgram = buildProgram("object twin", objectVertexSource(features), objectFragmentSource(features));
        setUpObjectProgram(p, true, useShadow);
    }
    // Id and locations change together, because the same uniform can have a different location in
    // each twin. A program found ready is not made current here, so the caller still has to do
    // that, and has to set its per-draw uniforms in the program now selected.
    w.m_iObjectProgram = p.m_iProgram;
    w.m_objectUniforms = p.m_uniforms;
}

// Builds the depth program, then the general program, then the model buffers and their vertex
// arrays. The general program becomes the selected one, so the view has valid locations before
// useObjectProgram is first called.
void uiMapView::createObjectProgram()
{
    logProgramBuilder("createObjectProgram");

    m_iObjectDepthProgram = buildProgram("object depth", objectDepthVertexSource(), objectDepthFragmentSource());
    setSamplerUnit(m_iObjectDepthProgram, "texture0", objectUnit::DIFFUSE);
    objectDepthUniforms& depth = m_objectDepthUniforms;
    depth.m_iMVP = findUniform(m_iObjectDepthProgram, "MVP");
    depth.m_iHeightOffsets = findUniform(m_iObjectDepthProgram, "heightOffsets");
    depth.m_iJoints = findUniform(m_iObjectDepthProgram, "aJoints");
    depth.m_iIsAnimated = findUniform(m_iObjectDepthProgram, "is_animated");
    depth.m_iOpacity = findUniform(m_iObjectDepthProgram, "u_flOpacity");

    // Puts each slot back to its default state before the general program fills its own.
    // useObjectProgram compiles a twin only into a slot whose program id is 0, so an id left over
    // from an earlier call would be used again.
    for (objectProgramVariant& p : m_aObjectPrograms) p = objectProgramVariant();
    objectProgramVariant& general = m_aObjectPrograms[objectFeature::ALL];
    general.m_iProgram = buildProgram("object", objectVertexSource(), objectFragmentSource());
    // The quality setting is first brought into range, then reduced to a switch: 0 turns shadows
    // off and any other level turns them on. Twins built later copy this switch from the general
    // program.
    setUpObjectProgram(general, false, shadowQualityInRange(gSettings.iShadowQuality) != 0 ? 1 : 0);
    m_iObjectProgram = general.m_iProgram;
    m_objectUniforms = general.m_uniforms;

    // The crop, door, plant and grass programs attach these buffers later.
    createModelBuffers(m_assets, m_modelBuffers);
    // The three arrays share one layout and differ only in the buffers they refer to, so they can
    // be made only once createModelBuffers has filled in the buffer names.
    m_iStaticModelsVAO = makeModelVertexArray(m_modelBuffers.m_static);
    m_iAnimatedModelsVAO = makeModelVertexArray(m_modelBuffers.m_animated);
    m_iBuildModelsVAO = makeModelVertexArray(m_modelBuffers.m_build);
}

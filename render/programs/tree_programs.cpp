/*
 * Builds the GL programs that draw trees, lit and into shadow maps, and the buffers and vertex
 * arrays they read. createTreesProgram makes one depth program and one general lit program at
 * start-up, then the model and instance buffers. treeCase::bitsFor turns a draw's state into case
 * bits, and treeProgramFor uses them to look up a smaller lit program, building it on first use
 * and keeping it in m_aTreeCasePrograms. The lit and depth vertex stages share one placement text,
 * so a tree and its shadow grow, tilt and sway alike when given the same uniforms.
 */
#include "render/programs/tree_programs.h"

#include <cstddef>

#include "core/log.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "render/terrain/tree_instances.h"
#include "render/terrain/tree_textures.h"
#include "world/map_view.h"

namespace {

// Growth, turning by the instance number, the tilt of a falling tree, the
// wind and the ground the tree stands on, shared by both programs.
constexpr const char* kTreePlacement = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 tc;
layout(location = 7) in vec3 tangent;
layout(location = 3) in vec3 instanceOffset;
layout(location = 4) in float in_flStartTime;
layout(location = 5) in float in_flMaxScale;
layout(location = 6) in float in_flPitch;
layout(location = 8) in uint in_bFruitsHarvested;

uniform float u_flTime;
uniform float u_flFrameTime;
uniform int u_iLod;
uniform sampler2D u_iElevationMap;

float treeScale()
{
    return min(in_flMaxScale, 0.2 + (u_flTime - in_flStartTime) * 0.00001);
}
vec3 turnByInstance(vec3 v, float i)
{
    return vec3(cos(i) * v.x - sin(i) * v.z, v.y, sin(i) * v.x + cos(i) * v.z);
}
vec3 placeTree(float scale, out float ground)
{
    float i = float(gl_InstanceID);
    vec3 p = turnByInstance(position * scale, i);
    if (in_flPitch != 0.0) {
        float a = in_flPitch;
        p = vec3(p.x, cos(a) * p.y - sin(a) * p.z, sin(a) * p.y + cos(a) * p.z);
    }
    if (u_iLod == 0) {
        float t = u_flFrameTime;
        float sway = 0.2 * scale;
        p.y += sway * sin(t + instanceOffset.x) * max(0.0, length(position.xz) * 0.04 - 0.2);
        p.y -= sway * cos((t + instanceOffset.z) * 2.1) * max(0.0, position.x * 0.04 - 0.2);
        p.y -= sway * sin(2.6 * t) * max(0.0, position.z * 0.03 - 0.5);
        p.x += sway * sin(0.6 * t) * max(0.0, position.y * 0.01 - 0.1);
    }
    ground = texture(u_iElevationMap, ((instanceOffset.zx + 10.0) * 0.0001 + 1.0) * 0.5).r * 350.0 - 50.0;
    return p + vec3(instanceOffset.x, ground, instanceOffset.z);
}
)";

// The sun's direction is turned into each vertex's tangent frame, so the fragment stage can light
// straight from the normal layer; a vertex without a tangent gets the x axis instead. The back
// light turns its fixed direction by -i, which equals turning the normal by i. v_hue runs from
// 0.05 down towards -0.05 with the fraction of the start time, giving trees slightly different
// tints. Snow settles only where the turned normal points up: none at n.y 0.1 or less, the full
// amount from 0.3.
constexpr const char* kTreeVertexMain = R"(
uniform mat4 u_mMVP;
uniform mat4 u_mBiasMVP;
uniform mat4 u_mBiasMVPLow;
uniform float u_flSnowAmt;

out vec2 v_tc;
out float v_height;
out float v_ground;
out vec4 v_shadowCoord;
out vec4 v_lowShadowCoord;
out float v_fog;
out vec3 v_lightTS;
out vec3 v_backColor;
out float v_snow;
out vec2 v_snowTC;
out float v_hue;
flat out uint v_harvested;

void main()
{
    float scale = treeScale();
    float ground;
    vec3 p = placeTree(scale, ground);
    vec4 world = vec4(p, 1.0);
    gl_Position = u_mMVP * world;
    v_height = p.y;
    v_ground = ground;
    v_shadowCoord = u_mBiasMVP * world;
    v_lowShadowCoord = u_mBiasMVPLow * world;
    v_fog = vertexFog(gl_Position);
    float i = float(gl_InstanceID);
    vec3 n = normalize(turnByInstance(normal, i));
    vec3 t = turnByInstance(tangent, i);
    t = length(t) > 0.0 ? normalize(t - n * dot(n, t)) : vec3(1.0, 0.0, 0.0);
    vec3 b = cross(n, t);
    vec3 l = normalize(SUN_DIRECTION);
    v_lightTS = vec3(dot(l, t), dot(l, b), dot(l, n));
    float back = max(0.1, dot(normal, turnByInstance(vec3(-0.5, -0.866, -0.7071), -i))) * 0.7;
    v_backColor = vec3(back, 0.8 * back, 0.0);
    v_snow = u_flSnowAmt * smoothstep(0.1, 0.3, n.y);
    v_snowTC = position.xz * 0.05;
    v_hue = 0.05 - 0.1 * fract(in_flStartTime);
    v_tc = tc;
    v_harvested = in_bFruitsHarvested;
}
)";

// The lit stage for every case: the general program reads the kind, the
// detail and the normal layer from uniforms and has every layer; a case's
// program has them as constants and only the layers the case can show.
constexpr const char* kTreeFragmentMain = R"(
in vec2 v_tc;
in float v_height;
in float v_ground;
in vec4 v_shadowCoord;
in vec4 v_lowShadowCoord;
in float v_fog;
in vec3 v_lightTS;
in vec3 v_backColor;
in float v_snow;
in vec2 v_snowTC;
in float v_hue;
flat in uint v_harvested;

uniform float u_flLeavesAmt;
uniform float u_flYellowAmt;
uniform float u_flSnowAmt;
uniform int u_iPass;
uniform float u_flFruitsAmount;
uniform float u_flBlossomAmount;
uniform float u_flOpacity;
uniform sampler2DArray u_iTextureArray;
uniform sampler2DShadow ShadowMap;
uniform sampler2DShadow ShadowMap_low;
uniform sampler2D u_iTextureSnow;
uniform sampler2D u_iTextureSnowmap;
#if TREE_GENERAL
uniform int u_iLod;
uniform int u_iEvergreen;
uniform int u_iUseNormalMap;
#define EVERGREEN (u_iEvergreen != 0)
#define LOD u_iLod
#define NORMAL_MAP (u_iUseNormalMap == 1)
#else
#define EVERGREEN (TREE_EVERGREEN != 0)
#define LOD TREE_LOD
#define NORMAL_MAP (TREE_NORMAL_MAP != 0)
#endif

out vec4 fragColor;

const float SMOOTHING = 1.0 / 256.0;

vec4 layer(int index)
{
    return texture(u_iTextureArray, vec3(v_tc, float(index)));
}
float edge(float v)
{
    return smoothstep(0.5 - SMOOTHING, 0.5 + SMOOTHING, v);
}

void main()
{
    if (u_iPass == 3 && v_height < 0.0)
        discard;
    bool evergreen = EVERGREEN;
    vec4 base = layer(0);
    if (LOD == 1 && !evergreen)
        base.a *= 0.5;
    vec4 c;
    float scattering = 0.0;
#if TREE_BROADLEAF
    if (!evergreen) {
        vec4 d = layer(5);
        vec4 green = layer(1);
        float leaves = u_flLeavesAmt;
        float time = min(1.0, d.b + 6.0 * v_hue);
        float dist = d.r * leaves;
        float alpha = 1.0;
        if (u_flYellowAmt > -0.2) {
            alpha = 1.0 - smoothstep(leaves - 0.12, leaves + 0.12, time);
            dist = d.r * alpha;
        }
        alpha = edge(dist) * green.a;
        scattering = d.g * alpha;
        float yellow = mix(1.0 - smoothstep(u_flYellowAmt - 0.12, u_flYellowAmt + 0.12, time), u_flYellowAmt, 0.2);
        c = mix(vec4(green.rgb, alpha), vec4(layer(2).rgb, green.a), yellow * alpha);
        c.rg += v_hue;
#if TREE_BLOSSOM
        if (v_harvested == 0u) {
            vec4 blossom = layer(3);
            float ab = edge(3.0 * blossom.a * u_flBlossomAmount);
            c = mix(c, vec4(blossom.rgb, 0.97), ab);
            scattering -= ab;
        }
#endif
        scattering = max(0.0, scattering);
#if TREE_FRUITS
        if (v_harvested == 0u && LOD == 0) {
            vec4 fruit = layer(4);
            c = mix(c, vec4(fruit.rgb, 0.95), edge(3.0 * fruit.a * u_flFruitsAmount));
        }
#endif
        c = mix(base, c, c.a);
    } else
#endif
    {
        c = base;
        c.rg += v_hue;
    }
#if TREE_SNOW
    if (!evergreen && LOD == 0 && v_snow > 0.0) {
        vec4 snow = texture(u_iTextureSnow, v_snowTC);
        c.rgb = mix(c.rgb, snow.rgb, smoothstep(1.0, 1.5, v_snow + snow.a));
    } else if (evergreen && u_flSnowAmt > 0.0) {
        vec4 snow = texture(u_iTextureSnow, v_tc);
        float s = smoothstep(1.0, 1.5, u_flSnowAmt + snow.a);
        if (LOD == 0)
            s *= texture(u_iTextureSnowmap, v_tc).r;
        c.rgb = mix(c.rgb, snow.rgb, s);
    }
#endif
#if TREE_SHADOWS
    float shadow = LOD == 1 ? textureProj(ShadowMap_low, v_lowShadowCoord) : textureProj(ShadowMap, v_shadowCoord);
#else
    // The lit maps that stand in without shadows find every point lit.
    float shadow = 1.0;
#endif
    vec3 n = NORMAL_MAP ? normalize(layer(6).rgb * 2.0 - 1.0) : vec3(0.0, 0.0, 1.0);
    float light = max(0.0, dot(n, normalize(v_lightTS))) * shadow;
    vec3 ambient = mix(vec3(0.4, 0.4, 0.45), vec3(0.30, 0.4, 0.55), u_flSnowAmt);
    vec3 lightColor = mix(ambient, vec3(1.0), light) * max(0.0, smoothstep(-5.0, 5.0, v_height - v_ground));
    vec3 rgb = c.rgb * lightColor;
    if (!evergreen)
        rgb += shadow * v_backColor * c.rgb * 2.0 * scattering;
    vec4 color = mix(vec4(FOG_COLOR.rgb, c.a), vec4(rgb, c.a), v_fog);
    color.a *= 2.0;
    color.a *= u_flOpacity;
    if (color.a < (evergreen ? 0.5 : 0.1))
        discard;
    fragColor = color;
}
)";

// Goes through the same treeScale and placeTree as the lit stage, since any difference in position
// would part the shadow from its tree. The ground height is an output placeTree requires and is
// not used here.
constexpr const char* kTreeDepthVertexMain = R"(
uniform mat4 MVP;
out vec2 v_tc;
void main()
{
    float ground;
    gl_Position = MVP * vec4(placeTree(treeScale(), ground), 1.0);
    v_tc = tc;
}
)";

// Bare trees cast thin shadows.
constexpr const char* kTreeDepthFragmentMain = R"(
in vec2 v_tc;
uniform int u_iLod;
uniform float u_flLeavesAmt;
uniform sampler2DArray u_iTextureArray;
void main()
{
    float base = texture(u_iTextureArray, vec3(v_tc, 0.0)).a;
    if (u_iLod == 0) {
        float leaves = texture(u_iTextureArray, vec3(v_tc, 1.0)).a;
        if (base + leaves * smoothstep(0.45, 0.65, u_flLeavesAmt) < 0.25)
            discard;
    } else if (base < 0.3) {
        discard;
    }
}
)";

// Both structs are uploaded as they lie in memory, so their sizes are the strides, and a change of
// their fields reaches the attributes through offsetof.
constexpr int kVertex = sizeof(modelVertex);
constexpr int kRecord = sizeof(TreeInstance);

// Reads from whichever buffer is bound to GL_ARRAY_BUFFER at the call and records it in the bound
// vertex array. The divisor stays 0, one step per vertex.
void modelAttribute(GLuint location, int components, size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, kVertex, reinterpret_cast<const void*>(offset));
}

// As modelAttribute, but over the instance records: the divisor of 1 keeps one tree's values for
// all vertices of its model.
void instanceAttribute(GLuint location, int components, size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, kRecord, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

// One vertex array over the tree models and the given instance buffer.
GLuint treeVertexArray(GLuint vertices, GLuint indices, GLuint instances)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Each attribute remembers the buffer bound when it is set, so the model's four must be set
    // before the instance buffer is bound below.
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    modelAttribute(0, 3, offsetof(modelVertex, position));
    modelAttribute(1, 3, offsetof(modelVertex, normal));
    modelAttribute(2, 2, offsetof(modelVertex, tc));
    // The bitangent gets no attribute: the vertex stage works it out as the cross product of
    // normal and tangent.
    modelAttribute(7, 3, offsetof(modelVertex, tangent));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    instanceAttribute(3, 3, offsetof(TreeInstance, m_vPos));
    instanceAttribute(4, 1, offsetof(TreeInstance, m_flBirthTime));
    instanceAttribute(5, 1, offsetof(TreeInstance, m_flScale));
    instanceAttribute(6, 1, offsetof(TreeInstance, m_flPitch));
    glEnableVertexAttribArray(8);
    // The shader declares this flag as uint, so it needs the integer pointer call;
    // instanceAttribute would pass it as a float.
    glVertexAttribIPointer(8, 1, GL_UNSIGNED_BYTE, kRecord,
                           reinterpret_cast<const void*>(offsetof(TreeInstance, m_bFruitsHarvested)));
    glVertexAttribDivisor(8, 1);
    // The vertex array is released first, so nothing bound afterwards can alter the index buffer
    // it has recorded.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

// Returns a new buffer the caller owns and leaves the target unbound. Null data reserves the size
// without filling it.
GLuint makeBuffer(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, size, data, usage);
    glBindBuffer(target, 0);
    return buffer;
}

// The samplers' units and the uniform locations of a lit program; a case's
// program lacks the uniforms its constants stand for (-1).
void setUpLitProgram(GLuint program, treeLocations& l)
{
    // A sampler keeps its unit for the life of the program, so this is done once per build.
    // Samplers start at unit 0, and GL refuses a draw in which samplers of different types share a
    // unit, as the array, shadow and plain 2D ones here would.
    setSamplerUnit(program, "u_iTextureArray", treeUnit::ARRAY);
    setSamplerUnit(program, "ShadowMap", treeUnit::SHADOW);
    setSamplerUnit(program, "ShadowMap_low", treeUnit::SHADOW_LOW);
    setSamplerUnit(program, "u_iTextureSnow", treeUnit::SNOW);
    setSamplerUnit(program, "u_iTextureSnowmap", treeUnit::SNOW_MASK);
    setSamplerUnit(program, "u_iElevationMap", treeUnit::ELEVATION);
    l.m_iMVP = findUniform(program, "u_mMVP");
    l.m_iBiasMVP = findUniform(program, "u_mBiasMVP");
    l.m_iBiasMVPLow = findUniform(program, "u_mBiasMVPLow");
    l.m_iTime = findUniform(program, "u_flTime");
    l.m_iFrameTime = findUniform(program, "u_flFrameTime");
    // Leaves go one by one as this falls. With 0.5 the fade runs over times 0.38 to 0.62: a leaf
    // whose time is 0.5 is half gone, one at 0.62 or later has dropped. The tree's hue shifts that
    // time by up to 0.3 either way. At a yellow amount of -0.2 or less this fade is skipped and
    // the amount scales the leaf shape alone.
    l.m_iLeavesAmt = findUniform(program, "u_flLeavesAmt");
    l.m_iYellowAmt = findUniform(program, "u_flYellowAmt");
    // On evergreens the amount is added to the snow texture's alpha and covers between 1.0 and
    // 1.5: amount 0.75 with alpha 0.5 gives 1.25, half covered. It also shifts the ambient light
    // towards blue on both sorts of tree.
    l.m_iSnowAmt = findUniform(program, "u_flSnowAmt");
    // A case's program still has this one, because the shared vertex stage reads it to decide on
    // the sway. It has to be set to match the TREE_LOD the fragment stage was compiled with.
    l.m_iLod = findUniform(program, "u_iLod");
    // The value 3 discards whatever lies below height 0; other values change nothing in this
    // stage.
    l.m_iPass = findUniform(program, "u_iPass");
    l.m_iEvergreen = findUniform(program, "u_iEvergreen");
    l.m_iFruitsAmount = findUniform(program, "u_flFruitsAmount");
    l.m_iBlossomAmount = findUniform(program, "u_flBlossomAmount");
    // Applied after alpha is doubled and before the cut-off: an evergreen pixel with alpha 0.3
    // becomes 0.6 and passes the limit of 0.5, but at opacity 0.5 it falls to 0.3 and is
    // discarded. Broadleaf trees use a limit of 0.1.
    l.m_iOpacity = findUniform(program, "u_flOpacity");
    l.m_iUseNormalMap = findUniform(program, "u_iUseNormalMap");
}

} // namespace

// One vertex stage serves the general program and every case. The order matters, since the main
// part uses the inputs and functions of the placement text and calls vertexFog.
std::string treeVertexSource()
{
    return std::string(shader::kVersion) + shader::kConstants + shader::kFog + kTreePlacement + kTreeVertexMain;
}

// Writes the case as a block of defines between the version text and the shader. For an evergreen
// with snow and no other bits, TREE_EVERGREEN and TREE_SNOW are 1 and the rest 0, so the whole
// leaf branch drops out.
std::string treeFragmentSource(unsigned caseBits)
{
    // A name that is off is still defined, as 0: the shader tests it with #if and also uses
    // TREE_LOD as a plain value, and GLSL does not take an undefined name for 0.
    const auto define = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    const bool general = (caseBits & treeCase::GENERAL) != 0;
    // The general program keeps every layer.
    const auto shows = [&](unsigned bit) { return general || (caseBits & bit) != 0; };
    const bool evergreen = (caseBits & treeCase::EVERGREEN) != 0;
    // Evergreen, detail and normal map follow their own bits even in the general program, which
    // ignores them and reads uniforms instead. TREE_BROADLEAF has to be on there, because the kind
    // is not known until the draw.
    const std::string defines =
        define("TREE_GENERAL", general) + define("TREE_EVERGREEN", evergreen) +
        define("TREE_LOD", (caseBits & treeCase::LOD) != 0) +
        define("TREE_NORMAL_MAP", (caseBits & treeCase::NORMAL_MAP) != 0) +
        define("TREE_BROADLEAF", general || !evergreen) + define("TREE_BLOSSOM", shows(treeCase::BLOSSOM)) +
        define("TREE_FRUITS", shows(treeCase::FRUITS)) + define("TREE_SNOW", shows(treeCase::SNOW)) +
        define("TREE_SHADOWS", shows(treeCase::SHADOWS));
    return std::string(shader::kVersion) + defines + shader::kConstants + kTreeFragmentMain;
}

// Sorts a draw by what could change its pixels. A broadleaf tree at low detail with blossom 0.5,
// fruits 0.8, no snow and shadows on gives LOD, SHADOWS and BLOSSOM.
unsigned treeCase::bitsFor(bool evergreen, bool lod, bool normalMap, float blossom, float fruits, float snow,
                           bool shadows)
{
    unsigned bits =
        (evergreen ? EVERGREEN : 0u) | (lod ? LOD : 0u) | (normalMap ? NORMAL_MAP : 0u) | (shadows ? SHADOWS : 0u);
    // A zero amount leaves the colour as it was: its layer's edge is 0.
    if (!evergreen && blossom != 0.0f) bits |= BLOSSOM;
    // The fragment stage draws fruit at LOD 0 only, so low detail drops the bit and shares a
    // program with fruitless trees.
    if (!evergreen && !lod && fruits != 0.0f) bits |= FRUITS;
    // Greater than 0, not merely different from it, to match the shader's own tests, which show no
    // snow texture for a negative amount.
    if (snow > 0.0f) bits |= SNOW;
    return bits;
}

// Neither fog nor the shared constants are used by this stage, so it is put together without them.
std::string treeDepthVertexSource() { return std::string(shader::kVersion) + kTreePlacement + kTreeDepthVertexMain; }

std::string treeDepthFragmentSource() { return std::string(shader::kVersion) + kTreeDepthFragmentMain; }

namespace {

// The depth program and the general lit one, with their uniforms.
void buildTreeLitPrograms(uiMapView& w)
{
    w.m_iTreesDepthProgram = buildProgram("tree depth", treeDepthVertexSource(), treeDepthFragmentSource());
    setSamplerUnit(w.m_iTreesDepthProgram, "u_iTextureArray", treeUnit::ARRAY);
    setSamplerUnit(w.m_iTreesDepthProgram, "u_iElevationMap", treeUnit::ELEVATION);
    treeDepthLocations& d = w.m_treeDepthLocations;
    d.m_iMVP = findUniform(w.m_iTreesDepthProgram, "MVP");
    d.m_iTime = findUniform(w.m_iTreesDepthProgram, "u_flTime");
    d.m_iFrameTime = findUniform(w.m_iTreesDepthProgram, "u_flFrameTime");
    // Read by both stages: it switches the sway and picks the alpha test, so it should match the
    // detail of the model being drawn.
    d.m_iLod = findUniform(w.m_iTreesDepthProgram, "u_iLod");
    // Leaves count towards the near shadow between 0.45 and 0.65. At 0.55 their weight is 0.5, so
    // bark alpha 0.1 with leaf alpha 0.4 makes 0.3 and passes 0.25; at 0.45 the leaves add nothing
    // and the point is discarded.
    d.m_iLeavesAmt = findUniform(w.m_iTreesDepthProgram, "u_flLeavesAmt");

    w.m_iTreesProgram = buildProgram("trees", treeVertexSource(), treeFragmentSource(treeCase::GENERAL));
    setUpLitProgram(w.m_iTreesProgram, w.m_treeLocations);
    // Gives every case an empty entry, whose program 0 means not built yet. treeProgramFor takes a
    // table of exactly this size as the sign that it may be used.
    w.m_aTreeCasePrograms.assign(treeCase::COUNT, treeCaseProgram());
    // Filed under its own bits, so asking for the general case finds this program and does not
    // build a second one.
    w.m_aTreeCasePrograms[treeCase::GENERAL] = treeCaseProgram{w.m_iTreesProgram, w.m_treeLocations};
}

} // namespace

// Returns a reference into the table, or to an entry with program 0 when there is nothing to draw
// with, which the caller must check for. The table is not resized here, so earlier references stay
// good.
const treeCaseProgram& uiMapView::treeProgramFor(unsigned caseBits)
{
    static const treeCaseProgram none;
    if (m_iTreesProgram == 0 || m_aTreeCasePrograms.size() != treeCase::COUNT) return none;
    treeCaseProgram& p = m_aTreeCasePrograms[caseBits % treeCase::COUNT];
    // Tested before the close request, so cases already built go on being drawn while the game
    // shuts down.
    if (p.m_iProgram != 0) return p;
    // A build takes a software driver a good part of a second: once the
    // game is closing, the trees of this frame go undrawn instead.
    if (closeRequested()) return none;
    // Built when first met: a frame meets a few kinds in one season.
    p.m_iProgram = buildProgram("tree case", treeVertexSource(), treeFragmentSource(caseBits));
    // The locations belong to this program alone, as another case may place or drop its uniforms
    // differently.
    setUpLitProgram(p.m_iProgram, p.m_locations);
    return p;
}

// The buffers and vertex arrays are made even when the programs are skipped, because planting
// trees and createTreeMapProgram rely on the instance buffer.
void uiMapView::createTreesProgram()
{
    logProgramBuilder("createTreesProgram");
    // The general program is the slowest build of the start on a software
    // driver: a close asked for before it leaves the trees without
    // programs, which the tree pass skips, so the game ends without it.
    if (closeRequested())
        logLine("close requested: the tree programs are not built (%.0f ms after the request)",
                millisecondsSinceCloseRequest());
    else
        buildTreeLitPrograms(*this);

    const chunk_array<modelVertex>& vertices = m_assets.m_aTreeVertices;
    const chunk_array<int>& indices = m_assets.m_aTreeIndices;
    m_iTreeModelVBO = makeBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()) * kVertex, vertices.data(),
                                 GL_STATIC_DRAW);
    // Filled through GL_ARRAY_BUFFER because a buffer is not tied to one target, while binding it
    // as an element buffer would change the vertex array bound at that moment. Indexes are 4 bytes
    // each, unlike the road segment's 16-bit ones.
    m_iTreeModelIBO =
        makeBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size()) * 4, indices.data(), GL_STATIC_DRAW);
    m_iTreeInstanceVBO =
        makeBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trees::INSTANCE_SLOTS) * kRecord, nullptr, GL_DYNAMIC_DRAW);
    // Holds a copy of m_ghostTree as it is now, so later changes to it need an upload of their
    // own. Being instance 0, this tree is left unturned: cos 0 is 1 and sin 0 is 0.
    m_iSingleTreeVBO = makeBuffer(GL_ARRAY_BUFFER, kRecord, &m_ghostTree, GL_DYNAMIC_DRAW);
    // Both arrays share the model buffers and differ in the instance buffer alone; they come after
    // the buffers because they record their names.
    m_iTreesVAO = treeVertexArray(m_iTreeModelVBO, m_iTreeModelIBO, m_iTreeInstanceVBO);
    m_iSingleTreeVAO = treeVertexArray(m_iTreeModelVBO, m_iTreeModelIBO, m_iSingleTreeVBO);

    // The texture arrays wait for the first tree of their kind drawn.
    fillTreeSpecies(m_aTreeSpecies, m_assets);
    // Trees planted before the buffer existed go up now.
    for (TreeInstance* t : m_aTrees) uploadTreeInstance(t);
    // Left to the end, when the instance buffer and the species are ready; without level tree
    // points nothing is added.
    if (m_pLevelTreePoints) addLevelTrees();
}

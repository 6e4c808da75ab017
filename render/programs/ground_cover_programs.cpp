/*
 * Builds the programs for crops, wild plants and grass, with the vertex arrays and instance
 * buffers that feed them. Each builder joins its shader sources through withCommon, links them,
 * fixes sampler units and attaches the shared static model, whose buffers must exist by then.
 * Crops, plants and flowers get empty instance buffers to be filled later, while the grass grid is
 * uploaded at once. Flowers are drawn with the grass program but have a vertex array of their own.
 */
#include "render/programs/ground_cover_programs.h"

#include <cstddef>

#include "platform/gl_functions.h"
#include "render/ground_cover_draw.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "render/terrain/plant_instances.h"
#include "world/field_instances.h"
#include "world/map_view.h"

namespace {

// A crop plant: the model scaled by the field's growth, turned and set at
// the plant's place.
constexpr const char* kFieldVertexMain = R"(
in vec3 position;
in vec3 normal;
in vec2 tc;
in vec3 instanceOffset;
in float instanceAngle;

uniform mat4 MVP;
uniform mat4 biasMVP;
uniform vec3 u_vScale;

out vec2 v_tc;
out float v_light;
out float v_height;
out float v_fog;
out vec4 v_shadowCoord;

void main()
{
    vec4 world = vec4(rotateY(position * u_vScale, instanceAngle) + instanceOffset, 1.0);
    v_height = world.y;
    v_light = max(0.1, dot(normal, rotateY(SUN_DIRECTION, -instanceAngle))) * 0.7;
    gl_Position = MVP * world;
    v_shadowCoord = biasMVP * world;
    v_fog = vertexFog(gl_Position);
    v_tc = tc;
}
)";

// Ripeness 0 shows the green texture and 1 the ripe one. Blossom is laid on by its own alpha and
// leaves the crop's alpha alone, so it cannot change the plant's outline. Half of the colour is
// kept in full shadow, and sunlight adds at most 0.7 of it more.
constexpr const char* kFieldFragmentMain = R"(
in vec2 v_tc;
in float v_light;
in float v_height;
in float v_fog;
in vec4 v_shadowCoord;

uniform int pass;
uniform float u_flRipeness;
uniform float u_flBlossom;
uniform sampler2D u_iTextureGreen;
uniform sampler2D u_iTextureRipe;
uniform sampler2D u_iTextureBlossom;
uniform sampler2DShadow ShadowMap;

out vec4 fragColor;

void main()
{
    if (pass == 3 && v_height < 0.0)
        discard;
    vec4 color = mix(texture(u_iTextureGreen, v_tc), texture(u_iTextureRipe, v_tc), u_flRipeness);
    if (u_flBlossom > 0.0) {
        vec4 blossom = texture(u_iTextureBlossom, v_tc);
        color.rgb = mix(color.rgb, blossom.rgb, u_flBlossom * blossom.a);
    }
    // The reflection keeps the soft edges the other passes cut.
    if ((pass == 0 || pass == 1) && color.a < 0.1)
        discard;
    float shadow = textureProj(ShadowMap, v_shadowCoord);
    vec3 lit = shadow * v_light * color.rgb + color.rgb * 0.5;
    fragColor = vec4(applyFog(vec4(lit, 1.0), v_fog).rgb, color.a);
}
)";

// A wild plant: hugs the ground through the elevation map (lilies keep
// their own height), and vanishes whole on ploughed ground, floors and roads.
constexpr const char* kPlantsVertexMain = R"(
in vec3 position;
in vec3 normal;
in vec2 tc;
in vec3 instanceOffset;
in float scale;
in float angle;
in int tex_id;

uniform mat4 MVP;
uniform mat4 biasMVP;
uniform mat4 biasMVP_low;
uniform vec3 u_vEyePos;
uniform int u_iUseElevationMap;
uniform sampler2D u_elevationMap;
uniform sampler2D texture_texture_map;
uniform sampler2D texture_texture_map2;

flat out int v_skip;
out vec2 v_tc;
out float v_light;
out float v_height;
out float v_fog;
out float v_atlasOffset;
out float v_eyeDistance;
out vec4 v_shadowCoord;
out vec4 v_lowShadowCoord;

void main()
{
    vec4 ground = texture(texture_texture_map, textureMapCoord(instanceOffset));
    // Paved roads are marked in the second layer only.
    vec4 paved = texture(texture_texture_map2, textureMapCoord(instanceOffset));
    v_skip = (ground.r > 0.0 || ground.g > 0.0 || ground.b > 0.06993 || paved.b > 0.06993) ? 1 : 0;
    vec3 v = rotateY(vec3(position.x, position.y * scale, position.z), angle);
    v.x += instanceOffset.x;
    v.z += instanceOffset.z;
    if (u_iUseElevationMap == 1)
        v.y += elevationHeight(u_elevationMap, v);
    else
        v.y = position.y + instanceOffset.y;
    v_height = v.y;
    gl_Position = MVP * vec4(v, 1.0);
    v_light = max(0.1, dot(normal, rotateY(SUN_DIRECTION, -angle))) * 0.7;
    v_shadowCoord = biasMVP * vec4(v, 1.0);
    v_lowShadowCoord = biasMVP_low * vec4(v, 1.0);
    v_fog = vertexFog(gl_Position);
    v_atlasOffset = float(tex_id) * 128.0 / 2048.0;
    v_eyeDistance = length(u_vEyePos - instanceOffset);
    v_tc = tc;
}
)";

// Pass 0 cuts texels below alpha 0.8, the other passes below 0.1; both tests use the texture's
// alpha, not the value raised for distance. Stems darken from height 1 down to 0: at 0.25 the
// squared colour has a weight of 0.75. Under water the water colour starts at a weight of 0.6 and
// grows with depth: 0.9 at 10 below, full from about 13.3 below. In the atlas, cell 5 starts at 5
// * 128 / 2048 = 0.3125, which is 5/16.
constexpr const char* kPlantsFragmentMain = R"(
flat in int v_skip;
in vec2 v_tc;
in float v_light;
in float v_height;
in float v_fog;
in float v_atlasOffset;
in float v_eyeDistance;
in vec4 v_shadowCoord;
in vec4 v_lowShadowCoord;

uniform int pass;
uniform int u_iUseOffset;
uniform float textureAmt;
uniform vec3 u_vWaterColor;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2DShadow u_shadowMap;
uniform sampler2DShadow ShadowMap_low;

out vec4 fragColor;

void main()
{
    if (v_skip == 1 || (pass == 3 && v_height < 0.0))
        discard;
    // The atlas holds sixteen cells side by side.
    vec2 tc = u_iUseOffset == 1 ? vec2(v_tc.x / 16.0 + v_atlasOffset, v_tc.y) : v_tc;
    vec4 texel = mix(texture(texture0, tc), texture(texture1, tc), textureAmt);
    if (pass == 0 && texel.a < 0.8)
        discard;
    float shadow = blendShadows(u_shadowMap, ShadowMap_low, v_shadowCoord, v_lowShadowCoord, v_eyeDistance);
    vec3 color = texel.rgb;
    // Wet stems near the waterline darken and saturate.
    if (v_height < 1.0)
        color = mix(color, color * color, min(1.0, 1.0 - v_height));
    vec4 result = vec4(shadow * v_light * color + color * 0.5, texel.a);
    if (v_height < 0.0)
        result = mix(result, vec4(u_vWaterColor, texel.a), min(1.0, min(1.0, -v_height * 0.03) + 0.6));
    result.rgb = applyFog(vec4(result.rgb, 1.0), v_fog).rgb;
    // Far plants turn more opaque, so their thin leaves do not fade away.
    result.a *= mix(1.165501, 2.461538, smoothstep(0.946542, 0.990676, gl_FragCoord.z));
    if (texel.a < 0.1)
        discard;
    fragColor = result;
}
)";

// Grass clusters: the chunk's grid (or one turned cluster) set on the
// elevation map, sunk towards the waterline, hidden on roads, fields and
// floors, and faded out with the distance.
constexpr const char* kGrassVertexMain = R"(
in vec3 position;
in vec3 normal;
in vec2 tc;
in vec2 in_vInstanceOffset;
in vec4 in_vFlowerPlace;

uniform mat4 MVP;
uniform mat4 biasMVP;
uniform int u_iInstanced;
uniform float u_flAngleCos;
uniform float u_flAngleSin;
uniform vec2 u_globalOffset;
uniform float u_flGrassHeightDecrease;
uniform float u_alphaOverride;
uniform sampler2D u_textureMap;
uniform sampler2D u_textureMap2;
uniform sampler2D u_elevationMap;

flat out int v_skip;
out vec2 v_tc;
out vec2 v_worldTC;
out float v_light;
out float v_alpha;
out float v_elevation;
out vec4 v_shadowCoord;

void main()
{
    vec3 p = position;
    if (u_iInstanced == 1) {
        p.x += in_vInstanceOffset.x;
        p.z += in_vInstanceOffset.y;
    } else if (u_iInstanced == 2) {
        // A meadow flower: its place in the chunk and its turn per instance.
        float c = in_vFlowerPlace.z;
        float s = in_vFlowerPlace.w;
        p.xz = vec2(c * p.x - s * p.z, s * p.x + c * p.z) + in_vFlowerPlace.xy;
    } else {
        p.xz = vec2(u_flAngleCos * p.x - u_flAngleSin * p.z, u_flAngleSin * p.x + u_flAngleCos * p.z);
    }
    p.x += u_globalOffset.x;
    p.z += u_globalOffset.y;
    vec4 layer0 = texture(u_textureMap, textureMapCoord(p));
    vec4 layer1 = texture(u_textureMap2, textureMapCoord(p));
    bool skip = layer0.r > 0.0 || layer0.g > 0.0 || layer0.b > 0.06993 || layer1.b > 0.06993 || layer1.g > 0.1;
    float e = elevationHeight(u_elevationMap, p);
    p.y += e - u_flGrassHeightDecrease;
    p.y -= (1.0 - smoothstep(0.8, 10.0, e)) * 5.0;
    v_skip = (skip || e < 0.8) ? 1 : 0;
    v_elevation = e;
    gl_Position = MVP * vec4(p, 1.0);
    v_light = max(0.1, dot(normal, SUN_DIRECTION)) * 0.7;
    v_shadowCoord = biasMVP * vec4(p, 1.0);
    v_alpha = (1.0 - smoothstep(0.75, 1.5, length(gl_Position) * 0.001)) * u_alphaOverride;
    v_worldTC = elevationCoord(p);
    v_tc = tc;
}
)";

// The skip flag is flat, so a triangle goes as a whole, while the elevation is interpolated and
// cuts along the waterline. The alpha test uses the texture's own alpha before the distance fade,
// so fading clusters thin out evenly instead of losing pieces. The noise adds up to 0.25 red and
// 0.2 green, capped at 1. In full shadow 0.7 of the colour remains, more than the 0.5 of crops and
// plants.
constexpr const char* kGrassFragmentMain = R"(
flat in int v_skip;
in vec2 v_tc;
in vec2 v_worldTC;
in float v_light;
in float v_alpha;
in float v_elevation;
in vec4 v_shadowCoord;

uniform float u_flFallAmt;
uniform sampler2D u_iTextureGreen;
uniform sampler2D u_iTextureFall;
uniform sampler2DShadow u_shadowMap;
uniform sampler2DArray u_iTextureArray;

out vec4 fragColor;

void main()
{
    if (v_skip == 1 || v_elevation < 0.8)
        discard;
    vec4 color = mix(texture(u_iTextureGreen, v_tc), texture(u_iTextureFall, v_tc), u_flFallAmt);
    if (color.a < 0.2)
        discard;
    // Broad patches of yellower grass.
    float n = texture(u_iTextureArray, vec3(v_worldTC * 2.0, 6.0)).a;
    color.r = min(1.0, color.r + 0.25 * n);
    color.g = min(1.0, color.g + 0.2 * n);
    float shadow = textureProj(u_shadowMap, v_shadowCoord);
    fragColor = vec4(shadow * v_light * color.rgb + color.rgb * 0.7, color.a * v_alpha);
}
)";

// Puts the version line first, as GLSL demands, and the shared functions ahead of the main that
// calls them. The lookups serve the stages that read the ground maps; the shadow part serves the
// plants, which blend two shadow maps. Crops and grass sample one shadow map directly and do
// without it.
std::string withCommon(const char* main, bool lookups, bool shadows)
{
    std::string s = std::string(shader::kVersion) + shader::kConstants + shader::kRotateY + shader::kFog;
    if (lookups) s += shader::kGroundLookups;
    if (shadows) s += shader::kShadows;
    return s + main;
}

// Leaves the new array bound on purpose: the attribute and index buffer calls that follow are
// recorded in it.
GLuint newVertexArray()
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    return vao;
}

// Reserves storage with undefined contents. The buffer stays bound, and the instance attributes
// set up right after the call depend on that.
GLuint emptyInstanceBuffer(size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    return buffer;
}

// The vertex array is released first, so that later index buffer bindings do not land in it.
// Releasing the array buffer afterwards does not disturb the recorded attributes, which keep their
// own reference.
void finishVertexArray()
{
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

// Lays out the grid from its corner at (0, 0): j steps along x and k along z, so entry GRID_SIDE +
// 2 is (GRID_STEP, 2 * GRID_STEP). The reference to a sized array lets the compiler reject one of
// another length.
void grassGridOffsets(vec2 (&offsets)[grass::GRID_SIDE * grass::GRID_SIDE])
{
    for (int j = 0; j < grass::GRID_SIDE; ++j)
        for (int k = 0; k < grass::GRID_SIDE; ++k)
            offsets[j * grass::GRID_SIDE + k] = vec2(j * grass::GRID_STEP, k * grass::GRID_STEP);
}

// For the light, the vertex stage turns the sun back by the plant's angle instead of turning the
// normal forward, which gives the same dot product. The growth scale reaches the position but not
// the normal.
std::string fieldVertexSource() { return withCommon(kFieldVertexMain, false, false); }
std::string fieldFragmentSource() { return withCommon(kFieldFragmentMain, false, false); }
// With the elevation map on, the vertex stage scales the model's height and adds the ground height
// at that vertex, ignoring the instance's own y. With it off, it takes the unscaled height plus
// the instance's y. The skip flag is looked up at the instance's place, so a plant is kept or
// dropped as a whole.
std::string plantsVertexSource() { return withCommon(kPlantsVertexMain, true, false); }
std::string plantsFragmentSource() { return withCommon(kPlantsFragmentMain, false, true); }
// The vertex stage sinks grass by up to 5 near the waterline: nothing at an elevation of 10 or
// more, 2.5 at 5.4 and the full 5 at 0.8, below which it is skipped. The fade runs on the length
// of the clip position, from full at 750 to nothing at 1500.
std::string grassVertexSource() { return withCommon(kGrassVertexMain, true, false); }
std::string grassFragmentSource() { return withCommon(kGrassFragmentMain, false, false); }

void uiMapView::createFieldProgram()
{
    logProgramBuilder("createFieldProgram");
    m_iFieldProgram = buildProgram("field", fieldVertexSource(), fieldFragmentSource());
    // Sampler units are stored in the program, so setting them once here is enough as long as the
    // draw binds its textures to the same fieldUnit numbers.
    setSamplerUnit(m_iFieldProgram, "u_iTextureGreen", fieldUnit::GREEN);
    setSamplerUnit(m_iFieldProgram, "u_iTextureRipe", fieldUnit::RIPE);
    setSamplerUnit(m_iFieldProgram, "ShadowMap", fieldUnit::SHADOW);
    setSamplerUnit(m_iFieldProgram, "u_iTextureBlossom", fieldUnit::BLOSSOM);
    // Locations belong to this linked program; building it again means looking them up again.
    fieldLocations& l = m_fieldLocations;
    l.m_iScale = findUniform(m_iFieldProgram, "u_vScale");
    l.m_iRipeness = findUniform(m_iFieldProgram, "u_flRipeness");
    l.m_iBlossom = findUniform(m_iFieldProgram, "u_flBlossom");
    l.m_iMVP = findUniform(m_iFieldProgram, "MVP");
    l.m_iBiasMVP = findUniform(m_iFieldProgram, "biasMVP");
    l.m_iPass = findUniform(m_iFieldProgram, "pass");

    // From here to finishVertexArray the order counts: the array is bound first, then the model
    // and index buffers go in, and the instance buffer is bound last, just before its attributes.
    m_iFieldVAO = newVertexArray();
    attachModelVertices(m_iFieldProgram, m_modelBuffers.m_static.m_iVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_modelBuffers.m_static.m_iIndices);
    // The size is fixed at FIELD_INSTANCE_CAPACITY records, so an upload must stay within that
    // many plants.
    m_iFieldInstanceVBO = emptyInstanceBuffer(static_cast<size_t>(FIELD_INSTANCE_CAPACITY) * sizeof(fieldInstance));
    constexpr int stride = sizeof(fieldInstance);
    instanceFloats(m_iFieldProgram, "instanceOffset", 3, stride, offsetof(fieldInstance, m_vPos));
    instanceFloats(m_iFieldProgram, "instanceAngle", 1, stride, offsetof(fieldInstance, m_flAngle));
    finishVertexArray();
}

void uiMapView::createPlantsProgram()
{
    logProgramBuilder("createPlantsProgram");
    m_iPlantsProgram = buildProgram("plants", plantsVertexSource(), plantsFragmentSource());
    setSamplerUnit(m_iPlantsProgram, "u_elevationMap", plantsUnit::ELEVATION);
    // glUniform1i writes to the program in use, so the plants program must be current here. The
    // value stays with the program: a draw that sets 0 for plants with their own height has to set
    // it back to 1 for those that hug the ground.
    glUniform1i(findUniform(m_iPlantsProgram, "u_iUseElevationMap"), 1);

    m_iPlantsVAO = newVertexArray();
    attachModelVertices(m_iPlantsProgram, m_modelBuffers.m_static.m_iVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_modelBuffers.m_static.m_iIndices);
    // Room for INSTANCE_CAPACITY plants; the records are written later, in the layout of
    // plantInstance described just below.
    m_iPlantInstanceVBO = emptyInstanceBuffer(static_cast<size_t>(plants::INSTANCE_CAPACITY) * sizeof(plantInstance));
    constexpr int stride = sizeof(plantInstance);
    instanceFloats(m_iPlantsProgram, "instanceOffset", 3, stride, offsetof(plantInstance, m_vPos));
    instanceFloats(m_iPlantsProgram, "scale", 1, stride, offsetof(plantInstance, m_flScale));
    instanceFloats(m_iPlantsProgram, "angle", 1, stride, offsetof(plantInstance, m_flAngle));
    // The atlas cell is an integer input in the shader, so it goes through instanceInt and not the
    // float path.
    instanceInt(m_iPlantsProgram, "tex_id", stride, offsetof(plantInstance, m_iAtlasCell));
    finishVertexArray();
    // Runs once the vertex array is finished and released, so buffer bindings made in there cannot
    // alter it.
    createPlants();
}

void uiMapView::createGrassProgram()
{
    logProgramBuilder("createGrassProgram");
    m_iGrassProgram = buildProgram("grass", grassVertexSource(), grassFragmentSource());
    setSamplerUnit(m_iGrassProgram, "u_iTextureGreen", grassUnit::GREEN);
    setSamplerUnit(m_iGrassProgram, "u_iTextureFall", grassUnit::FALL);
    setSamplerUnit(m_iGrassProgram, "u_shadowMap", grassUnit::SHADOW);
    setSamplerUnit(m_iGrassProgram, "u_textureMap", grassUnit::TEXTURE_MAP);
    setSamplerUnit(m_iGrassProgram, "u_textureMap2", grassUnit::TEXTURE_MAP2);
    setSamplerUnit(m_iGrassProgram, "u_elevationMap", grassUnit::ELEVATION);
    setSamplerUnit(m_iGrassProgram, "u_iTextureArray", grassUnit::TERRAIN_ARRAY);

    // The grass program has two instance inputs, and this array feeds in_vInstanceOffset while the
    // flower array feeds in_vFlowerPlace. The shader reads the first when u_iInstanced is 1, the
    // second when it is 2 and neither otherwise, so the mode a draw sets must match the array it
    // binds.
    m_iGrassVAO = newVertexArray();
    attachModelVertices(m_iGrassProgram, m_modelBuffers.m_static.m_iVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_modelBuffers.m_static.m_iIndices);
    vec2 offsets[grass::GRID_SIDE * grass::GRID_SIDE];
    grassGridOffsets(offsets);
    GLuint grid = 0;
    glGenBuffers(1, &grid);
    m_iGrassGridVBO = grid;
    glBindBuffer(GL_ARRAY_BUFFER, grid);
    // glBufferData copies the offsets, so the local array may go out of scope. They are relative
    // to u_globalOffset, which lets one grid serve different places.
    glBufferData(GL_ARRAY_BUFFER, sizeof(offsets), offsets, GL_STATIC_DRAW);
    instanceFloats(m_iGrassProgram, "in_vInstanceOffset", 2, sizeof(vec2), 0);

    // The flowers' places are filled on their first draw.
    m_iFlowerVAO = newVertexArray();
    // The model vertices and indices are attached again because a new vertex array starts out
    // empty and takes nothing over from the grass one.
    attachModelVertices(m_iGrassProgram, m_modelBuffers.m_static.m_iVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_modelBuffers.m_static.m_iIndices);
    // Four floats per flower: its x and z place, then the cosine and sine of its turn. A quarter
    // turn stores 0 and 1 and carries a model point at (1, 0) to (0, 1) before the place is added.
    m_iFlowerPlaceVBO = emptyInstanceBuffer(sizeof(float) * 4 * groundCoverFlowerInstances());
    instanceFloats(m_iGrassProgram, "in_vFlowerPlace", 4, 4 * sizeof(float), 0);
    finishVertexArray();
}

/*
 * Builds the ground's shaders and meshes. One vertex and one fragment source are compiled into
 * many cases, with defines cutting out the layers a case does not draw. createTerrainProgram must
 * run first: it stores the shadow setting, builds the general program, resets the table of cases
 * and fills two vertex arrays, one for grid patches and one for pit patches. terrainProgramFor
 * then builds a case at its first use and keeps it. The meshes are flat; the vertex stage lifts
 * them to the height in the elevation texture.
 */
#include "render/programs/terrain_program.h"

#include <string>
#include <utility>

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "render/render_targets.h"
#include "render/terrain/terrain_mesh.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

// The inputs keep their places in every case, as one vertex array serves
// them all; a case without pits lacks the last three.
const char* const kVertexSource = R"(
layout(location = 0) in vec2 in_vPos;
layout(location = 1) in vec2 in_vInstancePos;
layout(location = 2) in float in_flInstanceAngle;
layout(location = 3) in vec2 in_vInstanceTexOffset;
layout(location = 4) in float in_flInstanceAmt;
uniform mat4 u_mMVP;
uniform mat4 u_mBiasMVP;
uniform mat4 u_mBiasMVPLow;
uniform vec3 u_vEyePos;
uniform float u_flInstanceScale;
uniform float u_flElevMapScale;
uniform int u_iUseShadow;
uniform int u_iDrawPatches;
uniform sampler2D u_iElevationMap;
uniform sampler2D u_iPitHeightMap;
out vec3 v_vWorldPos;
out vec2 v_vElevCoord;
#if CASE_PAINTED
out vec2 v_vPaintCoord;
#endif
#if CASE_PIT_PATCHES
out float v_flLight;
out float v_flSideWeight;
out float v_flClayWeight;
out vec2 v_vSideCoord;
#endif
#if CASE_SHADOWS
out vec4 v_vShadowCoord;
out vec4 v_vShadowCoordLow;
out float v_flEyeDistance;
#endif
#if CASE_BORDER
out float v_flBorderDist2;
#endif
out float v_flFog;

vec2 rotate2(vec2 v, float a)
{
    return vec2(cos(a) * v.x - sin(a) * v.y, sin(a) * v.x + cos(a) * v.y);
}

void main()
{
    vec3 p = vec3(in_vPos.x, 0.0, in_vPos.y) * u_flInstanceScale;
    p.xz += in_vInstancePos;
    vec2 t = scaledElevationCoord(p, u_flElevMapScale);
#if CASE_PAINTED
    v_vPaintCoord = textureMapCoord(p);
#endif
    vec4 e = textureLod(u_iElevationMap, t, 0.0);
    p.y = e.r * 350.0 - 50.0;
#if CASE_PIT_PATCHES
    v_flSideWeight = 0.0;
    v_flClayWeight = 0.0;
    v_vSideCoord = vec2(0.0);
    if (u_iDrawPatches == 1) {
        float a = in_flInstanceAngle;
        vec4 h = textureLod(u_iPitHeightMap, rotate2(in_vInstanceTexOffset - in_vPos, a) * 0.006 + 0.5, 0.0);
        vec3 v = rotateY(normalize(vec3(h.r, h.b, h.g) * 2.0 - 1.0 + vec3(0.0, 1.0, 0.0)), a);
        vec3 n = vec3(-v.z, v.y, v.x);
        float light = dot(normalize(SUN_DIRECTION), n);
        float amount = h.a * in_flInstanceAmt;
        v_flLight = mix(e.a, light, amount);
        p.y -= 10.0 * amount;
        v_flSideWeight = smoothstep(0.0, 0.1, amount);
        v_flClayWeight = smoothstep(0.5, 1.0, amount);
        v_vSideCoord = vec2(n.x, -0.5 * amount);
    } else {
        // Pit-hole vertices sink under the pit patches drawn over them.
        p.y -= 20.0 * e.b;
        v_flLight = 1.0;
    }
#else
    p.y -= 20.0 * e.b;
#endif
    gl_Position = u_mMVP * vec4(p, 1.0);
    v_vWorldPos = p;
    v_vElevCoord = t;
#if CASE_SHADOWS
    v_vShadowCoord = vec4(0.0);
    v_vShadowCoordLow = vec4(0.0);
    if (u_iUseShadow == 1) {
        v_vShadowCoord = u_mBiasMVP * vec4(p, 1.0);
        v_vShadowCoordLow = u_mBiasMVPLow * vec4(p, 1.0);
    }
    v_flEyeDistance = distance(p, u_vEyePos);
#endif
#if CASE_BORDER
    float dx = max(abs(p.x) - 5000.0, 0.0);
    float dz = max(abs(p.z) - 5000.0, 0.0);
    v_flBorderDist2 = dx * dx + dz * dz;
#endif
    v_flFog = vertexFog(gl_Position);
}
)";

// Colours are laid one over another, so the order decides what covers what: grass, leaves, water
// bed, furrows, snow, roads, pit sides and clay, then light, border, water, fog and the footprint,
// which fog therefore does not dim. Passes 0 and 5 write white, and 2 writes the position. Grass
// alpha wears the edges of painted marks: furrow paint of 0.1 covers fully where g is 0 but only
// about 0.28 where g is 1. Ground below -6 returns early with the fogged water colour, which the
// late water mix also reaches at -6, so no seam shows.
const char* const kFragmentSource = R"(
uniform sampler2DArray u_iTextureArray;
uniform sampler2DShadow u_iShadowMap;
uniform sampler2DShadow u_iShadowMapLow;
uniform sampler2D u_iTextureMap0;
uniform sampler2D u_iTextureMap1;
uniform sampler2D u_iElevationMap;
uniform int u_iUseShadow;
uniform int u_iDrawPatches;
uniform int u_iPass;
uniform vec3 u_vWaterColor;
uniform int u_iSnowMelt;
uniform float u_flSnowAmount;
uniform float u_flFlowersAmount;
uniform float u_flFallAmount;
in vec3 v_vWorldPos;
in vec2 v_vElevCoord;
#if CASE_PAINTED
in vec2 v_vPaintCoord;
#endif
#if CASE_PIT_PATCHES
in float v_flLight;
in float v_flSideWeight;
in float v_flClayWeight;
in vec2 v_vSideCoord;
#endif
#if CASE_SHADOWS
in vec4 v_vShadowCoord;
in vec4 v_vShadowCoordLow;
in float v_flEyeDistance;
#endif
#if CASE_BORDER
in float v_flBorderDist2;
#endif
in float v_flFog;
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;

const float LAYER_PLOUGHED = 0.0;
const float LAYER_GRASS = 1.0;
const float LAYER_GRASS2 = 2.0;
const float LAYER_AUTUMN_GRASS = 3.0;
const float LAYER_ROAD = 4.0;
const float LAYER_SNOW = 5.0;
const float LAYER_SNOWY_ROAD = 6.0;
const float LAYER_UNDER_WATER = 9.0;
const float LAYER_LEAVES = 11.0;
const float LAYER_PIT_SIDE = 12.0;
const float LAYER_CLAY = 13.0;
const float LAYER_FLOWERS = 14.0;

vec4 layer(vec2 coord, float index)
{
    return texture(u_iTextureArray, vec3(coord, index));
}

#if CASE_SHADOWS
// Each map's compared depth is raised by one of its texels, against acne.
float groundShadow()
{
    vec4 nearCoord = v_vShadowCoord;
    nearCoord.z += nearCoord.w / float(textureSize(u_iShadowMap, 0).y);
    float nearShadow = textureProj(u_iShadowMap, nearCoord);
    float farShadow = 1.0;
    if (v_vShadowCoordLow.z / v_vShadowCoordLow.w <= 1.0) {
        vec4 farCoord = v_vShadowCoordLow;
        farCoord.z += farCoord.w / float(textureSize(u_iShadowMapLow, 0).y);
        farShadow = textureProj(u_iShadowMapLow, farCoord);
    }
    return mix(nearShadow, farShadow, smoothstep(1500.0, 1700.0, v_flEyeDistance));
}
#endif

void main()
{
    outColor1 = vec4(0.0);
#if CASE_DEPTH_ONLY
    outColor0 = vec4(1.0);
}
#else
    if (u_iPass == 0 || u_iPass == 5) {
        outColor0 = vec4(1.0);
        return;
    }
    if (u_iPass == 2) {
        outColor0 = vec4(v_vWorldPos.x, 0.0, v_vWorldPos.z, 1.0);
        return;
    }
    float height = v_vWorldPos.y;
    if (u_iPass == 3 && height < 0.0)
        discard;
    if (height < -6.0) {
        outColor0 = applyFog(vec4(u_vWaterColor, 1.0), v_flFog);
        return;
    }

    // A case leaves out what weighs nothing where it draws: the layers of
    // the marks where the texture map has none, the snow's without snow, the
    // season's grasses out of their season, the water's on high ground.
    vec2 t = v_vElevCoord;
    vec2 tc = t * 200.0;
    vec4 grass = layer(tc, LAYER_GRASS);
    float g = grass.a;
    vec4 snowyRoad = layer(tc, LAYER_SNOWY_ROAD);
    float fineNoise = snowyRoad.a;
    float smoothNoise = min(1.0, layer(t * 20.0, LAYER_SNOWY_ROAD).a + 0.1 * fineNoise);
    float smootherNoise = layer(t * 2.0, LAYER_SNOWY_ROAD).a;
    vec4 e = texture(u_iElevationMap, t);
#if CASE_FURROWS || CASE_ROADS
    vec4 paint0 = texture(u_iTextureMap0, v_vPaintCoord);
#endif
#if CASE_LEAVES || CASE_ROADS
    vec4 paint1 = texture(u_iTextureMap1, v_vPaintCoord);
#else
    const vec4 paint1 = vec4(0.0);
#endif
#if CASE_FURROWS
    vec4 ploughed = layer(tc, LAYER_PLOUGHED);
#endif
#if CASE_ROADS
    vec4 road = layer(tc, LAYER_ROAD);
#endif
#if CASE_LEAVES
    vec4 leaves = layer(t * 500.0, LAYER_LEAVES);
#endif
#if CASE_SNOW
    vec4 snow = layer(tc, LAYER_SNOW);
    float snowNoise = snow.a;
#endif

    vec4 c = vec4(1.0);
#if CASE_GREEN
    if (u_flFallAmount < 1.0)
        c = mix(grass, layer(tc, LAYER_GRASS2), smoothstep(0.14, 0.15, smoothNoise));
#endif
#if CASE_AUTUMN
    if (u_flFallAmount > 0.0 && u_flSnowAmount < 1.0)
        c = mix(c, layer(tc, LAYER_AUTUMN_GRASS), u_flFallAmount);
#endif
    c.r = min(1.0, c.r + 0.2 * smootherNoise);
    c.g = min(1.0, c.g + 0.15 * smootherNoise);
#if CASE_FLOWERS
    vec4 flowers = layer(tc, LAYER_FLOWERS);
    if (smoothNoise < 0.11)
        c = mix(c, flowers, max(0.0, 1.0 - 5.0 * paint1.r) * flowers.a * u_flFlowersAmount * 0.7);
#endif
#if CASE_LEAVES
    c = mix(c, vec4(leaves.rgb, 1.0), min(0.5, leaves.a * smoothstep(0.145, 0.65, paint1.r)));
#endif
#if CASE_UNDER_WATER
    if (u_flSnowAmount < 1.0)
        c = mix(layer(t * 500.0, LAYER_UNDER_WATER), c, smoothstep(4.0, 7.0, height + 2.0 * g));
#endif
#if CASE_FURROWS
    c = mix(c, ploughed, smoothstep(0.01, 0.1, paint0.r - 0.058689 * g));
#endif

    float s = u_flSnowAmount;
#if CASE_SNOW
    if (s > 0.0) {
        float waterLine = -6.0 * smoothstep(0.6, 1.0, s);
        float shore = smoothstep(waterLine - 2.0, waterLine + 4.0, height);
        float wet = 0.0;
        if (u_iSnowMelt != 0) {
            float m = (e.g + smoothNoise) * s * shore;
            s = smoothstep(0.05, 0.052, m);
            wet = smoothstep(0.04, 0.047, m);
        } else {
            s = smoothstep(0.5, 1.0, s + snowNoise) * shore;
        }
        c.rgb = mix(c.rgb, c.rgb - 0.1, wet);
        c = mix(c, vec4(snow.rgb, 1.0), s);
#if CASE_ROADS
        road.rgb = mix(road.rgb, road.rgb - 0.1, wet);
#endif
    }
#endif
#if CASE_ROADS
    vec4 roadColor = mix(road, vec4(snowyRoad.rgb, 1.0), s);
    c = mix(c, roadColor, smoothstep(0.01, 0.1, paint0.b - 0.058689 * g));
    // Paved links mark layer 1 blue: full road, no worn edges.
    c = mix(c, roadColor, smoothstep(0.01, 0.1, paint1.b));
    c = mix(c, vec4(0.8 * road.rgb, 1.0), paint0.g * smoothstep(0.7, 1.0, paint0.g + g));
#endif

#if CASE_PIT_PATCHES
    if (u_iDrawPatches == 1) {
        c = mix(c, layer(v_vSideCoord, LAYER_PIT_SIDE), v_flSideWeight);
        c = mix(c, layer(tc, LAYER_CLAY), v_flClayWeight);
#if CASE_SNOW
        s = smoothstep(1.0, 1.5, u_flSnowAmount + snowNoise);
        c = mix(c, vec4(snow.rgb, 1.0), s);
#else
        s = 0.0;
#endif
    }
#endif
    if (u_flSnowAmount < 1.0) {
        float wetShore = (1.0 - smoothstep(0.0, 4.0, height)) * (1.0 - s);
        c = mix(c, vec4(c.rgb * c.rgb, 1.0), wetShore);
    }
#if CASE_SHADOWS
    float shadow = u_iUseShadow == 1 ? groundShadow() : 1.0;
#else
    float shadow = 1.0;
#endif
#if CASE_PIT_PATCHES
    float light = v_flLight < 0.9999 ? v_flLight : e.a;
#else
    float light = e.a;
#endif
    c.rgb *= snowTintedLight(light, shadow, u_flSnowAmount);

#if CASE_BORDER
    float band = smoothstep(0.0, 25.0, v_flBorderDist2) - smoothstep(80.0, 105.0, v_flBorderDist2);
    c = mix(c, vec4(0.8, 0.1, 0.1, 1.0), 0.5 * band);
#endif
    c = mix(c, vec4(u_vWaterColor, 1.0), 1.0 - smoothstep(-6.0, 1.810412, height));
    c = applyFog(c, v_flFog);
#if CASE_FOOTPRINT
    if (height > 0.0)
        c = drawFootprint(c, v_vWorldPos.xz);
#endif
    outColor0 = c;
}
#endif
)";

// Every name is defined, as 1 or 0, because the shaders test them with #if and GLSL does not take
// an undefined name there as 0. Both stages must get the same bits and shadow flag, or the outputs
// of one would not match the inputs of the other.
std::string caseDefines(unsigned bits, bool shadows)
{
    std::string defines;
    const auto define = [&](const char* name, bool on) {
        defines += std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    define("CASE_PAINTED", bits & terrainCase::PAINTED);
    define("CASE_FURROWS", bits & terrainCase::FURROWS);
    define("CASE_ROADS", bits & terrainCase::ROADS);
    define("CASE_LEAVES", bits & terrainCase::LEAVES);
    define("CASE_UNDER_WATER", bits & terrainCase::UNDER_WATER);
    define("CASE_SNOW", bits & terrainCase::SNOW);
    define("CASE_GREEN", bits & terrainCase::GREEN);
    define("CASE_AUTUMN", bits & terrainCase::AUTUMN);
    define("CASE_FLOWERS", bits & terrainCase::FLOWERS);
    define("CASE_PIT_PATCHES", bits & terrainCase::PIT_PATCHES);
    define("CASE_DEPTH_ONLY", bits & terrainCase::DEPTH_ONLY);
    define("CASE_FOOTPRINT", bits & terrainCase::FOOTPRINT);
    define("CASE_BORDER", bits & terrainCase::BORDER);
    define("CASE_SHADOWS", shadows);
    return defines;
}

// A case program lacks the uniforms of the layers it leaves out: looked up
// quietly, they stay -1.
void findTerrainUniforms(uint32_t program, terrainLocations& l, bool quiet)
{
    // The local name hides the global lookup, which the :: prefix still reaches. Setting a uniform
    // at location -1 does nothing in GL, so a draw can set values that its case lacks.
    const auto findUniform = [quiet](uint32_t p, const char* name) {
        return quiet ? glGetUniformLocation(p, name) : ::findUniform(p, name);
    };
    l.m_iMVP = findUniform(program, "u_mMVP");
    l.m_iBiasMVP = findUniform(program, "u_mBiasMVP");
    l.m_iBiasMVPLow = findUniform(program, "u_mBiasMVPLow");
    l.m_iEyePos = findUniform(program, "u_vEyePos");
    l.m_iInstanceScale = findUniform(program, "u_flInstanceScale");
    l.m_iElevMapScale = findUniform(program, "u_flElevMapScale");
    l.m_iUseShadow = findUniform(program, "u_iUseShadow");
    l.m_iDrawPatches = findUniform(program, "u_iDrawPatches");
    l.m_iPass = findUniform(program, "u_iPass");
    l.m_iWaterColor = findUniform(program, "u_vWaterColor");
    l.m_iSnowMelt = findUniform(program, "u_iSnowMelt");
    l.m_iSnowAmount = findUniform(program, "u_flSnowAmount");
    l.m_iFlowersAmount = findUniform(program, "u_flFlowersAmount");
    l.m_iFallAmount = findUniform(program, "u_flFallAmount");
    l.m_iShowBuildingBox = findUniform(program, "u_iShowBuildingBox");
    l.m_iBuildingCenter = findUniform(program, "u_vBuildingCenter");
    l.m_iBuildingSize = findUniform(program, "u_vBuildingSize");
    l.m_iBuildingOffset = findUniform(program, "u_vBuildingOffset");
    l.m_iBuildingAngleSin = findUniform(program, "u_flBuildingAngleSin");
    l.m_iBuildingAngleCos = findUniform(program, "u_flBuildingAngleCos");
    // The name of an array gives the location of its first element; an upload with count 4 from
    // there fills all four corners.
    l.m_iBuildingPoints = findUniform(program, "u_aBuildingPoints");
}

// glUniform1i writes to the current program, so the given program must be in use before this runs.
// Array, shadow and plain samplers are different types, and samplers of different types may not
// point at one unit when a draw is made.
void setTerrainSamplers(uint32_t program, bool quiet)
{
    const auto setSamplerUnit = [quiet](uint32_t p, const char* name, int unit) {
        glUniform1i(quiet ? glGetUniformLocation(p, name) : findUniform(p, name), unit);
    };
    setSamplerUnit(program, "u_iTextureArray", TERRAIN_UNIT_LAYERS);
    setSamplerUnit(program, "u_iShadowMap", TERRAIN_UNIT_SHADOW);
    setSamplerUnit(program, "u_iShadowMapLow", TERRAIN_UNIT_SHADOW_LOW);
    setSamplerUnit(program, "u_iTextureMap0", TERRAIN_UNIT_TEXTURE_MAP0);
    setSamplerUnit(program, "u_iTextureMap1", TERRAIN_UNIT_TEXTURE_MAP1);
    setSamplerUnit(program, "u_iElevationMap", TERRAIN_UNIT_ELEVATION);
    setSamplerUnit(program, "u_iPitHeightMap", TERRAIN_UNIT_PIT_HEIGHT);
}

// The program is made current before the uniform and the samplers are written, as those writes go
// to the program in use, and it stays current on return. In the general program the shadow uniform
// switches lookups that are compiled in; in a case program it agrees with the CASE_SHADOWS define.
void setUpCaseProgram(uint32_t program, terrainLocations& locations, bool shadows, bool general)
{
    findTerrainUniforms(program, locations, !general);
    glUseProgram(program);
    glUniform1i(locations.m_iUseShadow, shadows ? 1 : 0);
    setTerrainSamplers(program, !general);
}

const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// A float attribute found by name; a missing one is skipped (and logged by the lookup).
void floatAttribute(uint32_t program, const char* name, int components, int stride, size_t offset, int divisor)
{
    // The layout goes into the bound vertex array and refers to the buffer bound to
    // GL_ARRAY_BUFFER, so both must be bound beforehand. Divisor 0 steps per vertex and 1 per
    // instance.
    const int location = findAttrib(program, name);
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride, byteOffset(offset));
    glVertexAttribDivisor(static_cast<GLuint>(location), static_cast<GLuint>(divisor));
}

// The new buffer stays bound, and the callers count on it: floatAttribute and the upload of the
// background corners act on that binding. An index buffer is also recorded in the vertex array
// bound at that moment. Vectors of blank elements serve to reserve room.
template <typename T>
uint32_t makeBuffer(GLenum target, const std::vector<T>& data)
{
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    return id;
}

} // namespace

// The version line has to come first, and the defines before the code that tests them. The
// constants precede the fog, which uses FOG_COLOR, and the main source comes last because it calls
// the shared pieces.
std::string terrainVertexSource(unsigned caseBits, bool shadows)
{
    return std::string(shader::kVersion) + caseDefines(caseBits, shadows) + shader::kConstants + shader::kRotateY +
           shader::kFog + shader::kGroundLookups + kVertexSource;
}

std::string terrainFragmentSource(unsigned caseBits, bool shadows)
{
    return std::string(shader::kVersion) + caseDefines(caseBits, shadows) + shader::kConstants + shader::kFog +
           shader::kSnowLight + shader::kFootprint + kFragmentSource;
}

// Twelve of the sixteen squares of a 4 by 4 grid with steps of 10,000. The four left out, with
// corners at -10,000 and 0 on both axes, leave a hole from -10,000 to 10,000, about the area the
// elevation texture covers once at scale 1.
const vec2 kBackgroundPatchCorners[BACKGROUND_PATCHES] = {
    {-20000, -20000}, {-20000, -10000}, {-20000, 0},     {-20000, 10000}, {-10000, -20000}, {-10000, 10000},
    {0, -20000},      {0, 10000},       {10000, -20000}, {10000, -10000}, {10000, 0},       {10000, 10000},
};

std::vector<vec2> makePatchPoints()
{
    std::vector<vec2> points;
    points.reserve(PATCH_POINTS);
    // Point (i, j) gets index i * PATCH_SIDE + j, and the index builders below repeat that
    // formula, so the loops cannot be swapped alone. i runs along x, and j along the axis the
    // shader uses as z.
    for (int i = 0; i < PATCH_SIDE; ++i)
        for (int j = 0; j < PATCH_SIDE; ++j)
            points.emplace_back(static_cast<float>(i) * terrain::CELL_SIZE, static_cast<float>(j) * terrain::CELL_SIZE);
    return points;
}

// The list holds two ways to draw the same points: a grid strip, then a fan over the whole patch
// with detail only at its rim. With n cells along a side the fan has 4n + 3 indexes: the middle,
// 4n rim points, the repeated corner and the closing point, so 35 for 8 cells. Sixteen-bit indexes
// allow at most 256 points along a side.
std::vector<uint16_t> makePatchIndexes()
{
    std::vector<uint16_t> indexes;
    appendGridStrip(indexes, 0, 0, PATCH_SIDE, terrain::CELLS_PER_CHUNK);
    // The fan walks the border ring once around from point 0 and closes on
    // it; the far corner comes twice, a degenerate triangle the fan's fixed
    // length keeps.
    const int last = PATCH_SIDE - 1;
    const auto at = [](int i, int j) { return static_cast<uint16_t>(i * PATCH_SIDE + j); };
    indexes.push_back(at(last / 2, last / 2));
    for (int j = 0; j < last; ++j) indexes.push_back(at(0, j));
    for (int i = 0; i <= last; ++i) indexes.push_back(at(i, last));
    for (int j = last; j >= 1; --j) indexes.push_back(at(last, j));
    for (int i = last; i >= 1; --i) indexes.push_back(at(i, 0));
    indexes.push_back(at(0, 0));
    return indexes;
}

// Makes a version of the patch with less detail from blocks of step by step cells. Inner blocks
// are two triangles; blocks on the rim are fans that use every grid point along the patch's
// border, so they can meet a finely drawn neighbour without cracks. For 8 cells and step 4, all
// four blocks touch the rim and each has a ring of 10 points, giving 40 triangles where full
// detail has 128. A step below 1, or one that does not divide the side, gives an empty list.
std::vector<uint16_t> makeCoarsePatchIndexes(int step)
{
    std::vector<uint16_t> indexes;
    const int last = PATCH_SIDE - 1;
    if (step < 1 || last % step != 0) return indexes;
    const auto at = [](int i, int j) { return static_cast<uint16_t>(i * PATCH_SIDE + j); };
    // The strip's first triangle turns clockwise seen from above in (i, j).
    const auto triangle = [&](int ai, int aj, int bi, int bj, int ci, int cj) {
        // Twice the signed area: its sign tells which way the triangle turns, and 0 means the
        // corners lie on one line. (0,0), (1,0), (1,1) gives 1, so the last two are swapped to
        // keep all triangles turning one way, as face culling needs. Zero arises at step 1, where
        // a block's middle falls on its own first corner.
        const int turn = (bi - ai) * (cj - aj) - (bj - aj) * (ci - ai);
        if (turn == 0) return;
        if (turn > 0) std::swap(bi, ci), std::swap(bj, cj);
        indexes.insert(indexes.end(), {at(ai, aj), at(bi, bj), at(ci, cj)});
    };
    for (int i0 = 0; i0 < last; i0 += step)
        for (int j0 = 0; j0 < last; j0 += step) {
            const int i1 = i0 + step, j1 = j0 + step;
            if (i0 > 0 && j0 > 0 && i1 < last && j1 < last) {
                triangle(i0, j0, i1, j0, i1, j1);
                triangle(i0, j0, i1, j1, i0, j1);
                continue;
            }
            // Once around the block's edge: every point on the patch's
            // border, only the corners elsewhere.
            std::vector<std::pair<int, int>> ring;
            const auto edge = [&](int fi, int fj, int di, int dj, bool onBorder) {
                // k stops before the far corner, since the next edge starts with it, so each point
                // enters the ring once. For step 4, an edge on the border gives 4 points and one
                // inside gives 1.
                for (int k = 0; k < step; ++k)
                    if (k == 0 || onBorder) ring.emplace_back(fi + di * k, fj + dj * k);
            };
            edge(i0, j0, 1, 0, j0 == 0);
            edge(i1, j0, 0, 1, i1 == last);
            edge(i1, j1, -1, 0, j1 == last);
            edge(i0, j1, 0, -1, i0 == 0);
            const int ci = i0 + step / 2, cj = j0 + step / 2;
            for (size_t k = 0; k < ring.size(); ++k) {
                const auto& a = ring[k];
                const auto& b = ring[(k + 1) % ring.size()];
                triangle(ci, cj, a.first, a.second, b.first, b.second);
            }
        }
    return indexes;
}

// A flat square one cell wide, cut into smaller squares so that the vertex stage has points to
// bend into the pit's shape. Corners are not shared: each small square adds six vertices, so 4
// squares a side would make 96.
std::vector<terrainVertex> makePitPatchMesh()
{
    constexpr float step = terrain::CELL_SIZE / PIT_PATCH_SQUARES;
    std::vector<terrainVertex> mesh;
    mesh.reserve(PIT_PATCH_VERTICES);
    const auto point = [&](float x, float y) {
        terrainVertex v;
        v.m_vPosition = vec3(x, y, 0.0f);
        mesh.push_back(v);
    };
    for (int i = 0; i < PIT_PATCH_SQUARES; ++i) {
        for (int j = 0; j < PIT_PATCH_SQUARES; ++j) {
            const float a = static_cast<float>(i) * step, b = a + step;
            const float c = static_cast<float>(j) * step, d = c + step;
            // Both triangles turn clockwise in (x, y), like those of the coarse patch in (i, j),
            // so one culling state suits both meshes.
            point(a, c), point(b, d), point(b, c);
            point(b, d), point(a, c), point(a, d);
        }
    }
    return mesh;
}

// Before createTerrainProgram has run this returns a blank record. The first call for a case
// leaves its new program current, while later calls change no GL state, so the caller has to
// select the program itself each time. The reference points into the table and is good until
// createTerrainProgram fills that anew.
const terrainCaseProgram& uiMapView::terrainProgramFor(unsigned caseBits)
{
    static const terrainCaseProgram none;
    if (m_iTerrainProgram == 0 || m_aTerrainCasePrograms.size() != terrainCase::COUNT) return none;
    terrainCaseProgram& p = m_aTerrainCasePrograms[caseBits % terrainCase::COUNT];
    if (p.m_iProgram != 0) return p;
    // Built when first met: a level meets a handful of the cases.
    p.m_iProgram = buildProgram("terrain case", terrainVertexSource(caseBits, m_bTerrainShadows),
                                terrainFragmentSource(caseBits, m_bTerrainShadows));
    setUpCaseProgram(p.m_iProgram, p.m_locations, m_bTerrainShadows, false);
    return p;
}

void uiMapView::createTerrainProgram()
{
    logProgramBuilder("createTerrainProgram");
    m_bTerrainShadows = shadowQualityInRange(gSettings.iShadowQuality) != 0;
    // The general program keeps the shadow lookups whatever the setting, as
    // its uniform says whether they count.
    m_iTerrainProgram = buildProgram("terrain", terrainVertexSource(terrainCase::GENERAL, true),
                                     terrainFragmentSource(terrainCase::GENERAL, true));
    setUpCaseProgram(m_iTerrainProgram, m_terrainLocations, m_bTerrainShadows, true);
    // Blank entries make each case build afresh when next asked for. The general program takes its
    // own slot, so asking for that case builds no second copy.
    m_aTerrainCasePrograms.assign(terrainCase::COUNT, terrainCaseProgram());
    m_aTerrainCasePrograms[terrainCase::GENERAL] = terrainCaseProgram{m_iTerrainProgram, m_terrainLocations};

    glGenVertexArrays(1, &m_iTerrainPatchVAO);
    glBindVertexArray(m_iTerrainPatchVAO);
    m_iTerrainPatchVBO = makeBuffer(GL_ARRAY_BUFFER, makePatchPoints());
    floatAttribute(m_iTerrainProgram, "in_vPos", 2, sizeof(vec2), 0, 0);
    std::vector<uint16_t> indexes = makePatchIndexes();
    m_iTerrainPatchStripCount = gridStripLength(terrain::CELLS_PER_CHUNK);
    // Taken before the coarse list is added, so this counts the fan alone. The buffer then holds
    // strip, fan and coarse triangles in a row: the fan starts at index m_iTerrainPatchStripCount,
    // and the coarse list after both counts.
    m_iTerrainPatchFanCount = static_cast<int>(indexes.size()) - m_iTerrainPatchStripCount;
    const std::vector<uint16_t> coarse = makeCoarsePatchIndexes(COARSE_PATCH_STEP);
    indexes.insert(indexes.end(), coarse.begin(), coarse.end());
    m_iTerrainPatchCoarseCount = static_cast<int>(coarse.size());
    m_iTerrainPatchIBO = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, indexes);
    m_iTerrainPatchInstanceVBO = makeBuffer(GL_ARRAY_BUFFER, std::vector<vec2>(PATCH_INSTANCE_CAPACITY));
    // The background corners take the first twelve instance slots of the buffer just made and
    // still bound. An upload of other patches has to start behind them to keep them.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(kBackgroundPatchCorners), kBackgroundPatchCorners);
    // The shader reads the angle, texture offset and amount only when u_iDrawPatches is 1, so this
    // array can leave them off.
    floatAttribute(m_iTerrainProgram, "in_vInstancePos", 2, sizeof(vec2), 0, 1);

    glGenVertexArrays(1, &m_iPitPatchVAO);
    glBindVertexArray(m_iPitPatchVAO);
    m_iPitPatchMeshVBO = makeBuffer(GL_ARRAY_BUFFER, makePitPatchMesh());
    // Two floats are read from the start of each vertex, x and y of m_vPosition, which must
    // therefore stay the first member of terrainVertex.
    floatAttribute(m_iTerrainProgram, "in_vPos", 2, sizeof(terrainVertex), 0, 0);
    m_iPitPatchVBO = makeBuffer(GL_ARRAY_BUFFER, std::vector<uint8_t>(PIT_PATCH_BUFFER_BYTES));
    constexpr size_t word = sizeof(float);
    floatAttribute(m_iTerrainProgram, "in_vInstancePos", 2, PIT_PATCH_RECORD_BYTES, 0, 1);
    // The offsets count floats: 14, 15 and 17 are bytes 56, 60 and 68, so a record has to be at
    // least 72 bytes long. Floats 2 to 13 are not read by these shaders.
    floatAttribute(m_iTerrainProgram, "in_flInstanceAngle", 1, PIT_PATCH_RECORD_BYTES, 14 * word, 1);
    floatAttribute(m_iTerrainProgram, "in_vInstanceTexOffset", 2, PIT_PATCH_RECORD_BYTES, 15 * word, 1);
    floatAttribute(m_iTerrainProgram, "in_flInstanceAmt", 1, PIT_PATCH_RECORD_BYTES, 17 * word, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

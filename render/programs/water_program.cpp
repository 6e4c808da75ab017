/*
 * Holds the GLSL for the level's water and builds its program, uniform locations and quad. The
 * vertex shader hands world x and z and two shadow coordinates to the fragment shader, which looks
 * up the ground height, drops dry points and mixes reflected water with snow before fade, fog and
 * outline. createWaterProgram leaves its results in m_iWaterProgram, m_waterLocations and
 * m_iWaterVAO. Run it before createWaterFBO, which sends the viewport size only to a program that
 * already exists.
 */
#include "render/programs/water_program.h"

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "render/water_scissor.h"
#include "world/map_view.h"

namespace {

// The plane covers the whole world with margin.
constexpr float kHalf = WATER_PLANE_HALF_SIDE;
// Corner order suits a triangle strip: the second and third corners are the diagonal both
// triangles share.
constexpr float kWaterPlane[4][3] = {
    {kHalf, 0.0f, -kHalf}, {-kHalf, 0.0f, -kHalf}, {kHalf, 0.0f, kHalf}, {-kHalf, 0.0f, kHalf}};

// Positions are already world coordinates, so no model matrix is applied and v_p is simply x and
// z. Location 0 must match the attribute set up in createWaterProgram.
constexpr const char* kWaterVertexMain = R"(
layout(location = 0) in vec3 position;
uniform mat4 u_mMVP;
uniform mat4 u_mBiasMVP;
uniform mat4 u_mBiasMVPLow;
out vec2 v_p;
out vec4 v_shadowCoord;
out vec4 v_lowShadowCoord;
void main()
{
    gl_Position = u_mMVP * vec4(position, 1.0);
    v_p = position.xz;
    v_shadowCoord = u_mBiasMVP * vec4(position, 1.0);
    v_lowShadowCoord = u_mBiasMVPLow * vec4(position, 1.0);
}
)";

// Below snow amount 0.9999 the water branch runs, above 0.0001 the snow branch, and between them
// cover blends the two. As snow builds up, solidity stills the ripples: at 0.1 it is 0.5. While
// melting, shallow adds up to 0.3 near the shore, so at 0.6 the shoreline is still solid and water
// 20 deep already moves. Reflectivity runs from about 0.25 looking straight down to 1 at a grazing
// view. The discard cuts the shore fade at height 0, where about 0.175 of the alpha is left. The
// outline comes last, clear of fog and fade.
constexpr const char* kWaterFragmentMain = R"(
in vec2 v_p;
in vec4 v_shadowCoord;
in vec4 v_lowShadowCoord;

uniform vec3 eye_pos;
uniform float time;
uniform float u_flSnowAmount;
uniform int u_iSnowMelt;
uniform vec2 viewport;
uniform int u_iShowBuildingBox;
uniform vec2 u_vBuildingCenter;
uniform vec2 u_vBuildingSize;
uniform vec2 u_vBuildingOffset;
uniform float u_flBuildingAngleSin;
uniform float u_flBuildingAngleCos;
uniform vec2 u_aBuildingPoints[4];

uniform sampler2DArray texture_array;
uniform sampler2D normalmap;
uniform sampler2DShadow ShadowMap;
uniform sampler2DShadow ShadowMap_low;
uniform sampler2D texture_reflection;
uniform sampler2DShadow mirror_shadow_map;
uniform sampler2D u_elevationMap;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 brightColor;

// Two ripple values at this scale, held still as the surface freezes.
vec2 ripples(float scale, float solidity)
{
    vec2 q = v_p * scale;
    vec2 still = vec2(texture(normalmap, q).r, texture(normalmap, q).g);
    float a = texture(normalmap, q + vec2(time * 0.05, 0.0)).r;
    float b = texture(normalmap, q + vec2(0.0, time * 0.04)).g;
    return vec2(mix(a, still.x, solidity), mix(b, still.y, solidity));
}

float segmentDistance2(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
    vec2 d = p - (a + ab * t);
    return dot(d, d);
}

vec4 selectionOutline(vec4 color, vec2 p)
{
    vec4 highlight = vec4(HIGHLIGHT_COLOR, 1.0);
    vec2 c = u_vBuildingCenter;
    if (u_iShowBuildingBox == 1) {
        vec2 r = p - c;
        vec2 q = vec2(u_flBuildingAngleCos * r.x - u_flBuildingAngleSin * r.y,
                      u_flBuildingAngleSin * r.x + u_flBuildingAngleCos * r.y) + c - u_vBuildingOffset;
        vec2 outside = max(abs(q - c) - u_vBuildingSize * 0.5, 0.0);
        float d2 = dot(outside, outside);
        color = mix(color, highlight, 0.8 * (smoothstep(0.0, 2.0, d2) - smoothstep(5.0, 7.0, d2)));
        if (abs(q.x - c.x) - 2.0 < u_vBuildingSize.x * 0.5 && abs(q.y - c.y) - 2.0 < u_vBuildingSize.y * 0.5)
            color = mix(color, highlight, 0.1);
    } else if (u_iShowBuildingBox == 2) {
        vec2 r = p - c;
        float d2 = dot(r, r);
        color = mix(color, highlight, 0.8 * (smoothstep(12.0, 18.0, d2) - smoothstep(24.0, 30.0, d2)));
        if (d2 < 20.0)
            color = mix(color, highlight, 0.1);
    } else if (u_iShowBuildingBox == 3) {
        float d2 = 1e30;
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            vec2 a = u_aBuildingPoints[i];
            vec2 b = u_aBuildingPoints[(i + 1) % 4];
            d2 = min(d2, segmentDistance2(p, a, b));
            vec2 e = b - a;
            vec2 q = p - a;
            if (!(e.y * q.x - e.x * q.y < 0.0))
                inside = false;
        }
        color = mix(color, highlight, 0.8 * (1.0 - smoothstep(0.5, 1.5, d2)));
        if (inside)
            color = mix(color, highlight, 0.1);
    }
    return color;
}

void main()
{
    vec3 world = vec3(v_p.x, 0.0, v_p.y);
    float h = elevationHeight(u_elevationMap, world);
    if (h > 0.0)
        discard;
    brightColor = vec4(0.0, 0.0, 0.0, 1.0);
    float e = length(eye_pos - world);
    float shadow = blendShadows(ShadowMap, ShadowMap_low, v_shadowCoord, v_lowShadowCoord, e);
    float s = u_flSnowAmount;
    float shallow = smoothstep(-20.0, 0.0, h);
    vec4 color = vec4(0.0, 0.0, 0.0, 1.0 - shadow);
    if (s < 0.9999) {
        vec3 v = normalize(eye_pos - world);
        float reflectivity = 0.25 + 0.75 * pow(1.0 - 0.75 * v.y, 5.0);
        float solidity = u_iSnowMelt == 1 ? smoothstep(0.6, 0.8, s + 0.3 * shallow) : smoothstep(0.0, 0.2, s);
        vec2 ab = ripples(0.004, solidity);
        vec2 screen = gl_FragCoord.xy / viewport + vec2((ab.y - 0.5) * 0.01, (ab.x - 0.5) * 0.01);
        vec3 reflection = texture(texture_reflection, screen).rgb;
        float k = (1.0 - shadow) * (1.0 - reflectivity);
        color = vec4(reflection * (1.0 - k), reflectivity);
        float glint = pow(max(0.0, dot(normalize(v + SUN_DIRECTION), vec3(0.0, 1.0, 0.0))), 25.0);
        glint *= texture(mirror_shadow_map, vec3(screen, 0.99999));
        vec2 fine = ripples(0.02, solidity);
        glint *= fine.x * fine.y * 2.5 * (1.0 - s);
        if (glint >= 0.5)
            brightColor = vec4(1.0);
    }
    if (s > 0.0001) {
        vec4 snow = texture(texture_array, vec3(v_p * 0.01, 5.0));
        float noise = snow.a;
        snow.a = 1.0;
        float cover = u_iSnowMelt == 1 ? smoothstep(0.7, 1.0, s + 0.3 * shallow) : smoothstep(0.5, 1.0, s + noise);
        snow.rgb *= snowTintedLight(0.866, shadow, s);
        color = mix(color, snow, cover);
    }
    color.a *= 1.0 - smoothstep(-4.988345, 1.810412, h);
    color.rgb = mix(FOG_COLOR.rgb, color.rgb, fogFactor(0.05, e * 0.0018));
    outColor = selectionOutline(color, v_p);
}
)";

} // namespace

std::string waterVertexSource() { return std::string(shader::kVersion) + kWaterVertexMain; }

std::string waterFragmentSource()
{
    // GLSL wants the version line first and names declared before use, so the shared pieces, which
    // supply fogFactor, blendShadows, snowTintedLight, elevationHeight and the colour constants,
    // come before main.
    return std::string(shader::kVersion) + shader::kConstants + shader::kFog + shader::kShadows + shader::kSnowLight +
           shader::kGroundLookups + kWaterFragmentMain;
}

void uiMapView::createWaterProgram()
{
    logProgramBuilder("createWaterProgram");
    m_iWaterProgram = buildProgram("water", waterVertexSource(), waterFragmentSource());
    const uint32_t p = m_iWaterProgram;
    // Samplers start out on unit 0, and a draw fails when samplers of different types share a
    // unit, so each gets its own.
    setSamplerUnit(p, "texture_array", waterUnit::TERRAIN_ARRAY);
    setSamplerUnit(p, "normalmap", waterUnit::NORMAL_MAP);
    setSamplerUnit(p, "ShadowMap", waterUnit::SHADOW);
    setSamplerUnit(p, "ShadowMap_low", waterUnit::SHADOW_LOW);
    setSamplerUnit(p, "texture_reflection", waterUnit::REFLECTION);
    // The lookup compares 0.99999 with the mirrored scene's depth, so a glint survives where
    // nothing was drawn into the reflection and is held back by mirrored objects.
    setSamplerUnit(p, "mirror_shadow_map", waterUnit::REFLECTION_DEPTH);
    setSamplerUnit(p, "u_elevationMap", waterUnit::ELEVATION);
    waterLocations& l = m_waterLocations;
    l.m_iEyePos = findUniform(p, "eye_pos");
    l.m_iTime = findUniform(p, "time");
    l.m_iSnowAmount = findUniform(p, "u_flSnowAmount");
    l.m_iSnowMelt = findUniform(p, "u_iSnowMelt");
    l.m_iMVP = findUniform(p, "u_mMVP");
    l.m_iBiasMVP = findUniform(p, "u_mBiasMVP");
    l.m_iBiasMVPLow = findUniform(p, "u_mBiasMVPLow");
    // 0 draws no outline, 1 a turned box, 2 a ring at a radius of roughly 4.2 to 4.9, 3 a
    // four-cornered shape.
    l.m_iShowBuildingBox = findUniform(p, "u_iShowBuildingBox");
    l.m_iBuildingCenter = findUniform(p, "u_vBuildingCenter");
    l.m_iBuildingSize = findUniform(p, "u_vBuildingSize");
    l.m_iBuildingOffset = findUniform(p, "u_vBuildingOffset");
    l.m_iBuildingAngleSin = findUniform(p, "u_flBuildingAngleSin");
    l.m_iBuildingAngleCos = findUniform(p, "u_flBuildingAngleCos");
    // The location of the first of four corners. They must wind one way, as in (0,0), (1,0),
    // (1,1), (0,1) in x and z; wound the other way, no point counts as inside and the fill is
    // lost, though the edge line stays.
    l.m_iBuildingPoints = findUniform(p, "u_aBuildingPoints");
    l.m_iViewport = findUniform(p, "viewport");

    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kWaterPlane), kWaterPlane, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The VAO records the buffer bound at this call, so vbo must still be bound here; unbinding it
    // afterwards changes nothing for the draw. The stride of 12 bytes is three packed floats.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_iWaterVAO = vao;
}

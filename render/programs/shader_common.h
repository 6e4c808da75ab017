#pragma once
// GLSL pieces that several programs share, pasted into their sources after
// the version line so every program shades fog, shadows, snow light and the
// ground lookups the same way.

namespace shader {

inline constexpr const char* kVersion = "#version 430 core\n";

// Sun direction, unnormalised, the highlight colour of a selection and the
// colour of the distance fog.
inline constexpr const char* kConstants = R"(
const vec3 SUN_DIRECTION = vec3(0.5, 0.866, 0.7071);
const vec3 HIGHLIGHT_COLOR = vec3(1.0, 0.933, 0.478);
const vec4 FOG_COLOR = vec4(209.0 / 255.0, 236.0 / 255.0, 1.0, 1.0);
)";

// Turns a point about the vertical axis by a radians.
inline constexpr const char* kRotateY = R"(
vec3 rotateY(vec3 p, float a)
{
    float c = cos(a);
    float s = sin(a);
    return vec3(c * p.x - s * p.z, p.y, s * p.x + c * p.z);
}
)";

// Exponential squared fog; the vertex stage passes the factor on.
inline constexpr const char* kFog = R"(
float fogFactor(float density, float coordinate)
{
    return clamp(exp2(-density * density * coordinate * coordinate * 1.442695), 0.0, 1.0);
}
float vertexFog(vec4 clipPosition)
{
    return fogFactor(0.08, length(clipPosition) * 0.001);
}
vec4 applyFog(vec4 color, float factor)
{
    return mix(FOG_COLOR, color, factor);
}
)";

// The near and the far shadow maps, blended by the distance from the eye.
inline constexpr const char* kShadows = R"(
float blendShadows(sampler2DShadow nearMap, sampler2DShadow farMap, vec4 nearCoord, vec4 farCoord, float eyeDistance)
{
    float nearShadow = textureProj(nearMap, nearCoord);
    float farShadow = textureProj(farMap, farCoord);
    return mix(nearShadow, farShadow, smoothstep(1500.0, 1700.0, eyeDistance));
}
)";

// Light of doors and water: a colder ambient under snow.
inline constexpr const char* kSnowLight = R"(
vec3 snowTintedLight(float lambert, float shadow, float snowAmount)
{
    vec3 ambient = mix(vec3(0.4, 0.4, 0.45), vec3(0.30, 0.4, 0.55), snowAmount);
    return mix(ambient, vec3(1.0), lambert * 1.6 * shadow);
}
)";

// Where a world point lies on the elevation texture and on the texture map,
// and the height the elevation texture stores.
inline constexpr const char* kGroundLookups = R"(
vec2 scaledElevationCoord(vec3 worldPosition, float scale)
{
    return ((worldPosition.zx + 10.0) * 0.0001 * scale + 1.0) * 0.5;
}
vec2 elevationCoord(vec3 worldPosition)
{
    return scaledElevationCoord(worldPosition, 1.0);
}
float elevationHeight(sampler2D elevation, vec3 worldPosition)
{
    return texture(elevation, elevationCoord(worldPosition)).r * 350.0 - 50.0;
}
vec2 textureMapCoord(vec3 worldPosition)
{
    return vec2((worldPosition.x * 0.0001 + 1.0) * 0.5, -(worldPosition.z * 0.0001 + 1.0) * 0.5);
}
)";

// The fragment stage of the flat-coloured guide programs (strips and dots):
// one colour for the whole draw, fully opaque.
inline constexpr const char* kFlatColorFragment = R"(
uniform vec3 u_vColor;
out vec4 fragColor;
void main()
{
    fragColor = vec4(u_vColor, 1.0);
}
)";

// The placement ghost's footprint tinted on the ground: 1 a rotated box
// (full size, offset in the building's frame), 2 a ring at twice the first
// size value with its disc filled, 3 a quadrilateral, 4 the ring of 2 with
// the fill reaching the sum of both size values. Needs kConstants.
inline constexpr const char* kFootprint = R"(
uniform int u_iShowBuildingBox;
uniform vec2 u_vBuildingCenter;
uniform vec2 u_vBuildingSize;
uniform vec2 u_vBuildingOffset;
uniform float u_flBuildingAngleSin;
uniform float u_flBuildingAngleCos;
uniform vec2 u_aBuildingPoints[4];
float squaredDistanceToSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
    vec2 d = p - (a + ab * t);
    return dot(d, d);
}
vec4 drawFootprint(vec4 color, vec2 p)
{
    vec4 highlight = vec4(HIGHLIGHT_COLOR, 1.0);
    int mode = u_iShowBuildingBox;
    if (mode == 1) {
        vec2 q = p - u_vBuildingCenter;
        q = vec2(u_flBuildingAngleCos * q.x - u_flBuildingAngleSin * q.y,
                 u_flBuildingAngleSin * q.x + u_flBuildingAngleCos * q.y) - u_vBuildingOffset;
        vec2 halfSize = u_vBuildingSize * 0.5;
        vec2 outside = max(abs(q) - halfSize, 0.0);
        float d = dot(outside, outside);
        color = mix(color, highlight, (smoothstep(0.0, 2.0, d) - smoothstep(5.0, 7.0, d)) * 0.8);
        if (all(lessThanEqual(abs(q), halfSize + 2.0)))
            color = mix(color, highlight, 0.1);
    } else if (mode == 2 || mode == 4) {
        float s = u_vBuildingSize.x;
        float d = length(p - u_vBuildingCenter) - s;
        color = mix(color, highlight, (smoothstep(s - 1.5, s - 0.5, d) - smoothstep(s + 0.5, s + 1.5, d)) * 0.8);
        if (d < (mode == 2 ? s : u_vBuildingSize.y))
            color = mix(color, highlight, 0.1);
    } else if (mode == 3) {
        float d = 1e30;
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            vec2 a = u_aBuildingPoints[i];
            vec2 b = u_aBuildingPoints[(i + 1) % 4];
            d = min(d, squaredDistanceToSegment(p, a, b));
            if (!((b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y) < 0.0))
                inside = false;
        }
        color = mix(color, highlight, (1.0 - smoothstep(0.5, 1.5, d)) * 0.8);
        if (inside)
            color = mix(color, highlight, 0.1);
    }
    return color;
}
)";

} // namespace shader

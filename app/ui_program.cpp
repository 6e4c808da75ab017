/*
 * Holds the shader pair and the quad for UI drawing. The vertex stage fits the unit quad to rect,
 * and the fragment stage colours it by type.
 */
#include "app/ui_program.h"

// A rect of (0.5, 0, 0.25, 0.1) covers x from 0.25 to 0.75.
const char* const kUIVertexShader = R"(#version 430 core
in vec3 position;
in vec2 texcoord;
uniform vec3 color;
uniform vec4 rect;
out vec3 vColor;
out vec2 vTexcoord;
void main()
{
    // rect: centre of the quad in device coordinates and its half extent.
    gl_Position = vec4(position.x * rect.z + rect.x, position.y * rect.w + rect.y, 0.0, 1.0);
    vColor = color;
    vTexcoord = texcoord;
}
)";

// With border 8, a quad 100 wide and a texture 32 wide, pixel 4 samples 4/32, pixel 98 samples
// 30/32, and the whole middle samples 9/32. Type 0 returns early, so opacity and the vertical flip
// apply only to images.
const char* const kUIFragmentShader = R"(#version 430 core
in vec3 vColor;
in vec2 vTexcoord;
uniform sampler2D u_texture;
uniform vec2 size;
uniform int border;
uniform int type;
uniform float opacity;
out vec4 fragColor;

// Nine-slice: the outer border pixels come one to one from the texture's
// border, the inside stretches the texel line just past it.
float sliceCoord(float t, float quadSize, float texSize)
{
    float p = t * quadSize;
    float b = float(border);
    if (p < b)
        return p / texSize;
    if (p > quadSize - b)
        return (texSize - (quadSize - p)) / texSize;
    return (b + 1.0) / texSize;
}

void main()
{
    if (type == 0) {
        fragColor = vec4(vColor, texture(u_texture, vTexcoord).r);
        return;
    }
    vec2 uv = vTexcoord;
    if (border != 0) {
        vec2 texSize = vec2(textureSize(u_texture, 0));
        uv = vec2(sliceCoord(uv.x, size.x, texSize.x), sliceCoord(uv.y, size.y, texSize.y));
    }
    vec4 sampled = texture(u_texture, vec2(uv.x, 1.0 - uv.y));
    if (type == 2)
        sampled *= vec4(vColor, opacity);
    else
        sampled.a *= opacity;
    fragColor = sampled;
}
)";

// Four vertices (x, y, z, u, v) of the unit quad, drawn as a strip.
const float kUnitQuad[20] = {
    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f,
    -1.0f, 1.0f,  0.0f, 0.0f, 0.0f, 1.0f, 1.0f,  0.0f, 1.0f, 0.0f,
};

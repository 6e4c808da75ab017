#pragma once

// The shaders of the one program every UI quad is drawn with, and its quad.
// Uniforms: color, rect, size, border, type (0 glyph mask, 1 image, 2 tinted
// image), opacity, u_texture.
extern const char* const kUIVertexShader;
extern const char* const kUIFragmentShader;
extern const float kUnitQuad[20];

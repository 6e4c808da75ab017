#pragma once
// Small colour and normal-map helpers shared by the world texture writers.

#include "image.h"
#include "noise_field.h"

#include <cstdint>

namespace content {

std::uint8_t unitToByte(float v);
float smoothStep(float edge0, float edge1, float v);
Colour mixColours(Colour a, Colour b, float t);
Colour shadeColour(Colour c, float factor);
// A unit vector stored as RGB = v * 0.5 + 0.5; the vector is normalised first.
Colour encodeNormal(float x, float y, float z);
// A tangent-space normal map (blue out of the surface) of a tileable height
// field; `strength` scales the slopes. RGBA maps get alpha 255.
Image normalMapOf(const NoiseField& height, float strength, int channels);
// Whether the step from the last column to the first (or the last row to the
// first, with `rows`) is no larger than the largest step between neighbouring
// columns (rows) inside the picture, give or take rounding: a picture that
// passes shows no seam where it repeats.
bool edgesMeet(const Image& image, bool rows);
// Rounds 0..1 to `steps` levels: few distinct colours keep large images small.
float quantised(float v, int steps);

} // namespace content

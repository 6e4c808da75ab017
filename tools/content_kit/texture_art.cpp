/*
 * Converts between unit floats and colour bytes, blends and shades colours, derives normal maps
 * from height fields and tests whether a picture repeats without a seam. The functions keep no
 * state; those that make bytes round to the nearest value.
 */
#include "texture_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace content {

std::uint8_t unitToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The edges must differ, or the division has no meaning.
float smoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Colour mixColours(Colour a, Colour b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Alpha is kept as it is; only the colour channels are scaled.
Colour shadeColour(Colour c, float factor)
{
    auto s = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * factor), 0l, 255l));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

Colour encodeNormal(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A vector without length has no direction, so it becomes the flat normal that (0, 0, 1) also
    // gives.
    if (length <= 0) return {128, 128, 255, 255};
    return {unitToByte(x / length * 0.5f + 0.5f), unitToByte(y / length * 0.5f + 0.5f),
            unitToByte(z / length * 0.5f + 0.5f), 255};
}

namespace {

int colourDifference(Colour a, Colour b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

double lineDifference(const Image& image, int a, int b, bool rows)
{
    const int length = rows ? image.width() : image.height();
    double sum = 0;
    for (int i = 0; i < length; ++i)
        sum += rows ? colourDifference(image.get(i, a), image.get(i, b))
                    : colourDifference(image.get(a, i), image.get(b, i));
    return sum / length;
}

} // namespace

bool edgesMeet(const Image& image, bool rows)
{
    const int count = rows ? image.height() : image.width();
    double largest = 0;
    for (int i = 0; i + 1 < count; ++i) largest = std::max(largest, lineDifference(image, i, i + 1, rows));
    // Differences are averages per pixel, summed over four channels. If the largest inner step is
    // 10, the wrap may differ by up to 16.5.
    return lineDifference(image, count - 1, 0, rows) <= largest * 1.25 + 4.0;
}

// With 4 steps the results are 0, 0.25, 0.5, 0.75 and 1, so 0.3 becomes 0.25.
float quantised(float v, int steps) { return std::round(std::clamp(v, 0.0f, 1.0f) * steps) / steps; }

Image normalMapOf(const NoiseField& height, float strength, int channels)
{
    Image image(height.width(), height.height(), channels);
    for (int y = 0; y < height.height(); ++y)
        for (int x = 0; x < height.width(); ++x) {
            // Reads one cell past the borders, so the field's own lookup decides how the edges
            // join.
            const float dx = (height.at(x + 1, y) - height.at(x - 1, y)) * 0.5f * strength;
            const float dy = (height.at(x, y + 1) - height.at(x, y - 1)) * 0.5f * strength;
            // The minus signs tilt the normal away from rising ground.
            image.set(x, y, encodeNormal(-dx, -dy, 1.0f));
        }
    return image;
}

} // namespace content

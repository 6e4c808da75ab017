/*
 * Fills a whole picture with layered value noise. For each octave the lattice is hashed once, the
 * column and row positions are worked out once per axis, and the pixels then only blend four
 * lattice values. Octaves add into the same array, which is divided by the sum of their weights at
 * the end.
 */
#include "noise_field.h"

#include "noise.h"

#include <algorithm>

namespace content {
namespace {

struct Axis {
    std::vector<int> cell;    // lattice index left of the pixel
    std::vector<float> blend; // smoothed position between it and the next
};

// With cells of 4 pixels, pixel 5 lies in cell 1 at t = 0.25, which smooths to 0.0625 * 2.5 =
// 0.15625. The indexes are not wrapped here; addOctave does that.
Axis axisWeights(int size, int cell)
{
    Axis axis;
    axis.cell.resize(size);
    axis.blend.resize(size);
    for (int i = 0; i < size; ++i) {
        const float f = static_cast<float>(i) / cell;
        const int c = i / cell;
        const float t = f - c;
        axis.cell[i] = c;
        axis.blend[i] = t * t * (3.0f - 2.0f * t);
    }
    return axis;
}

// Adds to what out already holds, so the caller must start from zeros.
void addOctave(std::vector<float>& out, int width, int height, int cell, float weight, std::uint32_t seed)
{
    const int cellsX = std::max(1, width / cell), cellsY = std::max(1, height / cell);
    std::vector<float> lattice(std::size_t(cellsX) * cellsY);
    for (int y = 0; y < cellsY; ++y)
        for (int x = 0; x < cellsX; ++x) lattice[std::size_t(y) * cellsX + x] = hashCell(seed, x, y) / 4294967295.0f;
    const Axis ax = axisWeights(width, cell), ay = axisWeights(height, cell);
    // The lattice columns of each pixel column are the same on every row.
    std::vector<int> left(width), right(width);
    for (int x = 0; x < width; ++x) {
        left[x] = ax.cell[x] % cellsX;
        // The column after the last is the first, which makes the picture tile: at width 256 and
        // cell 64, pixel 200 blends lattice column 3 with column 0.
        right[x] = (ax.cell[x] + 1) % cellsX;
    }
    for (int y = 0; y < height; ++y) {
        const float* row0 = &lattice[std::size_t(ay.cell[y] % cellsY) * cellsX];
        const float* row1 = &lattice[std::size_t((ay.cell[y] + 1) % cellsY) * cellsX];
        const float ty = ay.blend[y];
        float* dst = &out[std::size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            const int x0 = left[x], x1 = right[x];
            const float tx = ax.blend[x];
            const float top = row0[x0] + (row0[x1] - row0[x0]) * tx;
            const float bottom = row1[x0] + (row1[x1] - row1[x0]) * tx;
            dst[x] += weight * (top + (bottom - top) * ty);
        }
    }
}

} // namespace

NoiseField NoiseField::fractal(int width, int height, int cell, int octaves, std::uint32_t seed)
{
    NoiseField field(width, height);
    float weight = 1, total = 0;
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        // Each octave gets its own seed, else the layers would share corner values and their
        // patterns would line up.
        addOctave(field.m_aValues, width, height, cell, weight, seed + static_cast<std::uint32_t>(o) * 7919u);
        total += weight;
        weight *= 0.5f;
        cell /= 2;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75. The total stays 0 when no octave ran, and the
    // field is then left at zero.
    if (total > 0)
        for (float& v : field.m_aValues) v /= total;
    return field;
}

// The field must hold at least one value, as the iterators found are dereferenced. A flat field
// becomes all zeros.
void NoiseField::normalise()
{
    const auto [lo, hi] = std::minmax_element(m_aValues.begin(), m_aValues.end());
    // Both are copied before the loop, because lo and hi point into the array that the loop
    // overwrites.
    const float low = *lo, span = *hi - *lo;
    for (float& v : m_aValues) v = span > 0 ? (v - low) / span : 0.0f;
}

} // namespace content

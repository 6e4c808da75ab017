/*
 * Computes noise for one point at a time without any stored state. The hash gives each lattice
 * corner a fixed value, value noise blends the four corners around the point, and fractal noise
 * adds ever finer layers of that. Tiling comes from wrapping the corner indexes before they are
 * hashed.
 */
#include "noise.h"

#include <cmath>

namespace content {

std::uint32_t hashCell(std::uint32_t seed, std::int32_t x, std::int32_t y)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

float lattice(std::uint32_t seed, int x, int y, int cells)
{
    // The % operator keeps the sign, so with 4 cells index -1 gives -1, then 3; index 4 gives 0.
    const int wx = ((x % cells) + cells) % cells, wy = ((y % cells) + cells) % cells;
    return hashCell(seed, wx, wy) / 4294967295.0f;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

} // namespace

float valueNoise(std::uint32_t seed, float x, float y, int cell, int period)
{
    // A period shorter than the cell still counts as one cell, which keeps the modulo in lattice()
    // from dividing by zero.
    const int cells = period / cell > 0 ? period / cell : 1;
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = smooth(fx - ix), ty = smooth(fy - iy);
    const float a = lattice(seed, ix, iy, cells), b = lattice(seed, ix + 1, iy, cells);
    const float c = lattice(seed, ix, iy + 1, cells), d = lattice(seed, ix + 1, iy + 1, cells);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(std::uint32_t seed, float x, float y, int cell, int octaves, int period)
{
    float sum = 0, weight = 1, total = 0;
    // Integer halving takes a cell of 5 to 2, 1 and then 0, which ends the loop before valueNoise
    // would divide by it.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += weight * valueNoise(seed + static_cast<std::uint32_t>(o) * 7919u, x, y, cell, period);
        total += weight;
        weight *= 0.5f;
        cell /= 2;
    }
    return total > 0 ? sum / total : 0;
}

} // namespace content

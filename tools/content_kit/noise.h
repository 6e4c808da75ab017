#pragma once
// Deterministic, tileable noise for placeholder textures. It is a pure function
// of its seed and coordinates, so every run draws the same pictures.

#include <cstdint>

namespace content {

// A well-mixed 32-bit hash of a seed and two integers.
std::uint32_t hashCell(std::uint32_t seed, std::int32_t x, std::int32_t y);

// Value noise in 0..1 with cells of `cell` pixels, repeating every `period`
// pixels (period a multiple of cell), smoothly interpolated.
float valueNoise(std::uint32_t seed, float x, float y, int cell, int period);

// Sum of octaves of valueNoise from `cell` down to halves, normalised to 0..1.
float fractalNoise(std::uint32_t seed, float x, float y, int cell, int octaves, int period);

} // namespace content

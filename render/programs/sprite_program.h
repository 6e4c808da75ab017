#pragma once
// The sprite program draws camera-facing textured squares, one instance per
// 56-byte particle record of the world's particle buffer: smoke, dust, the
// snowfall and the sun.

// Records the particle buffer holds; the world hands out runs of them.
constexpr int kParticleBufferRecords = 40000;

// Uniform locations the draws set.
struct spriteLocations {
    int m_iView = -1;
    int m_iProjection = -1;
    int m_iMode = -1;
    int m_iColor = -1;
};

// Modes of `u_iMode`: the texture tinted by `u_vColor`, or the texture alone.
enum spriteMode { SPRITE_TINTED = 0, SPRITE_PLAIN = 1 };

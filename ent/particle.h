#pragma once

#include <cstddef>

#include "core/vec.h"

// One smoke or dust particle. The same 56 bytes go into the particle
// instance buffer and into saved games, so the layout is fixed and the
// padding is kept zero.
struct particle {
    vec3 m_vPos;
    bool m_bAlive = false;
    char m_aPad0[3] = {};
    float m_flBirth = 0.0f;
    float m_flAlpha = 0.0f;
    float m_flWind = 1.0f;
    float m_flSize = 0.0f;
    float m_flAngle = 0.0f;
    float m_flSpin = 0.0f;
    vec3 m_vDrift;
    bool m_bFree = false; // in the world's slot list: nobody owns the slot
    char m_aPad1[3] = {};
};

static_assert(sizeof(particle) == 56, "particles are uploaded as 56-byte records");
static_assert(offsetof(particle, m_flBirth) == 16 && offsetof(particle, m_vDrift) == 40 &&
                  offsetof(particle, m_bFree) == 52,
              "the particle layout is shared with the GPU and saved games");

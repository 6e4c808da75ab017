#pragma once
// One tree or bush of a level. The record is game data and, byte for byte,
// the GPU instance the tree programs read (and saved games keep it raw), so
// its fields, widths and offsets are fixed.

#include <cstddef>
#include <cstdint>

#include "core/vec.h"

struct TreeInstance {
    // States. FELLED, MARKED and the planted values are set by the forestry
    // and the tree's panel; a tree of SHRUB is never felled.
    static constexpr int32_t WILD = 0;
    static constexpr int32_t PLANTED = 1;
    static constexpr int32_t MARKED = 2;
    static constexpr int32_t FELLED = 4;
    static constexpr int32_t CUT = 5;
    static constexpr int32_t SHRUB = 6;
    static constexpr int32_t ORCHARD_SEEDLING = 7;
    static constexpr int32_t SEEDLING = 8;

    int32_t m_iKind = 0;
    // x, the surface height where it was planted, z.
    vec3 m_vPos;
    // Full-grown scale; 0 while a seedling waits to be planted and once cut.
    float m_flScale = 1.0f;
    // Game time at which the tree stood at scale 0.2.
    float m_flBirthTime = 0.0f;
    // Travels into saved games; always written as zero.
    int32_t m_iReserved = 0;
    // The species' model height, copied when the tree is made.
    float m_flHeight = 0.0f;
    // Tilt of a falling tree, radians.
    float m_flPitch = 0.0f;
    // 1: no blossom and no fruit is drawn (picked, or a young fruit tree).
    uint8_t m_bFruitsHarvested = 0;
    uint8_t m_aUnused[3] = {};
    int32_t m_iState = WILD;
    // Terrain chunk of the position, -1 outside the grid.
    int32_t m_iChunk = -1;
    // Place in the tree instance buffer, -1 while the tree is in no group.
    int32_t m_iSlot = -1;
    // Land island, -1 not worked out.
    int32_t m_iIsland = -1;
};

static_assert(sizeof(TreeInstance) == 56, "the tree instance buffer and saved games read 56-byte records");
static_assert(offsetof(TreeInstance, m_vPos) == 4 && offsetof(TreeInstance, m_flScale) == 16 &&
                  offsetof(TreeInstance, m_flBirthTime) == 20 && offsetof(TreeInstance, m_iReserved) == 24 &&
                  offsetof(TreeInstance, m_flHeight) == 28 && offsetof(TreeInstance, m_flPitch) == 32 &&
                  offsetof(TreeInstance, m_bFruitsHarvested) == 36 && offsetof(TreeInstance, m_iState) == 40 &&
                  offsetof(TreeInstance, m_iChunk) == 44 && offsetof(TreeInstance, m_iSlot) == 48 &&
                  offsetof(TreeInstance, m_iIsland) == 52,
              "the tree programs read these offsets");

// The record the placement ghost's tree is drawn from: fully grown, nothing
// harvested, kind 0 until a ghost names its species.
inline TreeInstance ghostTreeRecord()
{
    TreeInstance t;
    t.m_flScale = 1.0f;
    t.m_flBirthTime = -1e9f;
    t.m_bFruitsHarvested = 1;
    return t;
}

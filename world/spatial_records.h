#pragma once

#include <cstdint>

#include "core/vec.h"

struct NavNode;
class floorIndex;

// A place in the river where a fishing boat can fish. The stock carries the
// spot's state: 1 ready, -1 taken by a boat, 0..1 growing back after it was
// fished, -2 covered by a building and waiting to be removed.
struct fishingSpot {
    static constexpr float READY = 1.0f;
    static constexpr float TAKEN = -1.0f;
    static constexpr float COVERED = -2.0f;

    float m_flStock = READY;
    vec3 m_vPos;
    NavNode* m_pNode = nullptr;
};

// One tree of the level. Only what the simulation reads is here; the tree
// renderer keeps the drawing data beside it.
struct TreeInstance {
    static constexpr int32_t FELLED = 4;
    static constexpr int32_t CUT = 5;
    static constexpr int32_t SHRUB = 6;

    int32_t m_iKind = 0;
    vec3 m_vPos;
    float m_flScale = 1.0f;
    float m_flBirthTime = 0.0f;
    int32_t m_iState = 0;
    int32_t m_iBufferIndex = -1;
    bool m_bPlanting = false;
};

#pragma once

#include <cstdint>

#include "core/vec.h"
#include "world/tree_instance.h"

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

#pragma once

#include "core/vec.h"

// One strip of worn or paved ground between two points. The record is
// uploaded to the GPU unchanged and saved as raw bytes, so its layout is fixed.
struct RoadLink {
    vec3 a;
    vec3 b;
    float x = 0.0f;
    float z = 0.0f;
    float angle = 0.0f;
    float length = 0.0f;
    float alpha = 0.0f; // 0 marks a free regular slot
    float unused0 = 0.0f;
    double wear = 0.0;
    float lastUse = 0.0f;
    float unused1 = 0.0f;

    // Regular links use the slots below this index, plowed links the rest.
    static constexpr int REGULAR_SLOTS = 32000;
    static constexpr int PLOWED_SLOTS = 8000;
    static constexpr int TOTAL_SLOTS = REGULAR_SLOTS + PLOWED_SLOTS;
    // The table refuses regular links from this count on.
    static constexpr int REGULAR_LIMIT = 30000;
    // A link shown fainter than this has faded away: a loaded game leaves it
    // out, so a saved one does not write it.
    static constexpr float FADED_ALPHA = 0.000001f;

    bool hasFaded() const { return alpha < FADED_ALPHA; }
};

static_assert(sizeof(RoadLink) == 64, "road links are uploaded as 64-byte records");

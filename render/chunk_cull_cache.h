#pragma once

#include <array>
#include <vector>

#include "core/mat4.h"
#include "core/vec.h"

struct terrainChunk;

// What the camera last answered for each terrain chunk, and from what. A
// still camera asks the same of every chunk frame after frame; testing each
// box against three sets of planes again is most of a town frame's camera
// work. A chunk is culled anew when the camera moved, when its box changed
// (the ground was measured again) or when its answers no longer are the ones
// the camera gave (something set them since).
class chunkCullCache {
public:
    // Whether every answer the camera gives depends on is as it was at the
    // last cull; the key is taken over for the next frame either way.
    bool sameCamera(const vec4 (&viewPlanes)[6], const mat4& viewProjection, const mat4& lightViewProjection,
                    const vec3& eye);
    // Whether the chunk at this place in the list still holds the answers
    // the camera gave it, for the same box.
    bool stillCulled(int index, const terrainChunk& chunk) const;
    void remember(int index, const terrainChunk& chunk);
    // Fits the records to the list; a new record holds no answer yet.
    void fitTo(int chunkCount);

private:
    struct record {
        bool m_bKnown = false;
        int m_iCellX = 0;
        int m_iCellZ = 0;
        float m_flMinHeight = 0.0f;
        float m_flMaxHeight = 0.0f;
        float m_flCameraDist = 0.0f;
        bool m_bVisible = false;
        bool m_bInNearLight = false;
        bool m_bInMirror = false;
    };
    static constexpr int KEY_FLOATS = 6 * 4 + 16 + 16 + 3;
    using cameraKey = std::array<float, KEY_FLOATS>;

    bool m_bHasKey = false;
    cameraKey m_aKey{};
    std::vector<record> m_aRecords;
};

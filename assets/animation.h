#pragma once
// Skeletal animations: keyframes with one rotation per bone, read from
// ".anim" files, and the pose of a skeleton at a time of the animation.

#include "assets/frame_lookup.h"
#include "assets/quaternion.h"
#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"

#include <vector>

class worldAssets;

// One bone's rotation in a keyframe: a matrix ("anim" files) or a quaternion
// ("anim2", "anim3"), as the file's format has it. A matrix key's quaternion
// is worked out once, as its frame is added: the pose blends quaternions.
struct boneKey {
    mat4 m_mRotation;
    quaternion m_qRotation;
};

struct animationFrame {
    chunk_array<boneKey> m_aKeys; // in bone order
    float m_flTime = 0.0f;        // k / F for the k-th of F frames
    vec3 m_vRootOffset;           // "anim3" only
};

// Skeleton ids, the index into the world's skeleton tables.
enum skeletonId : int {
    kSkeletonTest = 0,
    kSkeletonHorse = 1,
    kSkeletonCitizen = 2,
    kSkeletonCow = 3,
    kSkeletonChick = 4,
    kSkeletonPig = 5,
    kSkeletonSheep = 6,
    kSkeletonSmelteryBellows = 7,
    kSkeletonCount = 8,
};

class animation {
public:
    // Reads "models/" + name. A file that is missing or breaks off keeps the
    // frames that were complete before the failure (a warning is logged).
    void load(const str& name);
    // Keeps the frame; with matrix keys (m_bCompact clear) each key's
    // quaternion is filled from its matrix.
    void addFrame(const animationFrame& frame);

    // One matrix per bone: the bone's rotation about its bind position,
    // carried by its parents, moved by the root offset. joints holds the
    // bind positions on entry and the posed joint positions on return; the
    // number of bones posed is its size (at most that of matrices).
    void computeBonePose(const float& time, chunk_array<mat4>& matrices, chunk_array<vec3>& joints,
                         const float& headScale, const float& bulge, const worldAssets& skeletons) const;
    mat4 getBoneRotation(int bone, float time) const;
    vec3 getRootOffset(float time) const;

    chunk_array<animationFrame> m_aFrames;
    str m_sName;
    int m_iSkeleton = kSkeletonTest;
    bool m_bCompact = false; // quaternion keys
    bool m_bNoLoop = false;  // hold the last frame instead of blending back to the first

private:
    quaternion keyRotation(const animationFrame& frame, int bone) const;
    mat4 rotationBetween(int bone, const frameBlend& blend) const;
    vec3 rootOffsetBetween(const frameBlend& blend) const;

    std::vector<float> m_aFrameTimes; // the frames' times side by side, for the lookup
};

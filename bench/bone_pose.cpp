// Posing a 32-bone skeleton, as every visible citizen and animal is posed each
// frame. Goal: under 5 microseconds a pose.
#include "assets/animation.h"
#include "assets/world_assets.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Skeleton, keys and output matrices all use this count, so they stay the same size.
constexpr int kBones = 32;
constexpr int kFrames = 30;

// A branching skeleton: every bone hangs off the one half its index.
void buildSkeleton(worldAssets& world, int id)
{
    world.m_aSkeletonBones.resize(kSkeletonCount);
    world.m_aSkeletonOffsets.resize(kSkeletonCount);
    world.m_aSkeletonParents.resize(kSkeletonCount);
    auto& bones = world.m_aSkeletonBones[id];
    auto& offsets = world.m_aSkeletonOffsets[id];
    auto& parents = world.m_aSkeletonParents[id];
    bones.resize(kBones);
    offsets.resize(kBones);
    parents.resize(kBones);
    for (int i = 0; i < kBones; ++i) {
        // A parent's index is below its child's, so its position is already filled in when the
        // offset is taken. Bone 5 at (0, 5, 2) hangs off bone 2 at (2, 2, 2), giving the offset
        // (-2, 3, 0). The root has no parent and must skip that lookup.
        parents[i] = i == 0 ? -1 : i / 2;
        bones[i] = {float(i % 5), float(i), float(i % 3)};
        offsets[i] = i == 0 ? vec3() : bones[i] - bones[parents[i]];
    }
}

animation walkCycle()
{
    animation a;
    a.m_bCompact = true;
    a.m_iSkeleton = kSkeletonCitizen;
    for (int f = 0; f < kFrames; ++f) {
        animationFrame frame;
        // Times run from 0 to 29/30, so the last key lies just short of 1.
        frame.m_flTime = float(f) / kFrames;
        frame.m_vRootOffset = {0, std::sin(f * 0.2f), 0};
        for (int b = 0; b < kBones; ++b) {
            // This is half the turning angle about x; its sine and cosine make a unit quaternion.
            // Adding b shifts the phase from bone to bone.
            const float h = 0.3f * std::sin(0.2f * f + b);
            boneKey key;
            key.m_qRotation = {std::sin(h), 0, 0, std::cos(h)};
            frame.m_aKeys.push(key);
        }
        a.addFrame(frame);
    }
    return a;
}

void BM_PoseSkeleton(benchmark::State& state)
{
    worldAssets world;
    buildSkeleton(world, kSkeletonCitizen);
    const animation a = walkCycle();
    chunk_array<mat4> matrices;
    matrices.resize(kBones);
    chunk_array<vec3> joints = world.m_aSkeletonBones[kSkeletonCitizen];
    float t = 0.0f;
    for (auto _ : state) {
        // Keys are about 0.033 apart, so this step lands at varying points between them.
        // Subtracting 1 keeps the remainder when the cycle wraps.
        t += 0.0137f;
        if (t >= 1.0f) t -= 1.0f;
        a.computeBonePose(t, matrices, joints, 1.2f, 0.1f, world);
        benchmark::DoNotOptimize(matrices.data());
    }
}
BENCHMARK(BM_PoseSkeleton);

} // namespace

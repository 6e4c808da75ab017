// Skeletons and the animations played on them. The motions are simple swings
// of a few bones; loops are periodic in their frame count, so the last frame
// blends back into the first without a jump.
#include "content_step.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/rigs.h"

#include "assets/anim_file.h"
#include "assets/skeleton_file.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

enum class Axis { X, Y, Z };

// One bone swinging: angle(t) = amplitude * sin(2 pi (cycles t + phase)) for
// loops, or amplitude * t (eased) for play-once motions.
struct Swing {
    int bone;
    Axis axis;
    float degrees;
    float phase = 0;
    int cycles = 1;
};

struct Motion {
    const char* file;
    int frames;
    bool once; // played once and held: moves from rest to the pose
    std::vector<Swing> swings;
};

std::vector<Swing> walkSwings(float legs, float arms)
{
    return {{kBoneLeftThigh, Axis::X, legs},          {kBoneRightThigh, Axis::X, legs, 0.5f},
            {kBoneLeftShin, Axis::X, legs * 0.5f, 0.25f}, {kBoneRightShin, Axis::X, legs * 0.5f, 0.75f},
            {kBoneLeftUpperArm, Axis::X, arms, 0.5f}, {kBoneRightUpperArm, Axis::X, arms},
            {kBoneChest, Axis::Y, 4}};
}

std::vector<Swing> animalWalk()
{
    return {{kAnimalFrontLeftLeg, Axis::X, 20},       {kAnimalBackRightLeg, Axis::X, 20},
            {kAnimalFrontRightLeg, Axis::X, 20, 0.5f}, {kAnimalBackLeftLeg, Axis::X, 20, 0.5f},
            {kAnimalNeck, Axis::X, 4, 0.25f, 2},       {kAnimalTail, Axis::Y, 10}};
}

std::vector<Motion> motions()
{
    const std::vector<Swing> armWork = {{kBoneRightUpperArm, Axis::X, -40}, {kBoneRightForearm, Axis::X, -30, 0.1f},
                                        {kBoneChest, Axis::X, 8}};
    const std::vector<Swing> twoHands = {{kBoneRightUpperArm, Axis::X, -35}, {kBoneLeftUpperArm, Axis::X, -35},
                                         {kBoneChest, Axis::X, 15}};
    const std::vector<Swing> sitting = {{kBoneLeftThigh, Axis::X, -85}, {kBoneRightThigh, Axis::X, -85},
                                        {kBoneLeftShin, Axis::X, 85}, {kBoneRightShin, Axis::X, 85}};
    const std::vector<Swing> carry = {{kBoneLeftThigh, Axis::X, 22},  {kBoneRightThigh, Axis::X, 22, 0.5f},
                                      {kBoneLeftUpperArm, Axis::X, -70, 0.25f, 0}, {kBoneRightUpperArm, Axis::X, -70, 0.25f, 0},
                                      {kBoneChest, Axis::Y, 3}};
    const std::vector<Swing> idleBreath = {{kBoneChest, Axis::X, 2}, {kBoneHead, Axis::Y, 4, 0.3f}};
    const std::vector<Swing> animalIdle = {{kAnimalNeck, Axis::X, 3}, {kAnimalTail, Axis::Y, 6, 0.2f}};
    const std::vector<Swing> animalEat = {{kAnimalNeck, Axis::X, 45, 0.25f, 0}, {kAnimalHead, Axis::X, 10, 0, 2}};
    const std::vector<Swing> animalTail = {{kAnimalTail, Axis::Y, 30, 0, 2}, {kAnimalNeck, Axis::X, 2}};
    const std::vector<Swing> animalShake = {{kAnimalNeck, Axis::Z, 15, 0, 3}, {kAnimalHead, Axis::Y, 15, 0, 3}};
    const std::vector<Swing> chickWalk = {{kChickLeftLeg, Axis::X, 25}, {kChickRightLeg, Axis::X, 25, 0.5f},
                                          {kChickHead, Axis::X, 8, 0, 2}};
    const std::vector<Swing> chickPeck = {{kChickHead, Axis::X, 50, 0, 2}, {kChickBody, Axis::X, 15}};

    // Swings with cycles 0 hold a constant offset: the sine of the phase.
    std::vector<Motion> list = {
        {"citizen_stand.anim", 16, false, idleBreath},
        {"citizen_hammer.anim", 12, false, armWork},
        {"citizen_sit.anim", 16, false, {{kBoneLeftThigh, Axis::X, -85, 0.25f, 0}, {kBoneRightThigh, Axis::X, -85, 0.25f, 0},
                                          {kBoneLeftShin, Axis::X, 85, 0.25f, 0}, {kBoneRightShin, Axis::X, 85, 0.25f, 0},
                                          {kBoneChest, Axis::X, 2}}},
        {"citizen_walk.anim", 16, false, walkSwings(25, 18)},
        {"citizen_walk_carry.anim", 16, false, carry},
        {"citizen_walk_carry_bucket.anim", 16, false, walkSwings(22, 6)},
        {"citizen_walk_carry_heavy.anim", 16, false, walkSwings(15, 4)},
        {"citizen_walk_cart.anim", 16, false, walkSwings(22, 3)},
        {"citizen_row.anim", 16, false, twoHands},
        {"citizen_reap.anim", 16, false, {{kBoneChest, Axis::Y, 30}, {kBoneRightUpperArm, Axis::X, -30}}},
        {"citizen_riding_stand.anim", 16, false, idleBreath},
        {"citizen_walk_plough.anim", 16, false, walkSwings(18, 3)},
        {"citizen_walk_log.anim", 16, false, walkSwings(18, 3)},
        {"citizen_stand_up.anim", 12, true, sitting},
        {"citizen_sit_down.anim", 12, true, sitting},
        {"citizen_cross.anim", 12, true, {{kBoneRightUpperArm, Axis::X, -60}, {kBoneRightForearm, Axis::X, -60}}},
        {"citizen_axe.anim", 12, false, twoHands},
        {"citizen_mine.anim", 12, false, twoHands},
        {"citizen_pour_bucket.anim", 12, true, {{kBoneRightUpperArm, Axis::X, -70}, {kBoneChest, Axis::X, 20}}},
        {"citizen_dig.anim", 16, false, {{kBoneChest, Axis::X, 25}, {kBoneRightUpperArm, Axis::X, -30},
                                         {kBoneLeftUpperArm, Axis::X, -30}}},
        {"citizen_walk_koromyslo_male.anim", 16, false, walkSwings(22, 2)},
        {"citizen_walk_koromyslo_female.anim", 16, false, walkSwings(20, 2)},
        {"citizen_hammer_kneel.anim", 12, false, {{kBoneLeftThigh, Axis::X, -80, 0.25f, 0}, {kBoneLeftShin, Axis::X, 80, 0.25f, 0},
                                                  {kBoneRightShin, Axis::X, 90, 0.25f, 0},
                                                  {kBoneRightUpperArm, Axis::X, -40}}},
        {"citizen_think.anim", 16, false, {{kBoneHead, Axis::X, 6}, {kBoneRightForearm, Axis::X, -90, 0.25f, 0}}},
        {"citizen_sit_baidak.anim", 16, false, sitting},

        {"cow_idle.anim", 16, false, animalIdle},
        {"cow_walk.anim", 16, false, animalWalk()},
        {"cow_eating_start.anim", 8, true, {{kAnimalNeck, Axis::X, 45}}},
        {"cow_eating_finish.anim", 8, true, {{kAnimalNeck, Axis::X, -45}}},
        {"cow_eating_loop.anim", 16, false, animalEat},
        {"cow_idle_tail.anim", 16, false, animalTail},
        {"cow_idle_shake.anim", 16, false, animalShake},
        {"horse_idle.anim", 16, false, animalIdle},
        {"horse_walk.anim", 16, false, animalWalk()},
        {"horse_eating_start.anim", 8, true, {{kAnimalNeck, Axis::X, 45}}},
        {"horse_eating_finish.anim", 8, true, {{kAnimalNeck, Axis::X, -45}}},
        {"horse_eating_loop.anim", 16, false, animalEat},
        {"horse_idle_tail.anim", 16, false, animalTail},
        {"horse_idle_head_shake.anim", 16, false, animalShake},
        {"sheep_idle.anim", 16, false, animalIdle},
        {"sheep_walk.anim", 16, false, animalWalk()},
        {"sheep_eating_start.anim", 8, true, {{kAnimalNeck, Axis::X, 45}}},
        {"sheep_eating_finish.anim", 8, true, {{kAnimalNeck, Axis::X, -45}}},
        {"sheep_eating_loop.anim", 16, false, animalEat},
        {"sheep_idle_tail.anim", 16, false, animalTail},
        {"sheep_idle_shake.anim", 16, false, animalShake},
        {"pig_idle.anim", 16, false, animalIdle},
        {"pig_walk.anim", 16, false, animalWalk()},
        {"pig_peck2.anim", 16, false, animalEat},
        {"chick_idle.anim", 16, false, {{kChickHead, Axis::Y, 20}}},
        {"chick_walk.anim", 16, false, chickWalk},
        {"chick_peck.anim", 16, false, chickPeck},
        {"building_smeltery_bellows.anim", 16, false, {{kBellowsBoard, Axis::X, 12}, {kBellowsHandle, Axis::X, -12}}},
    };
    return list;
}

float swingDegrees(const Swing& swing, float t, bool once)
{
    if (once)
        return swing.degrees * (0.5f - 0.5f * std::cos(kPi * t));
    return swing.degrees * std::sin(2 * kPi * (swing.cycles * t + swing.phase));
}

// Multiplies two rotations (a after b).
std::array<float, 4> multiply(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

animFile animationFor(const Motion& motion)
{
    const std::size_t bones = skeletonBones(skeletonForAnimation(motion.file)).size();
    animFileSection frames;
    for (int k = 0; k < motion.frames; ++k) {
        // A play-once motion reaches its pose on the last frame.
        const float t = motion.once ? static_cast<float>(k) / (motion.frames - 1) : static_cast<float>(k) / motion.frames;
        animFileFrame frame;
        for (std::size_t b = 0; b < bones; ++b) {
            animFileKey key;
            key.iBone = static_cast<std::int32_t>(b);
            for (const Swing& swing : motion.swings) {
                if (swing.bone != static_cast<int>(b))
                    continue;
                const float half = swingDegrees(swing, t, motion.once) * kPi / 360.0f;
                std::array<float, 4> q{0, 0, 0, std::cos(half)};
                q[static_cast<int>(swing.axis)] = std::sin(half);
                key.aQuat = multiply(q, key.aQuat);
            }
            frame.aKeys.push_back(key);
        }
        frames.aFrames.push_back(frame);
    }
    animFile anim;
    anim.aSections.push_back(frames);
    return anim;
}

bool writeSkeletons(const std::filesystem::path& gameDir)
{
    for (int id = 0; id < kSkeletonCount; ++id) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!encodeSkeletonFile(skeletonBones(id), bytes, error)) {
            std::fprintf(stderr, "vadrel_content: %s: %s\n", skeletonFile(id), error.c_str());
            return false;
        }
        if (!writeGameFile(gameDir, skeletonFile(id), bytes))
            return false;
    }
    return true;
}

bool writeAnimations(const std::filesystem::path& gameDir)
{
    for (const Motion& motion : motions()) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!encodeAnimFile(animationFor(motion), bytes, error)) {
            std::fprintf(stderr, "vadrel_content: %s: %s\n", motion.file, error.c_str());
            return false;
        }
        if (!writeGameFile(gameDir, std::string("models/") + motion.file, bytes))
            return false;
    }
    return true;
}

} // namespace

} // namespace content

CONTENT_STEP(skeletons, content::writeSkeletons);
CONTENT_STEP(animations, content::writeAnimations);

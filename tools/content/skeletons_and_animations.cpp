// Skeletons and the animations played on them. Each motion is a few bones
// turning about their joints: loops swing on sines whose periods divide the
// clip, so the last frame blends back into the first without a jump;
// play-once motions ease from their first pose to their last. The root offset
// of each frame lowers the body for sitting and kneeling and lets walks bob.
#include "content_step.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/rigs.h"

#include "assets/anim_file.h"
#include "assets/skeleton_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

enum class Axis { X, Y, Z };

// One bone turning about one axis: bias + amplitude x sin(2 pi (cycles t +
// phase)) in a loop; from bias to bias + amplitude, eased, in a play-once
// motion, or there and back (a bump) when cycles is 0.
//
// Signs on the citizen (facing +z, y up): about x, a negative angle swings a
// hanging limb forward and a positive one bends a knee or leans the chest
// forward; about z, a positive angle lifts the left arm sideways.
struct Swing {
    int bone;
    Axis axis;
    float bias;
    float amplitude = 0;
    float phase = 0;
    int cycles = 1;
};

// The root offset: height = bias + amplitude x cos(2 pi cycles (t - phase)) in
// a loop, eased from 0 to bias in a play-once motion (or from bias to 0).
struct Lift {
    float bias = 0;
    float amplitude = 0;
    float phase = 0;
    int cycles = 2;
    bool rising = false; // play-once: from bias back up to 0
};

struct Motion {
    const char* file;
    int frames;
    bool once; // played once and held at its last frame
    std::vector<Swing> swings;
    Lift lift = {};
};

using Swings = std::vector<Swing>;

Swings operator+(Swings a, const Swings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Legs of a walk: stride in degrees of the thighs, knees bending while the
// leg swings forward.
Swings walkingLegs(float stride)
{
    return {{kBoneLeftThigh, Axis::X, 0, stride},
            {kBoneRightThigh, Axis::X, 0, stride, 0.5f},
            {kBoneLeftShin, Axis::X, stride * 0.8f, stride * 0.8f, 0.75f},
            {kBoneRightShin, Axis::X, stride * 0.8f, stride * 0.8f, 0.25f},
            {kBoneLeftFoot, Axis::X, 0, -stride * 0.4f, 0.1f},
            {kBoneRightFoot, Axis::X, 0, -stride * 0.4f, 0.6f},
            {kBonePelvis, Axis::Y, 0, 3},
            {kBoneChest, Axis::Y, 0, -5},
            // The skirt follows the leg that swings forward.
            {kBoneSkirtFront, Axis::X, -4, stride * 0.25f, 0.5f},
            {kBoneSkirtBack, Axis::X, 4, stride * 0.25f, 0.5f}};
}

// Arms swinging against the legs.
Swings swingingArms(float swing)
{
    return {{kBoneLeftUpperArm, Axis::X, 0, -swing}, {kBoneRightUpperArm, Axis::X, 0, -swing, 0.5f},
            {kBoneLeftForearm, Axis::X, -12, -6},    {kBoneRightForearm, Axis::X, -12, -6, 0.5f},
            {kBoneLeftUpperArm, Axis::Z, 5},         {kBoneRightUpperArm, Axis::Z, -5}};
}

Swings heldArms(float upper, float fore)
{
    return {{kBoneLeftUpperArm, Axis::X, upper}, {kBoneRightUpperArm, Axis::X, upper},
            {kBoneLeftForearm, Axis::X, fore},   {kBoneRightForearm, Axis::X, fore},
            {kBoneLeftUpperArm, Axis::Z, 8},     {kBoneRightUpperArm, Axis::Z, -8}};
}

Lift walkBob(float depth) { return {-depth / 2, -depth / 2, 0.25f, 2}; }

// Seated: thighs forward, shins down, the body lowered onto a seat.
constexpr float kSeatDrop = -3.9f;
Swings seatedLegs()
{
    return {{kBoneLeftThigh, Axis::X, -88},  {kBoneRightThigh, Axis::X, -88}, {kBoneLeftShin, Axis::X, 85},
            {kBoneRightShin, Axis::X, 85},   {kBoneLeftThigh, Axis::Z, 6},    {kBoneRightThigh, Axis::Z, -6},
            {kBoneSkirtFront, Axis::X, -70}, {kBoneSkirtBack, Axis::X, 10}};
}

Swings breathing()
{
    return {{kBoneChest, Axis::X, 0, 1.5f}, {kBoneHead, Axis::Y, 0, 5, 0.3f}, {kBoneHead, Axis::X, 0, 2, 0.6f}};
}

// Both hands on a shaft raised over the head and brought down hard.
Swings chopping(float lean)
{
    return {{kBoneRightUpperArm, Axis::X, -100, 60},
            {kBoneLeftUpperArm, Axis::X, -95, 55},
            {kBoneRightForearm, Axis::X, -25, 20, 0.1f},
            {kBoneLeftForearm, Axis::X, -30, 20, 0.1f},
            {kBoneRightUpperArm, Axis::Z, 12},
            {kBoneLeftUpperArm, Axis::Z, -12},
            {kBoneChest, Axis::X, lean, -lean * 0.8f},
            {kBoneHead, Axis::X, 10, -6},
            {kBoneLeftThigh, Axis::X, -12},
            {kBoneRightThigh, Axis::X, 8},
            {kBoneLeftShin, Axis::X, 10}};
}

// One arm striking with a hammer while the other steadies the work.
Swings hammering(float lean)
{
    return {{kBoneRightUpperArm, Axis::X, -60, 35}, {kBoneRightForearm, Axis::X, -55, 30, 0.1f},
            {kBoneLeftUpperArm, Axis::X, -45},      {kBoneLeftForearm, Axis::X, -45},
            {kBoneChest, Axis::X, lean, 4, 0.5f},   {kBoneHead, Axis::X, 12}};
}

std::vector<Motion> citizenMotions()
{
    const Swings seated = seatedLegs() + Swings{{kBoneLeftUpperArm, Axis::X, -25},
                                                {kBoneRightUpperArm, Axis::X, -25},
                                                {kBoneLeftForearm, Axis::X, -40},
                                                {kBoneRightForearm, Axis::X, -40}};
    const Lift seat{kSeatDrop, 0};
    // Standing to seated; the same swings with the ease reversed stand up.
    const Swings sittingDown = {{kBoneLeftThigh, Axis::X, 0, -88},    {kBoneRightThigh, Axis::X, 0, -88},
                                {kBoneLeftShin, Axis::X, 0, 85},      {kBoneRightShin, Axis::X, 0, 85},
                                {kBoneSkirtFront, Axis::X, 0, -70},   {kBoneChest, Axis::X, 0, 25, 0, 0},
                                {kBoneLeftUpperArm, Axis::X, 0, -25}, {kBoneRightUpperArm, Axis::X, 0, -25}};
    const Swings standingUp = {{kBoneLeftThigh, Axis::X, -88, 88},    {kBoneRightThigh, Axis::X, -88, 88},
                               {kBoneLeftShin, Axis::X, 85, -85},     {kBoneRightShin, Axis::X, 85, -85},
                               {kBoneSkirtFront, Axis::X, -70, 70},   {kBoneChest, Axis::X, 0, 25, 0, 0},
                               {kBoneLeftUpperArm, Axis::X, -25, 25}, {kBoneRightUpperArm, Axis::X, -25, 25}};
    const Swings kneeling = {{kBoneLeftThigh, Axis::X, -85},
                             {kBoneLeftShin, Axis::X, 85},
                             {kBoneRightThigh, Axis::X, 5},
                             {kBoneRightShin, Axis::X, 88},
                             {kBoneSkirtFront, Axis::X, -50}};
    // Hands steadying the yoke on the shoulders, a little out to the sides.
    const Swings yoke = {{kBoneLeftUpperArm, Axis::Z, 55},
                         {kBoneRightUpperArm, Axis::Z, -55},
                         {kBoneLeftForearm, Axis::Z, 75},
                         {kBoneRightForearm, Axis::Z, -75}};

    return {
        {"citizen_stand.anim", 32, false,
         breathing() + Swings{{kBonePelvis, Axis::Z, 0, 1.5f},
                              {kBoneLeftUpperArm, Axis::Z, 4},
                              {kBoneRightUpperArm, Axis::Z, -4},
                              {kBoneLeftForearm, Axis::X, -8},
                              {kBoneRightForearm, Axis::X, -8}}},
        {"citizen_hammer.anim", 12, false, hammering(12)},
        {"citizen_sit.anim", 32, false, seated + breathing(), seat},
        {"citizen_walk.anim", 16, false, walkingLegs(24) + swingingArms(20) + Swings{{kBoneHead, Axis::X, 3}},
         walkBob(0.5f)},
        // Goods held in both hands before the chest.
        {"citizen_walk_carry.anim", 16, false, walkingLegs(18) + heldArms(-40, -60), walkBob(0.4f)},
        // A bucket hanging from the right hand, the body leaning away from it.
        {"citizen_walk_carry_bucket.anim", 16, false,
         walkingLegs(20) + Swings{{kBoneRightUpperArm, Axis::Z, -12},
                                  {kBoneRightForearm, Axis::X, -5},
                                  {kBoneLeftUpperArm, Axis::X, 0, -18, 0.5f},
                                  {kBoneLeftUpperArm, Axis::Z, 20},
                                  {kBoneChest, Axis::Z, 5}},
         walkBob(0.4f)},
        // A heavy load held high against the chest, short steps, leaning back.
        {"citizen_walk_carry_heavy.anim", 16, false,
         walkingLegs(13) + heldArms(-75, -70) + Swings{{kBoneChest, Axis::X, -6}}, walkBob(0.6f)},
        // Pulling a hand cart by its shafts: arms back and low, leaning into it.
        {"citizen_walk_cart.anim", 16, false,
         walkingLegs(20) + heldArms(12, -25) + Swings{{kBoneChest, Axis::X, 14}, {kBoneHead, Axis::X, -8}},
         walkBob(0.5f)},
        {"citizen_row.anim", 24, false,
         seatedLegs() + Swings{{kBoneLeftUpperArm, Axis::X, -60, 30},
                               {kBoneRightUpperArm, Axis::X, -60, 30},
                               {kBoneLeftForearm, Axis::X, -35, 30, 0.25f},
                               {kBoneRightForearm, Axis::X, -35, 30, 0.25f},
                               {kBoneChest, Axis::X, 10, 15, 0.5f}},
         seat},
        // A sickle swept low across, the left hand gathering the stalks.
        {"citizen_reap.anim", 16, false,
         Swings{{kBoneChest, Axis::X, 35},
                {kBoneChest, Axis::Y, 0, 15},
                {kBoneRightUpperArm, Axis::X, -50, 10},
                {kBoneRightUpperArm, Axis::Z, 0, -30},
                {kBoneRightForearm, Axis::X, -30},
                {kBoneLeftUpperArm, Axis::X, -45, 10, 0.5f},
                {kBoneLeftForearm, Axis::X, -40},
                {kBoneLeftThigh, Axis::X, -20},
                {kBoneLeftShin, Axis::X, 25},
                {kBoneRightThigh, Axis::X, 10}},
         Lift{-0.3f, 0}},
        {"citizen_riding_stand.anim", 32, false,
         heldArms(-30, -50) + Swings{{kBonePelvis, Axis::Z, 0, 2}, {kBoneChest, Axis::Z, 0, -3, 0.1f}}},
        // Behind the plough, hands low on its handles.
        {"citizen_walk_plough.anim", 16, false,
         walkingLegs(18) + heldArms(-30, -30) + Swings{{kBoneChest, Axis::X, 15}}, walkBob(0.5f)},
        // One end of a log on the right shoulder.
        {"citizen_walk_log.anim", 16, false,
         walkingLegs(18) + Swings{{kBoneRightUpperArm, Axis::Z, -70},
                                  {kBoneRightUpperArm, Axis::X, -40},
                                  {kBoneRightForearm, Axis::X, -120},
                                  {kBoneLeftUpperArm, Axis::X, 0, -15, 0.5f},
                                  {kBoneHead, Axis::Z, 10}},
         walkBob(0.5f)},
        {"citizen_stand_up.anim", 12, true, standingUp, Lift{kSeatDrop, 0, 0, 0, true}},
        {"citizen_sit_down.anim", 12, true, sittingDown, Lift{kSeatDrop, 0}},
        // Crossing oneself: the right hand to the brow, the head bowed.
        {"citizen_cross.anim",
         16,
         true,
         {{kBoneRightUpperArm, Axis::X, 0, -35},
          {kBoneRightForearm, Axis::X, 0, -125},
          {kBoneRightUpperArm, Axis::Z, 0, 15, 0, 0},
          {kBoneHead, Axis::X, 0, 20, 0, 0}}},
        {"citizen_axe.anim", 12, false, chopping(15)},
        {"citizen_mine.anim", 12, false, chopping(25), Lift{-0.3f, 0}},
        // Pouring: the bucket lifted forward and tipped.
        {"citizen_pour_bucket.anim",
         16,
         true,
         {{kBoneRightUpperArm, Axis::X, 0, -80},
          {kBoneRightForearm, Axis::X, 0, -30},
          {kBoneRightForearm, Axis::Z, 0, -40},
          {kBoneChest, Axis::X, 0, 15}}},
        // A shovel pushed in with the foot, then lifted.
        {"citizen_dig.anim",
         16,
         false,
         {{kBoneChest, Axis::X, 30, 12},
          {kBoneRightUpperArm, Axis::X, -45, 20},
          {kBoneLeftUpperArm, Axis::X, -55, 20},
          {kBoneRightForearm, Axis::X, -30, 15, 0.25f},
          {kBoneLeftForearm, Axis::X, -50, 15, 0.25f},
          {kBoneRightThigh, Axis::X, -20, 12, 0.5f},
          {kBoneRightShin, Axis::X, 20, 12, 0.5f},
          {kBoneLeftShin, Axis::X, 12}},
         Lift{-0.5f, 0}},
        {"citizen_walk_koromyslo_male.anim", 16, false, walkingLegs(18) + yoke, walkBob(0.5f)},
        {"citizen_walk_koromyslo_female.anim", 16, false, walkingLegs(15) + yoke + Swings{{kBonePelvis, Axis::Z, 0, 4}},
         walkBob(0.4f)},
        {"citizen_hammer_kneel.anim", 12, false, kneeling + hammering(25), Lift{-3.6f, 0}},
        // Chin on the right hand, the left arm across the body.
        {"citizen_think.anim",
         32,
         false,
         {{kBoneRightUpperArm, Axis::X, -25},
          {kBoneRightForearm, Axis::X, -130},
          {kBoneLeftUpperArm, Axis::X, -20},
          {kBoneLeftForearm, Axis::X, -90},
          {kBoneLeftForearm, Axis::Y, 40},
          {kBoneHead, Axis::X, 10},
          {kBoneHead, Axis::Z, 0, 6},
          {kBonePelvis, Axis::Z, 0, 1.5f}}},
        // The crew of a trading boat, seated and swaying with the water.
        {"citizen_sit_baidak.anim", 32, false, seated + Swings{{kBonePelvis, Axis::Z, 0, 3}}, seat},
    };
}

Swings animalWalk()
{
    return {{kAnimalFrontLeftLeg, Axis::X, 0, 20},          {kAnimalBackRightLeg, Axis::X, 0, 20},
            {kAnimalFrontRightLeg, Axis::X, 0, 20, 0.5f},   {kAnimalBackLeftLeg, Axis::X, 0, 20, 0.5f},
            {kAnimalFrontLeftHoof, Axis::X, 12, 12, 0.75f}, {kAnimalFrontRightHoof, Axis::X, 12, 12, 0.25f},
            {kAnimalBackLeftHoof, Axis::X, -12, 12, 0.25f}, {kAnimalBackRightHoof, Axis::X, -12, 12, 0.75f},
            {kAnimalNeck, Axis::X, 0, 4, 0.25f, 2},         {kAnimalTail, Axis::Y, 0, 10}};
}

std::vector<Motion> animalMotions()
{
    const Swings idle = {{kAnimalNeck, Axis::X, 0, 3}, {kAnimalTail, Axis::Y, 0, 6, 0.2f}};
    const Swings eating = {{kAnimalNeck, Axis::X, 45}, {kAnimalHead, Axis::X, 0, 10, 0, 2}};
    const Swings lower = {{kAnimalNeck, Axis::X, 0, 45}};
    const Swings raise = {{kAnimalNeck, Axis::X, 45, -45}};
    const Swings tail = {{kAnimalTail, Axis::Y, 0, 30, 0, 2}, {kAnimalNeck, Axis::X, 0, 2}};
    const Swings shake = {{kAnimalNeck, Axis::Z, 0, 15, 0, 3}, {kAnimalHead, Axis::Y, 0, 15, 0, 3}};
    const Swings chickWalk = {
        {kChickLeftLeg, Axis::X, 0, 25}, {kChickRightLeg, Axis::X, 0, 25, 0.5f}, {kChickHead, Axis::X, 0, 8, 0, 2}};
    const Swings chickPeck = {{kChickHead, Axis::X, 25, 25, 0, 2}, {kChickBody, Axis::X, 0, 15}};
    return {
        {"cow_idle.anim", 16, false, idle},
        {"cow_walk.anim", 16, false, animalWalk()},
        {"cow_eating_start.anim", 8, true, lower},
        {"cow_eating_finish.anim", 8, true, raise},
        {"cow_eating_loop.anim", 16, false, eating},
        {"cow_idle_tail.anim", 16, false, tail},
        {"cow_idle_shake.anim", 16, false, shake},
        {"horse_idle.anim", 16, false, idle},
        {"horse_walk.anim", 16, false, animalWalk()},
        {"horse_eating_start.anim", 8, true, lower},
        {"horse_eating_finish.anim", 8, true, raise},
        {"horse_eating_loop.anim", 16, false, eating},
        {"horse_idle_tail.anim", 16, false, tail},
        {"horse_idle_head_shake.anim", 16, false, shake},
        {"sheep_idle.anim", 16, false, idle},
        {"sheep_walk.anim", 16, false, animalWalk()},
        {"sheep_eating_start.anim", 8, true, lower},
        {"sheep_eating_finish.anim", 8, true, raise},
        {"sheep_eating_loop.anim", 16, false, eating},
        {"sheep_idle_tail.anim", 16, false, tail},
        {"sheep_idle_shake.anim", 16, false, shake},
        {"pig_idle.anim", 16, false, idle},
        {"pig_walk.anim", 16, false, animalWalk()},
        {"pig_peck2.anim", 16, false, eating},
        {"chick_idle.anim", 16, false, {{kChickHead, Axis::Y, 0, 20}}},
        {"chick_walk.anim", 16, false, chickWalk},
        {"chick_peck.anim", 16, false, chickPeck},
        {"building_smeltery_bellows.anim",
         16,
         false,
         {{kBellowsBoard, Axis::X, 0, 12}, {kBellowsHandle, Axis::X, 0, -12}}},
    };
}

float swingDegrees(const Swing& swing, float t, bool once)
{
    if (!once) return swing.bias + swing.amplitude * std::sin(2 * kPi * (swing.cycles * t + swing.phase));
    if (swing.cycles == 0) // there and back
        return swing.bias + swing.amplitude * std::sin(kPi * t);
    return swing.bias + swing.amplitude * (0.5f - 0.5f * std::cos(kPi * t));
}

float liftHeight(const Lift& lift, float t, bool once)
{
    if (!once) return lift.bias + lift.amplitude * std::cos(2 * kPi * lift.cycles * (t - lift.phase));
    const float eased = 0.5f - 0.5f * std::cos(kPi * t);
    return lift.rising ? lift.bias * (1 - eased) : lift.bias * eased;
}

// Multiplies two rotations (a after b).
std::array<float, 4> multiply(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

animFile animationFor(const Motion& motion)
{
    const std::size_t bones = skeletonBones(skeletonForAnimation(motion.file)).size();
    animFileSection frames;
    for (int k = 0; k < motion.frames; ++k) {
        // A play-once motion reaches its pose on the last frame.
        const float t =
            motion.once ? static_cast<float>(k) / (motion.frames - 1) : static_cast<float>(k) / motion.frames;
        animFileFrame frame;
        frame.vRootOffset = {0, liftHeight(motion.lift, t, motion.once), 0};
        for (std::size_t b = 0; b < bones; ++b) {
            animFileKey key;
            key.iBone = static_cast<std::int32_t>(b);
            for (const Swing& swing : motion.swings) {
                if (swing.bone != static_cast<int>(b)) continue;
                // The pose code applies a key's matrix transposed, so the key
                // holds the inverse of the turn it is to make.
                const float half = swingDegrees(swing, t, motion.once) * kPi / 360.0f;
                std::array<float, 4> q{0, 0, 0, std::cos(half)};
                q[static_cast<int>(swing.axis)] = -std::sin(half);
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
        if (!writeGameFile(gameDir, skeletonFile(id), bytes)) return false;
    }
    return true;
}

bool writeAnimations(const std::filesystem::path& gameDir)
{
    for (const auto& list : {citizenMotions(), animalMotions()})
        for (const Motion& motion : list) {
            std::vector<std::uint8_t> bytes;
            std::string error;
            if (motion.once != isPlayOnceAnimation(motion.file)) {
                std::fprintf(stderr, "vadrel_content: %s: its owner plays it %s\n", motion.file,
                             motion.once ? "in a loop" : "once");
                return false;
            }
            if (!encodeAnimFile(animationFor(motion), bytes, error)) {
                std::fprintf(stderr, "vadrel_content: %s: %s\n", motion.file, error.c_str());
                return false;
            }
            if (!writeGameFile(gameDir, std::string("models/") + motion.file, bytes)) return false;
        }
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(skeletons, content::writeSkeletons);
CONTENT_STEP(animations, content::writeAnimations);

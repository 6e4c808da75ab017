/*
 * Holds the skeletons of the placeholder models and the rules that tie file names to them. The
 * bone lists are built together on first use and then handed out by reference, looked up by
 * skeleton id. Animation names lead to a skeleton id by their prefix, and model names lead to a
 * joint count. The four-legged animals share one bone list, which differs between them only in
 * scale.
 */
#include "rigs.h"

#include <string>

namespace content {
namespace {

// Each entry is a parent index and a position. A bone's index is its place in the list and parents
// refer to it, so inserting or moving an entry means changing the bone constants too. Positions
// are in model space, not relative to the parent: the left leg runs down through y = 9, 5 and 1.
std::vector<skeletonFileBone> citizenBones()
{
    // Bind pose standing upright, about 18 units tall, facing +z; left is +x.
    return {
        {-1, {0, 9, 0}},             // pelvis
        {kBonePelvis, {1.2f, 9, 0}}, // left thigh
        {kBoneLeftThigh, {1.2f, 5, 0}},
        {kBoneLeftShin, {1.2f, 1, 0}},
        {kBonePelvis, {-1.2f, 9, 0}}, // right thigh
        {kBoneRightThigh, {-1.2f, 5, 0}},
        {kBoneRightShin, {-1.2f, 1, 0}},
        {kBonePelvis, {0, 13, 0}},   // chest
        {kBoneChest, {0, 16, 0}},    // head
        {kBoneChest, {2.4f, 15, 0}}, // left upper arm
        {kBoneLeftUpperArm, {2.4f, 12, 0}},
        {kBoneLeftForearm, {2.4f, 9.5f, 0}},
        {kBoneChest, {-2.4f, 15, 0}}, // right upper arm
        {kBoneRightUpperArm, {-2.4f, 12, 0}},
        {kBoneRightForearm, {-2.4f, 9.5f, 0}},
        {kBonePelvis, {0, 9, 1.2f}},     // skirt front
        {kBonePelvis, {0, 9, -1.2f}},    // skirt back
        {kBoneHead, {0, 17.5f, -0.5f}},  // hair
        {kBoneHair, {0, 16.5f, -1.4f}},  // braid
        {kBonePelvis, {0, 10.5f, 1.0f}}, // belly
    };
}

// Scaling is from the origin, so proportions hold and height 0 stays at 0. At the pig's 0.55 the
// body bone sits at y = 12 * 0.55 = 6.6.
std::vector<skeletonFileBone> animalBones(float s)
{
    // A cow-sized animal facing +z; s scales the whole rig.
    auto p = [s](float x, float y, float z) { return fileVec3{x * s, y * s, z * s}; };
    // The front legs hang from the shoulders and the back legs from the body. Each leg is an upper
    // bone at y = 10 followed by a lower one at y = 4.
    return {
        {-1, p(0, 12, -2)},               // body (hips)
        {kAnimalBody, p(0, 12, 7)},       // shoulders
        {kAnimalShoulders, p(0, 14, 10)}, // neck
        {kAnimalNeck, p(0, 15, 13)},      // head
        {kAnimalBody, p(0, 12, -9)},      // tail
        {kAnimalShoulders, p(2.5f, 10, 7)},
        {kAnimalFrontLeftLeg, p(2.5f, 4, 7)},
        {kAnimalShoulders, p(-2.5f, 10, 7)},
        {kAnimalFrontRightLeg, p(-2.5f, 4, 7)},
        {kAnimalBody, p(2.5f, 10, -7)},
        {kAnimalBackLeftLeg, p(2.5f, 4, -7)},
        {kAnimalBody, p(-2.5f, 10, -7)},
        {kAnimalBackRightLeg, p(-2.5f, 4, -7)},
    };
}

std::vector<std::vector<skeletonFileBone>> buildSkeletons()
{
    // Filled by id, so the order of the assignments does not matter. An id without an assignment
    // would keep an empty bone list.
    std::vector<std::vector<skeletonFileBone>> all(kSkeletonCount);
    // A single root bone at the origin, the least a skeleton here has.
    all[kSkeletonTest] = {{-1, {0, 0, 0}}};
    all[kSkeletonHorse] = animalBones(animalScale(kSkeletonHorse));
    all[kSkeletonCitizen] = citizenBones();
    all[kSkeletonCow] = animalBones(animalScale(kSkeletonCow));
    // All three other bones hang directly from the body: one in front and above, and a mirrored
    // pair at x = 0.6 and -0.6.
    all[kSkeletonChick] = {
        {-1, {0, 2, 0}}, {kChickBody, {0, 3.5f, 1}}, {kChickBody, {0.6f, 1.5f, 0}}, {kChickBody, {-0.6f, 1.5f, 0}}};
    all[kSkeletonPig] = animalBones(animalScale(kSkeletonPig));
    all[kSkeletonSheep] = animalBones(animalScale(kSkeletonSheep));
    // A chain rather than a fan: the third bone hangs from the second, so it follows when that one
    // moves.
    all[kSkeletonBellows] = {{-1, {0, 0, 0}}, {kBellowsBase, {0, 3, -4}}, {kBellowsBoard, {0, 3, 6}}};
    return all;
}

} // namespace

// Skeletons without a case get 1, which leaves the cow at the size written in animalBones. The
// horse's body bone rises from y = 12 to 13.8.
float animalScale(int skeleton)
{
    switch (skeleton) {
    case kSkeletonHorse: return 1.15f;
    case kSkeletonPig: return 0.55f;
    case kSkeletonSheep: return 0.65f;
    default: return 1.0f;
    }
}

const char* skeletonFile(int id)
{
    // Listed in the order of the skeleton ids, as the id is used as the index. The array size
    // follows kSkeletonCount, so a new id without a name here gives a null pointer.
    static constexpr const char* files[kSkeletonCount] = {
        "models/test.skeleton",         "models/horse.skeleton",
        "models/citizen.skeleton",      "models/cow.skeleton",
        "models/chick.skeleton",        "models/pig.skeleton",
        "models/animal_sheep.skeleton", "models/building_smeltery_bellows.skeleton"};
    return id >= 0 && id < kSkeletonCount ? files[id] : nullptr;
}

// The reference stays valid until the program ends, because both lists are static. An id out of
// range gives the empty list instead of an error, so callers can loop over the result without
// checking.
const std::vector<skeletonFileBone>& skeletonBones(int id)
{
    static const std::vector<std::vector<skeletonFileBone>> all = buildSkeletons();
    static const std::vector<skeletonFileBone> none;
    return id >= 0 && id < kSkeletonCount ? all[id] : none;
}

// The prefix alone decides: "cow_eating_start.anim" gives the cow skeleton. No prefix here begins
// with another, so the order of the tests does not matter. Unknown names fall back to the one-bone
// test skeleton without any report.
int skeletonForAnimation(std::string_view anim)
{
    if (anim.starts_with("building_smeltery_bellows")) return kSkeletonBellows;
    if (anim.starts_with("citizen_")) return kSkeletonCitizen;
    if (anim.starts_with("cow_")) return kSkeletonCow;
    if (anim.starts_with("chick_")) return kSkeletonChick;
    if (anim.starts_with("horse_")) return kSkeletonHorse;
    if (anim.starts_with("pig_")) return kSkeletonPig;
    if (anim.starts_with("sheep_")) return kSkeletonSheep;
    return kSkeletonTest;
}

bool isPlayOnceAnimation(std::string_view anim)
{
    for (std::string_view once :
         {"citizen_stand_up.anim", "citizen_sit_down.anim", "citizen_cross.anim", "citizen_pour_bucket.anim"})
        if (anim == once) return true;
    // The dot in the pattern makes the word end the name before the extension:
    // "cow_eating_start.anim" matches, while "cow_eating.anim" does not.
    return anim.find("_eating_start.") != std::string_view::npos ||
           anim.find("_eating_finish.") != std::string_view::npos;
}

// Citizens are matched by prefix, but the other models by their full name with extension, so
// "animal_pig.tst" gives -1 although "animal_pig.tst2" is known. The result is a count: with 3
// joints the valid bone indexes are 0 to 2.
int jointLimitForModel(std::string_view model)
{
    if (model.starts_with("citizen_")) return kCitizenBoneCount;
    if (model == "animal_cow.tst" || model == "animal_ox.tst" || model == "animal_horse.tst" ||
        model == "animal_sheep.tst" || model == "animal_sheep_horns.tst" || model == "animal_pig.tst2")
        return kAnimalBoneCount;
    if (model == "animal_chick.tst") return kChickBoneCount;
    if (model == "building_smeltery_bellows.tst") return kBellowsBoneCount;
    if (model == "construction_flag.tst" || model == "animal_bird.tst2") return 3;
    if (model == "plough.tst") return 2;
    if (model == "animal_duck.tst" || model == "messenger.tst") return 1;
    // Tells the caller that this table has no joint count for the model; it must not be used as a
    // limit itself.
    return -1;
}

} // namespace content

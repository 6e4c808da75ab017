#pragma once
// The skeletons of citizens, animals and the smeltery bellows, and which
// skeleton drives which animation and skinned model. Bone meanings that the
// game's code relies on are named here.

#include "assets/skeleton_file.h"

#include <string_view>
#include <vector>

namespace content {

enum SkeletonId : int {
    kSkeletonTest = 0,
    kSkeletonHorse,
    kSkeletonCitizen,
    kSkeletonCow,
    kSkeletonChick,
    kSkeletonPig,
    kSkeletonSheep,
    kSkeletonBellows,
    kSkeletonCount
};

// Citizen bones; the game holds tools in the right hand, scales the head for
// children and swells the belly with pregnancy.
enum CitizenBone : int {
    kBonePelvis = 0,
    kBoneLeftThigh,
    kBoneLeftShin,
    kBoneLeftFoot,
    kBoneRightThigh,
    kBoneRightShin,
    kBoneRightFoot,
    kBoneChest,
    kBoneHead,
    kBoneLeftUpperArm,
    kBoneLeftForearm,
    kBoneLeftHand,
    kBoneRightUpperArm,
    kBoneRightForearm,
    kBoneRightHand,
    kBoneSkirtFront,
    kBoneSkirtBack,
    kBoneHair,
    kBoneBraid,
    kBoneBelly,
    kCitizenBoneCount
};

// Four-legged animals share one layout, scaled per kind.
enum AnimalBone : int {
    kAnimalBody = 0,
    kAnimalShoulders,
    kAnimalNeck,
    kAnimalHead,
    kAnimalTail,
    kAnimalFrontLeftLeg,
    kAnimalFrontLeftHoof,
    kAnimalFrontRightLeg,
    kAnimalFrontRightHoof,
    kAnimalBackLeftLeg,
    kAnimalBackLeftHoof,
    kAnimalBackRightLeg,
    kAnimalBackRightHoof,
    kAnimalBoneCount
};

enum ChickBone : int { kChickBody = 0, kChickHead, kChickLeftLeg, kChickRightLeg, kChickBoneCount };
enum BellowsBone : int { kBellowsBase = 0, kBellowsBoard, kBellowsHandle, kBellowsBoneCount };

// "models/..." file name of a skeleton.
const char* skeletonFile(int id);
const std::vector<skeletonFileBone>& skeletonBones(int id);

// Size of a four-legged animal relative to the cow.
float animalScale(int skeleton);

// The skeleton an animation file is played on: chosen by the name's prefix,
// except the bellows, whose building forces its own.
int skeletonForAnimation(std::string_view animFile);

// Animations their owners play once and hold at the last frame; all others
// loop, so their last frame must lead smoothly back into the first.
bool isPlayOnceAnimation(std::string_view animFile);

// Joints a skinned model may use: its skeleton's bone count, or the number of
// joints its code sets for models without a skeleton. -1: not a skinned model.
int jointLimitForModel(std::string_view modelFile);

} // namespace content

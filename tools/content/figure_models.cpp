// Skinned models, authored in the bind pose of the skeleton that drives them:
// every body part is a box bound to the bone it hangs from.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/rigs.h"

namespace content {
namespace {

// Builds jointed models out of boxes and cards, each bound to a single bone so that it moves
// rigidly with it. figureModel picks a builder by file name; animals and bellows take their joint
// positions from the skeleton tables, while codePosed uses literal positions and joint numbers.
// The MeshBuilder carries the current swatch and bone from call to call, so both must be set
// before the shapes they apply to.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The position is used as a point in model space, not as an offset from a parent bone: limb()
// compares it directly with fixed points.
fileVec3 bonePosition(int skeleton, int bone) { return skeletonBones(skeleton)[bone].vPosition; }

// A box around the segment from bone `from` to the point `to`, bound to `from`.
void limb(MeshBuilder& mesh, int skeleton, int bone, fileVec3 to, float half)
{
    const fileVec3 a = bonePosition(skeleton, bone);
    // Takes the minimum and maximum on each axis, so `to` may lie on any side of the bone. The box
    // stays aligned to the axes: from (0, 0, 0) to (0, 4, 4) with half 1 it measures 2 by 6 by 6.
    const fileVec3 lo{std::min(a.x, to.x) - half, std::min(a.y, to.y) - half, std::min(a.z, to.z) - half};
    const fileVec3 hi{std::max(a.x, to.x) + half, std::max(a.y, to.y) + half, std::max(a.z, to.z) + half};
    mesh.setBone(bone);
    mesh.box(lo, hi);
}

// The box moves with `bone`; `child` only says where it ends, and a part bound to `child` can
// carry on from there.
void limbToBone(MeshBuilder& mesh, int skeleton, int bone, int child, float half)
{
    limb(mesh, skeleton, bone, bonePosition(skeleton, child), half);
}

void fourLegged(MeshBuilder& mesh, std::string_view name, int s)
{
    // Scales the hand-written points and thicknesses to the skeleton's size. Bone positions are
    // used as they come, so they must not be multiplied again.
    const float k = animalScale(s);
    mesh.setSwatch(s == kSkeletonPig     ? kSwatchPink
                   : s == kSkeletonSheep ? kSwatchWool
                   : s == kSkeletonHorse ? kSwatchDarkWood
                                         : kSwatchFur);
    limb(mesh, s, kAnimalBody, {0, 12 * k, 3 * k}, 3.2f * k);
    limbToBone(mesh, s, kAnimalShoulders, kAnimalNeck, 2.8f * k);
    limbToBone(mesh, s, kAnimalNeck, kAnimalHead, 1.5f * k);
    limb(mesh, s, kAnimalHead, {0, 14 * k, 17 * k}, 1.6f * k);
    limb(mesh, s, kAnimalTail, {0, 8 * k, -10 * k}, 0.4f * k);
    for (int leg : {kAnimalFrontLeftLeg, kAnimalFrontRightLeg, kAnimalBackLeftLeg, kAnimalBackRightLeg}) {
        // Relies on the skeleton numbering each lower leg directly after its upper leg.
        limbToBone(mesh, s, leg, leg + 1, 0.8f * k);
        const fileVec3 hoof = bonePosition(s, leg + 1);
        limb(mesh, s, leg + 1, {hoof.x, 0, hoof.z}, 0.7f * k);
    }
    // Of the names figureModel sends here, only the sheep are matched by prefix, so only they can
    // carry this part. Both horns hang from the head bone.
    if (contains(name, "horns")) {
        mesh.setSwatch(kSwatchLinen);
        limb(mesh, s, kAnimalHead, {1.5f * k, 17 * k, 13 * k}, 0.4f * k);
        limb(mesh, s, kAnimalHead, {-1.5f * k, 17 * k, 13 * k}, 0.4f * k);
    }
}

void chick(MeshBuilder& mesh)
{
    const int s = kSkeletonChick;
    mesh.setSwatch(kSwatchWhite);
    limb(mesh, s, kChickBody, {0, 2.2f, -0.8f}, 1.0f);
    limb(mesh, s, kChickHead, {0, 3.8f, 1.4f}, 0.5f);
    mesh.setSwatch(kSwatchOrange);
    limb(mesh, s, kChickLeftLeg, {0.6f, 0, 0}, 0.15f);
    limb(mesh, s, kChickRightLeg, {-0.6f, 0, 0}, 0.15f);
}

void bellows(MeshBuilder& mesh)
{
    const int s = kSkeletonBellows;
    mesh.setSwatch(kSwatchDarkWood);
    limb(mesh, s, kBellowsBase, {0, 0.5f, 6}, 2.5f);
    mesh.setSwatch(kSwatchClay);
    // The board's box ends at the handle's joint, but the handle has a bone of its own and can
    // move separately.
    limbToBone(mesh, s, kBellowsBoard, kBellowsHandle, 2.2f);
    mesh.setSwatch(kSwatchWood);
    limb(mesh, s, kBellowsHandle, {0, 3, 9}, 0.4f);
}

// Models whose joints the game sets in code: each part on its joint.
void codePosed(MeshBuilder& mesh, std::string_view name)
{
    // The joint numbers in these branches must match the ones the game poses. The flag's cloth is
    // two cards on joints 1 and 2, so its halves can turn separately.
    if (name == "construction_flag.tst") {
        mesh.setSwatch(kSwatchDarkWood);
        mesh.setBone(0);
        mesh.box({-0.3f, 0, -0.3f}, {0.3f, 20, 0.3f});
        mesh.setSwatch(kSwatchRed);
        mesh.setBone(1);
        mesh.card({2, 16, 0}, 2, 4, 0);
        mesh.setBone(2);
        mesh.card({6, 16, 0}, 2, 4, 0);
    } else if (name == "animal_bird.tst2") {
        mesh.setSwatch(kSwatchBlack);
        mesh.setBone(0);
        mesh.box({-0.4f, -0.3f, -1}, {0.4f, 0.3f, 1});
        mesh.setBone(1);
        mesh.card({1.5f, 0, 0}, 1, 0.2f, 1.5708f);
        mesh.setBone(2);
        mesh.card({-1.5f, 0, 0}, 1, 0.2f, 1.5708f);
    } else if (name == "animal_duck.tst") {
        // Sets no bone, so both boxes stay on the one the new builder starts with; the messenger
        // below does the same.
        mesh.setSwatch(kSwatchWhite);
        mesh.box({-1.2f, 0, -2}, {1.2f, 2, 2});
        mesh.setSwatch(kSwatchLeaf);
        mesh.box({-0.6f, 2, 1.2f}, {0.6f, 3.4f, 2.4f});
    } else if (name == "plough.tst") {
        mesh.setSwatch(kSwatchWood);
        mesh.setBone(0);
        mesh.box({-0.4f, 4, 0}, {0.4f, 5, 20});
        mesh.setSwatch(kSwatchIron);
        mesh.setBone(1);
        mesh.box({-1.5f, 0, -2}, {1.5f, 5.9f, 0});
    } else { // the messenger: a walking figure on one joint
        // This is also the fallback: a figure name that no branch recognises comes out as the
        // messenger.
        mesh.setSwatch(kSwatchBlue);
        mesh.box({-1.8f, 0, -1}, {1.8f, 14, 1});
        mesh.setSwatch(kSwatchSkin);
        mesh.box({-1.1f, 14, -1.1f}, {1.1f, 17.5f, 1.1f});
        mesh.setSwatch(kSwatchRed);
        mesh.box({-1.3f, 17.5f, -1.3f}, {1.3f, 18.5f, 1.3f});
    }
}

} // namespace

// A name counts as a figure once it has a joint limit, so adding one there also calls for a branch
// in figureModel.
bool isFigure(std::string_view name) { return jointLimitForModel(name) > 0; }

modelFile figureModel(std::string_view name)
{
    // Citizens return early and get neither the texture nor the anchor set below.
    if (name.starts_with("citizen_")) return citizenModel(name);
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    // Names are compared with their extension, and the pig and bird end in .tst2; a mismatch drops
    // through to codePosed.
    if (name == "animal_cow.tst" || name == "animal_ox.tst")
        fourLegged(mesh, name, kSkeletonCow);
    else if (name == "animal_horse.tst")
        fourLegged(mesh, name, kSkeletonHorse);
    else if (name.starts_with("animal_sheep"))
        fourLegged(mesh, name, kSkeletonSheep);
    else if (name == "animal_pig.tst2")
        fourLegged(mesh, name, kSkeletonPig);
    else if (name == "animal_chick.tst")
        chick(mesh);
    else if (name == "building_smeltery_bellows.tst")
        bellows(mesh);
    else
        codePosed(mesh, name);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content

#include "assets/anim_file.h"
#include "assets/animation.h"
#include "assets/skeleton_file.h"
#include "assets/skeleton_loader.h"
#include "assets/world_assets.h"

#include "model_folder.h"
#include "tests/support/captured_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;

quaternion aboutZ(float degrees)
{
    const float h = degrees * kPi / 360.0f;
    return {0, 0, std::sin(h), std::cos(h)};
}

// A chain of bones straight up the y axis, one unit apart; rootsAt lists
// bones that are roots of their own instead.
std::vector<skeletonFileBone> chain(int bones, std::vector<int> rootsAt = {})
{
    std::vector<skeletonFileBone> out;
    for (int i = 0; i < bones; ++i) {
        const bool root = i == 0 || std::find(rootsAt.begin(), rootsAt.end(), i) != rootsAt.end();
        out.push_back({root ? -1 : i - 1, {0, float(i), 0}});
    }
    return out;
}

void installSkeleton(const modelFolder& folder, worldAssets& world, int id, const std::vector<skeletonFileBone>& bones)
{
    std::string error;
    ASSERT_TRUE(saveSkeletonFile(folder.models() / "rig.skeleton", bones, error)) << error;
    world.m_aSkeletonBones.resize(kSkeletonCount);
    world.m_aSkeletonOffsets.resize(kSkeletonCount);
    world.m_aSkeletonParents.resize(kSkeletonCount);
    ASSERT_TRUE(loadSkeleton(str("rig.skeleton"), world.m_aSkeletonBones[id], world.m_aSkeletonOffsets[id],
                             world.m_aSkeletonParents[id], error))
        << error;
}

animationFrame frame(float time, std::vector<quaternion> keys, vec3 root = {})
{
    animationFrame f;
    f.m_flTime = time;
    f.m_vRootOffset = root;
    for (const auto& q : keys) {
        boneKey k;
        k.m_qRotation = q;
        f.m_aKeys.push(k);
    }
    return f;
}

animation compactAnim(std::vector<animationFrame> frames)
{
    animation a;
    a.m_bCompact = true;
    a.m_iSkeleton = kSkeletonCitizen;
    for (const auto& f : frames) a.addFrame(f);
    return a;
}

// Blends are not renormalised: equal keys blended with the angle floor come
// out up to 1e-4 larger.
void expectMatrix(const mat4& got, const mat4& want, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " element " << i;
}

mat4 rotationMatrix(const quaternion& q)
{
    const matrixFloats m = quatToMatrix(q);
    mat4 out;
    std::copy(m.begin(), m.end(), out.m);
    return out;
}

struct pose {
    chunk_array<mat4> matrices;
    chunk_array<vec3> joints;
};

pose poseOf(const animation& a, const worldAssets& world, float t, float headScale = 1, float bulge = 0)
{
    pose p;
    const auto& binds = world.m_aSkeletonBones[a.m_iSkeleton];
    p.matrices.resize(binds.size());
    p.joints = binds;
    a.computeBonePose(t, p.matrices, p.joints, headScale, bulge, world);
    return p;
}

TEST(Animation, RotationBetweenFramesLoopingOrHeld)
{
    animation a = compactAnim({frame(0.0f, {aboutZ(0)}), frame(0.5f, {aboutZ(90)})});
    expectMatrix(a.getBoneRotation(0, 0.25f), rotationMatrix(aboutZ(45)), "halfway");
    expectMatrix(a.getBoneRotation(0, 0.5f), rotationMatrix(aboutZ(90)), "on the second frame");
    expectMatrix(a.getBoneRotation(0, 0.75f), rotationMatrix(aboutZ(45)), "back toward the first");
    a.m_bNoLoop = true;
    expectMatrix(a.getBoneRotation(0, 0.75f), rotationMatrix(aboutZ(90)), "held");
    // Bones past the first frame's keys, and an empty animation: no rotation.
    expectMatrix(a.getBoneRotation(1, 0.25f), mat4(), "missing key");
    const animation empty;
    expectMatrix(empty.getBoneRotation(0, 0.3f), mat4(), "empty");
    EXPECT_EQ(empty.getRootOffset(0.3f), vec3());
}

TEST(Animation, OppositeQuaternionsAndMatrixKeysGiveTheSamePose)
{
    const quaternion q = aboutZ(60);
    const animation plain = compactAnim({frame(0, {q}), frame(0.5f, {aboutZ(0)})});
    const animation negated = compactAnim({frame(0, {{-q.x, -q.y, -q.z, -q.w}}), frame(0.5f, {aboutZ(0)})});
    animation matrices;
    for (const auto& f : {frame(0, {q}), frame(0.5f, {aboutZ(0)})}) {
        animationFrame m = f;
        m.m_aKeys[0].m_mRotation = rotationMatrix(m.m_aKeys[0].m_qRotation);
        m.m_aKeys[0].m_qRotation = quaternion{}; // only the matrix is read
        matrices.addFrame(m);
    }
    for (float t : {0.0f, 0.1f, 0.3f, 0.8f}) {
        expectMatrix(negated.getBoneRotation(0, t), plain.getBoneRotation(0, t), "negated");
        expectMatrix(matrices.getBoneRotation(0, t), plain.getBoneRotation(0, t), "matrix keys");
    }
}

TEST(Animation, PoseCarriesChildrenAroundTheirParents)
{
    modelFolder folder;
    worldAssets world;
    installSkeleton(folder, world, kSkeletonCitizen, chain(3));
    // The root turns 90 degrees about z; the middle bone a further 90.
    const animation a = compactAnim({frame(0, {aboutZ(90), aboutZ(90), aboutZ(0)}, {5, 0, 0})});
    const pose p = poseOf(a, world, 0.0f);
    // Root: its rotation about the origin, moved by the root offset; its
    // joint is left as the caller gave it.
    EXPECT_EQ(p.joints[0], vec3(0, 0, 0));
    // Bone 1 sat one unit up: the root's key turns it onto +x (the keys'
    // matrix table turns +y toward +x for a positive z quaternion).
    EXPECT_NEAR(p.joints[1].x, 1, 1e-5f);
    EXPECT_NEAR(p.joints[1].y, 0, 1e-5f);
    // Bone 2 hangs off bone 1, turned by both: one more unit along -y.
    EXPECT_NEAR(p.joints[2].x, 1, 1e-5f);
    EXPECT_NEAR(p.joints[2].y, -1, 1e-5f);
    // A vertex at a bone's bind position is drawn at the posed joint plus
    // the root offset.
    for (int i = 1; i < 3; ++i) {
        const vec3 drawn = p.matrices[i].transformPoint(world.m_aSkeletonBones[kSkeletonCitizen][i]);
        EXPECT_NEAR(drawn.x, p.joints[i].x + 5, 1e-5f) << i;
        EXPECT_NEAR(drawn.y, p.joints[i].y, 1e-5f) << i;
    }
    // The root offset moves every bone, the roots included.
    EXPECT_NEAR(p.matrices[0][12], 5, 1e-5f);
}

TEST(Animation, ShortKeyListsAndEmptyAnimationsStillFollowTheSkeleton)
{
    modelFolder folder;
    worldAssets world;
    installSkeleton(folder, world, kSkeletonCitizen, chain(3));
    // Only the root has a key; the later frame lacks even that one.
    animation a = compactAnim({frame(0, {aboutZ(90)}), frame(0.5f, {})});
    const pose p = poseOf(a, world, 0.0f);
    EXPECT_NEAR(p.joints[2].x, 2, 1e-5f); // unrotated, but carried by the root
    const pose late = poseOf(a, world, 0.5f);
    expectMatrix(late.matrices[0], mat4(), "a later frame without the key");

    animation empty;
    empty.m_iSkeleton = kSkeletonCitizen;
    const pose still = poseOf(empty, world, 0.4f);
    for (int i = 0; i < 3; ++i) expectMatrix(still.matrices[i], mat4(), "empty animation");
}

TEST(Animation, HeadScaleAndBulgeBones)
{
    struct scaleCase {
        int bone;
        float headScale, bulge;
        std::vector<int> roots;
        float diagonal;
    };
    const scaleCase cases[] = {
        {8, 1.7f, 0, {}, 1.7f},  {8, 1.0f, 0, {}, 1.0f},  {8, 1.7f, 0, {8}, 1.0f}, // a root head is not scaled
        {19, 1, 0.2f, {}, 1.2f}, {19, 1, 0.9f, {}, 1.3f}, {19, 1, 0.00005f, {}, 1.0f}, {19, 1, 0.9f, {19}, 1.0f},
    };
    for (const auto& c : cases) {
        modelFolder folder;
        worldAssets world;
        installSkeleton(folder, world, kSkeletonCitizen, chain(21, c.roots));
        const animation a = compactAnim({frame(0, std::vector<quaternion>(21))});
        const pose p = poseOf(a, world, 0.0f, c.headScale, c.bulge);
        for (int k : {0, 5, 10}) EXPECT_NEAR(p.matrices[c.bone][k], c.diagonal, 1e-6f) << "bone " << c.bone;
        // Its parent keeps its size; its children inherit the scale.
        EXPECT_NEAR(p.matrices[c.bone - 1][0], 1.0f, 1e-6f) << "bone " << c.bone;
        EXPECT_NEAR(p.matrices[c.bone + 1][0], c.diagonal, 1e-6f) << "bone " << c.bone;
    }
}

std::vector<std::uint8_t> animBytes(const animFile& a)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodeAnimFile(a, bytes, error)) << error;
    return bytes;
}

animFileSection framesSection(int count, float rootX)
{
    animFileSection s;
    for (int k = 0; k < count; ++k) {
        animFileFrame f;
        f.aKeys.resize(2);
        f.aKeys[1].aQuat = {0, 0, float(k) / 10, 1};
        f.vRootOffset = {rootX + k, 0, 0};
        s.aFrames.push_back(f);
    }
    return s;
}

TEST(Animation, LoadReadsEveryFramesSection)
{
    modelFolder folder;
    animFile file;
    file.aSections = {{"meta", {}}, framesSection(2, 0), framesSection(4, 10)};
    folder.writeBytes("walk.anim", animBytes(file));
    animation a;
    a.load(str("walk.anim"));
    EXPECT_EQ(std::string(a.m_sName.c_str()), "walk.anim");
    EXPECT_TRUE(a.m_bCompact);
    ASSERT_EQ(a.m_aFrames.size(), 6);
    const float times[] = {0, 0.5f, 0, 0.25f, 0.5f, 0.75f};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.m_aFrames[k].m_flTime, times[k]) << k;
    EXPECT_EQ(a.m_aFrames[3].m_vRootOffset, vec3(11, 0, 0));
    EXPECT_FLOAT_EQ(a.m_aFrames[5].m_aKeys[1].m_qRotation.z, 0.3f);
}

TEST(Animation, BrokenFilesKeepTheirCompleteFrames)
{
    modelFolder folder;
    animFile file;
    file.aSections = {framesSection(4, 0)};
    const auto bytes = animBytes(file);
    const std::size_t frameSize = 4 + 2 * 20 + 12;
    // Cut inside the third frame: two frames stay, at the times of four.
    folder.writeBytes("cut.anim", {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(frameSize + 5)});
    animation cut;
    cut.load(str("cut.anim"));
    ASSERT_EQ(cut.m_aFrames.size(), 2);
    EXPECT_EQ(cut.m_aFrames[1].m_flTime, 0.25f);

    auto wrongMagic = bytes;
    wrongMagic[0] = 0x06; // 1030
    folder.writeBytes("old.anim", wrongMagic);
    animation old;
    old.load(str("old.anim"));
    EXPECT_TRUE(old.m_aFrames.isEmpty());
    EXPECT_EQ(std::string(old.m_sName.c_str()), "old.anim");

    animation missing;
    missing.load(str("missing.anim"));
    EXPECT_TRUE(missing.m_aFrames.isEmpty());
}

// A "frames" section that ends before its count, or counts below zero,
// leaves no count to time its frames by: the whole file is refused.
TEST(Animation, FramesSectionsWithoutACountAreRefused)
{
    // magic 1031, "anim3", one section, "frames" and nothing more: 27 bytes.
    const std::vector<std::uint8_t> noCount = {0x07, 0x04, 0, 0, 5, 0, 0, 0,   'a', 'n', 'i', 'm', '3', 1,
                                               0,    0,    0, 6, 0, 0, 0, 'f', 'r', 'a', 'm', 'e', 's'};
    ASSERT_EQ(noCount.size(), 27u);
    auto negativeCount = noCount;
    for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF}) negativeCount.push_back(b);
    animFile good;
    good.aSections = {framesSection(2, 0)};
    auto secondCut = animBytes(good);
    secondCut[13] = 2; // a second section, cut after its name
    secondCut.insert(secondCut.end(), noCount.begin() + 17, noCount.end());

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"no_count.anim", noCount}, {"negative.anim", negativeCount}, {"second_cut.anim", secondCut}};
    modelFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeBytes(c.name, c.bytes);
        animation a;
        const std::string log = capturedLogOf([&] { a.load(str(c.name)); });
        EXPECT_TRUE(a.m_aFrames.isEmpty());
        EXPECT_NE(log.find(std::string("ERROR: animation ") + c.name + " refused"), std::string::npos) << log;
    }
}

TEST(SkeletonLoader, OffsetsAndEveryFileInIdOrder)
{
    modelFolder folder;
    std::string error;
    for (int id = 0; id < kSkeletonCount; ++id)
        ASSERT_TRUE(saveSkeletonFile(folder.models() / skeletonFileName(id), chain(id + 1), error));
    worldAssets world;
    ASSERT_TRUE(loadSkeletons(world, error)) << error;
    ASSERT_EQ(world.m_aSkeletonParents.size(), kSkeletonCount);
    EXPECT_EQ(world.m_aSkeletonParents[kSkeletonCitizen].size(), 3);
    EXPECT_EQ(world.m_aSkeletonOffsets[kSkeletonCitizen][0], vec3());
    EXPECT_EQ(world.m_aSkeletonOffsets[kSkeletonCitizen][2], vec3(0, 1, 0));
    EXPECT_EQ(world.m_aSkeletonBones[kSkeletonSmelteryBellows][7], vec3(0, 7, 0));

    // A bad file: an error naming it, and nothing after it read.
    auto bad = chain(3);
    bad[1].iParent = 2;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encodeSkeletonFile(chain(3), bytes, error));
    std::memcpy(bytes.data() + 4 + 16, &bad[1].iParent, 4);
    folder.writeBytes(skeletonFileName(kSkeletonCow), bytes);
    worldAssets again;
    EXPECT_FALSE(loadSkeletons(again, error));
    EXPECT_NE(error.find("cow.skeleton"), std::string::npos) << error;
    EXPECT_TRUE(again.m_aSkeletonParents[kSkeletonChick].isEmpty());

    std::filesystem::remove(folder.models() / skeletonFileName(kSkeletonCow));
    EXPECT_FALSE(loadSkeletons(again, error));
    EXPECT_NE(error.find("cow.skeleton"), std::string::npos) << error;
}

} // namespace

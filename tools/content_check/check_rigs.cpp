// Skeletons must be posable and every animation frame must hold one key per
// bone of the skeleton it plays on.
#include "check_report.h"
#include "game_files.h"

#include "assets/anim_file.h"
#include "assets/animation.h"
#include "assets/byte_stream.h"
#include "assets/skeleton_file.h"
#include "assets/skeleton_loader.h"
#include "tools/content_kit/rigs.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace {

void checkSkeletons(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (int id = 0; id < content::kSkeletonCount; ++id) {
        const std::string file = content::skeletonFile(id);
        const auto bytes = readBytes(gameDir / file);
        std::vector<skeletonFileBone> bones;
        std::string error;
        if (!bytes || !decodeSkeletonFile(*bytes, bones, error)) {
            report.fail(file + ": " + (bytes ? error : "missing"));
            continue;
        }
        if (bones.empty()) report.fail(file + ": no bones");
        // The number of bones is tested first, so a skeleton that is too short is reported without
        // its head and belly being looked up. A negative parent means that the bone hangs from no
        // other.
        if (id == content::kSkeletonCitizen &&
            (bones.size() < 20 || bones[content::kBoneHead].iParent < 0 || bones[content::kBoneBelly].iParent < 0))
            report.fail(file + ": a citizen needs 20 bones with the head and belly hanging from others");
    }
}

// A loop blends its last frame into its first: no bone may jump there by
// more than an eighth of a turn, nor the body by more than a unit.
void checkLoopSeam(const animFile& anim, const std::string& name, CheckReport& report)
{
    // 45 degrees is the eighth of a turn; both limits may be reached but not passed.
    constexpr float kMaxTurnDegrees = 45.0f, kMaxShift = 1.0f;
    for (const auto& section : anim.aSections) {
        // With fewer than two frames, first and last are the same or absent, and there is no seam.
        if (section.aFrames.size() < 2) continue;
        const auto& first = section.aFrames.front();
        const auto& last = section.aFrames.back();
        for (std::size_t k = 0; k < first.aKeys.size() && k < last.aKeys.size(); ++k) {
            const auto& a = first.aKeys[k].aQuat;
            const auto& b = last.aKeys[k].aQuat;
            // The sign is dropped because a quaternion and its negative describe the same
            // rotation; without that, two equal poses could seem a full turn apart.
            const float dot = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
            // The angle between two unit quaternions is twice the arc cosine of their dot product:
            // 0.9 gives about 51.7 degrees and fails. Rounding can push the dot product just above
            // 1, where acos yields NaN, and since NaN compares as false the test would then mean
            // nothing; hence the cap.
            const float degrees = 2 * std::acos(std::min(1.0f, dot)) * 57.2957795f;
            if (degrees > kMaxTurnDegrees) {
                report.fail(name + ": bone " + std::to_string(k) + " jumps " + std::to_string(degrees) +
                            " degrees where the loop closes");
                // Ends the check of the whole animation, so the remaining bones and sections go
                // unreported.
                return;
            }
        }
        const fileVec3 d{last.vRootOffset.x - first.vRootOffset.x, last.vRootOffset.y - first.vRootOffset.y,
                         last.vRootOffset.z - first.vRootOffset.z};
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > kMaxShift)
            report.fail(name + ": the body jumps where the loop closes");
    }
}

void checkAnimations(const std::filesystem::path& gameDir, CheckReport& report)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(gameDir / "models")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".anim") continue;
        // Counted before reading, so a file that fails to decode still counts towards the 53.
        ++count;
        const auto bytes = readBytes(entry.path());
        animFile anim;
        std::string error;
        if (!bytes || !decodeAnimFile(*bytes, anim, error)) {
            report.fail(name + ": " + error);
            continue;
        }
        // The file name decides which skeleton the animation belongs to, and with it how many keys
        // each frame must hold.
        const std::size_t bones = content::skeletonBones(content::skeletonForAnimation(name)).size();
        bool framesFound = false;
        for (const auto& section : anim.aSections)
            for (const auto& frame : section.aFrames) {
                framesFound = true;
                if (frame.aKeys.size() != bones) {
                    report.fail(name + ": a frame has " + std::to_string(frame.aKeys.size()) + " keys for " +
                                std::to_string(bones) + " bones");
                    // Leaves this section only: a wrong key count is reported once per section,
                    // not once per frame.
                    break;
                }
            }
        if (!framesFound)
            report.fail(name + ": no frames");
        else if (!content::isPlayOnceAnimation(name))
            checkLoopSeam(anim, name, report);
    }
    report.note("animations: " + std::to_string(count));
    // A lower bound; more than 53 animations are accepted.
    if (count < 53) report.fail("models: " + std::to_string(count) + " animations, the game plays 53");
}

// Looks at all 16 numbers of each matrix and at every joint, since one NaN or infinity is enough
// to spoil the pose.
bool finitePose(const chunk_array<mat4>& matrices, const chunk_array<vec3>& joints)
{
    for (int i = 0; i < matrices.size(); ++i)
        for (int k = 0; k < 16; ++k)
            if (!std::isfinite(matrices[i][k])) return false;
    for (int i = 0; i < joints.size(); ++i)
        if (!std::isfinite(joints[i].x) || !std::isfinite(joints[i].y) || !std::isfinite(joints[i].z)) return false;
    return true;
}

// Moves a bind position by a matrix stored column by column, with the translation in elements 12
// to 14. An identity matrix with 2 in element 12 takes (1, 0, 0) to (3, 0, 0).
vec3 posedJoint(const mat4& m, const vec3& bind)
{
    return {m[0] * bind.x + m[4] * bind.y + m[8] * bind.z + m[12],
            m[1] * bind.x + m[5] * bind.y + m[9] * bind.z + m[13],
            m[2] * bind.x + m[6] * bind.y + m[10] * bind.z + m[14]};
}

// A citizen stands on the ground and its knees bend only backwards: the
// lowest ankle stays near its bind height, and at each knee the shin turns
// from the thigh about +x, never by more than a few degrees the other way.
std::string stanceProblem(const chunk_array<mat4>& matrices, const chunk_array<vec3>& binds)
{
    constexpr float kLowestAnkle = 0.0f, kHighestAnkle = 2.5f, kKneeSlack = -0.1f;
    auto at = [&](int bone) { return posedJoint(matrices[bone], binds[bone]); };
    // Only the lower ankle counts, so a foot lifted in mid-step is no problem.
    const float ankle = std::min(at(content::kBoneLeftFoot).y, at(content::kBoneRightFoot).y);
    if (ankle < kLowestAnkle || ankle > kHighestAnkle) return "its lowest ankle is at height " + std::to_string(ankle);
    // Relies on the bone order: shin and foot must directly follow their thigh in the skeleton.
    for (int thigh : {content::kBoneLeftThigh, content::kBoneRightThigh}) {
        const vec3 hip = at(thigh), knee = at(thigh + 1), foot = at(thigh + 2);
        const vec3 upper = knee - hip, lower = foot - knee;
        // The x part of the cross product of thigh and shin, divided by both lengths; for a bend
        // about x this is the sine of the angle. A thigh of (0, -1, 0) with a shin of (0, -1, -1)
        // gives 0.71, a bend backwards, and a shin of (0, -1, 1) gives -0.71, which fails. The
        // slack of -0.1 allows nearly 6 degrees.
        const float turn = (upper.y * lower.z - upper.z * lower.y) / (upper.length() * lower.length());
        if (turn < kKneeSlack) return "a knee bends forwards";
    }
    return {};
}

// Every animation posed through the game's own pose evaluation, across its
// whole clock (and past the end of a play-once one), with a child's head and
// a pregnant belly:
// no matrix may hold a NaN or an infinity.
void checkPoses(const std::filesystem::path& gameDir, CheckReport& report)
{
    inGameFolder(gameDir, report, [&] {
        worldAssets world;
        std::string error;
        // The bind positions used below come from the world, so without skeletons nothing can be
        // posed.
        if (!loadSkeletons(world, error)) {
            report.fail("skeletons: " + error);
            return;
        }
        for (const auto& entry : std::filesystem::directory_iterator("models")) {
            if (entry.path().extension() != ".anim") continue;
            const std::string name = entry.path().filename().string();
            animation anim;
            anim.m_iSkeleton = content::skeletonForAnimation(name);
            anim.load(str(name.c_str()));
            // Owners wrap the clock of a loop and hold a play-once motion at its end.
            anim.m_bNoLoop = content::isPlayOnceAnimation(name);
            // A loop is sampled to just below 1, where its clock starts over. A play-once motion
            // is followed to 1.25, to cover the time its owner holds it at the end.
            const float end = anim.m_bNoLoop ? 1.25f : 0.999f;
            const chunk_array<vec3>& binds = world.m_aSkeletonBones[anim.m_iSkeleton];
            for (float time = 0.0f; time <= end; time += 0.025f) {
                // A fresh copy for each step, so that no pose starts from the joints of the one
                // before and the bind positions stay as they are for stanceProblem.
                chunk_array<vec3> joints = binds;
                chunk_array<mat4> matrices;
                matrices.resize(binds.size());
                const float headScale = 1.4f, bulge = 0.5f;
                anim.computeBonePose(time, matrices, joints, headScale, bulge, world);
                // Comes before the stance test, whose comparisons would all be false for NaN and
                // let a broken pose through.
                if (!finitePose(matrices, joints)) {
                    report.fail(name + ": the pose at time " + std::to_string(time) + " is not finite");
                    break;
                }
                // stanceProblem looks up leg bones without a range check, so only a citizen
                // skeleton with its full number of bones may reach it.
                if (anim.m_iSkeleton == content::kSkeletonCitizen && binds.size() >= content::kCitizenBoneCount) {
                    if (const std::string problem = stanceProblem(matrices, binds); !problem.empty()) {
                        report.fail(name + " at time " + std::to_string(time) + ": " + problem);
                        break;
                    }
                }
            }
        }
    });
}

// The road mesh: two strings, 36-byte vertices and indices the road program
// can hold in 16 bits.
void checkRoadSegment(const std::filesystem::path& gameDir, CheckReport& report)
{
    const auto bytes = readBytes(gameDir / "models/road_segment.tst");
    if (!bytes) {
        report.fail("models/road_segment.tst is missing");
        return;
    }
    byteReader in(*bytes);
    std::string version, texture;
    std::int32_t vertices = 0, triangles = 0;
    // The 36 bytes of a vertex are position 12, normal 12, two texture coordinates 8 and bone
    // number 4. The first read to fail ends the chain and, through ok, skips all later steps.
    bool ok = in.readString(version) && in.readString(texture) && in.readCount(36, vertices, "vertices");
    for (std::int32_t i = 0; ok && i < vertices; ++i) {
        fileVec3 position, normal;
        float u, v;
        std::int32_t bone;
        ok = in.readVec3(position) && in.readVec3(normal) && in.readFloat(u) && in.readFloat(v) && in.readInt(bone);
        // The segment has two ends and nothing in between: bone 0 at x = 0 and bone 1 at x = 10,
        // both compared exactly.
        if (ok && !((bone == 0 && position.x == 0) || (bone == 1 && position.x == 10)))
            ok = in.fail("a vertex is not at its end of the segment");
    }
    // A triangle is three 4-byte indices, hence 12 bytes each and 3 * triangles reads below.
    ok = ok && in.readCount(12, triangles, "triangles");
    for (std::int32_t i = 0; ok && i < 3 * triangles; ++i) {
        std::int32_t index;
        ok = in.readInt(index);
        // An index must name a vertex that was read and also fit into 16 bits, so 65535 is the
        // highest possible even if there are more vertices.
        if (ok && (index < 0 || index >= vertices || index > 65535)) ok = in.fail("an index out of range");
    }
    // A mesh without triangles reads without error, so it needs its own test and its own message.
    if (!ok || triangles == 0)
        report.fail("models/road_segment.tst: " + (in.failed() ? in.error() : std::string("no triangles")));
}

} // namespace
} // namespace content_check

CONTENT_CHECK(skeletons, content_check::checkSkeletons);
CONTENT_CHECK(animations, content_check::checkAnimations);
CONTENT_CHECK(poses, content_check::checkPoses);
CONTENT_CHECK(road_segment, content_check::checkRoadSegment);

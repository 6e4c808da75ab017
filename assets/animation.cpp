/*
 * Turns decoded animation files into keyframes and poses skeletons from them. Loading hands each
 * frame to addFrame, which grows the frame list and the list of times together, so an index found
 * by the time lookup fits both. A query looks up the two frames around a time, blends their key
 * rotations as quaternions and turns the result into a matrix. The pose does this bone by bone and
 * chains each result onto the parent's, with parents, offsets and bind positions from the world's
 * skeleton tables.
 */
#include "assets/animation.h"

#include "assets/anim_file.h"
#include "assets/asset_file_io.h"
#include "assets/frame_lookup.h"
#include "assets/world_assets.h"
#include "core/log.h"

#include <algorithm>

namespace {

// The bones whose rotation carries a scale: the head, and the belly of a
// pregnant animal.
constexpr int kHeadBone = 8;
constexpr int kBulgeBone = 19;
constexpr float kMaxBulgeScale = 1.3f;
constexpr float kMinBulge = 0.0001f;

mat4 toMat4(const matrixFloats& m)
{
    mat4 out;
    std::copy(m.begin(), m.end(), out.m);
    return out;
}

// Uses only the upper 3x3 part of the column-major matrix. Elements 12 to 14, the translation, are
// left out, so an offset is turned but not moved.
vec3 rotate(const mat4& m, const vec3& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

void scaleDiagonal(mat4& m, float s)
{
    m[0] *= s;
    m[5] *= s;
    m[10] *= s;
}

// A key's place in the file decides its bone; the stored bone id is not used. Only the form the
// format carries is filled in, and addFrame derives the quaternion of a matrix key later.
animationFrame frameFromFile(const animFileFrame& in, bool compact, float time)
{
    animationFrame frame;
    frame.m_flTime = time;
    frame.m_vRootOffset = {in.vRootOffset.x, in.vRootOffset.y, in.vRootOffset.z};
    frame.m_aKeys.resize(static_cast<int>(in.aKeys.size()));
    for (std::size_t k = 0; k < in.aKeys.size(); ++k) {
        boneKey& key = frame.m_aKeys[static_cast<int>(k)];
        if (compact)
            key.m_qRotation = {in.aKeys[k].aQuat[0], in.aKeys[k].aQuat[1], in.aKeys[k].aQuat[2], in.aKeys[k].aQuat[3]};
        else
            std::copy(in.aKeys[k].aMatrix.begin(), in.aKeys[k].aMatrix.end(), key.m_mRotation.m);
    }
    return frame;
}

} // namespace

void animation::load(const str& name)
{
    m_sName = name;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readModelsFolderFile(name, bytes, error)) {
        logLine("WARNING: animation %s: %s", name.c_str(), error.c_str());
        return;
    }
    animFile file;
    std::vector<std::int32_t> declared;
    const bool complete = decodeAnimFile(bytes, file, error, &declared);
    // Must be set before the first addFrame, which reads it to decide whether quaternions have to
    // be derived from matrices.
    m_bCompact = isCompactAnimFormat(file.sFormat);
    // A "frames" section whose count was never read (cut short, or
    // negative) gives frames no times: the file is refused.
    const auto framesSections = std::count_if(file.aSections.begin(), file.aSections.end(),
                                              [](const animFileSection& s) { return s.sName == "frames"; });
    if (static_cast<std::size_t>(framesSections) > declared.size()) {
        logLine("ERROR: animation %s refused: %s", name.c_str(),
                error.empty() ? "a frames section without a frame count" : error.c_str());
        return;
    }
    std::size_t framesSection = 0;
    for (const auto& section : file.aSections) {
        if (section.sName != "frames") continue;
        // Times are spread over the announced count, not the number of frames read, so a file that
        // breaks off keeps its timing: with 10 announced and 4 read they are 0, 0.1, 0.2 and 0.3.
        const float count = static_cast<float>(declared[framesSection++]);
        for (std::size_t k = 0; k < section.aFrames.size(); ++k)
            addFrame(frameFromFile(section.aFrames[k], m_bCompact, static_cast<float>(k) / count));
    }
    if (!complete) logLine("WARNING: animation %s: %s; %i frames kept", name.c_str(), error.c_str(), m_aFrames.size());
}

void animation::addFrame(const animationFrame& frame)
{
    m_aFrames.push(frame);
    // Every pose of every walker blends two keys of each bone: a matrix key
    // turned into a quaternion there would be turned again every frame.
    if (!m_bCompact)
        for (boneKey& key : m_aFrames.last().m_aKeys) key.m_qRotation = quatFromMatrix(key.m_mRotation.m);
    // Keeps the times parallel to m_aFrames. A frame pushed without its time would never be found
    // by the lookup.
    m_aFrameTimes.push_back(frame.m_flTime);
}

quaternion animation::keyRotation(const animationFrame& frame, int bone) const
{
    // A frame with fewer keys than the first leaves the bone unrotated.
    if (bone >= frame.m_aKeys.size()) return quaternion{};
    return frame.m_aKeys[bone].m_qRotation;
}

// The first frame decides how many bones the animation moves; a bone beyond its keys, or an
// animation without frames, gets the default matrix.
mat4 animation::rotationBetween(int bone, const frameBlend& b) const
{
    if (m_aFrames.isEmpty() || bone >= m_aFrames[0].m_aKeys.size()) return mat4();
    const quaternion q =
        slerpKeys(keyRotation(m_aFrames[b.iPrev], bone), keyRotation(m_aFrames[b.iNext], bone), b.flWeight);
    return toMat4(quatToMatrix(q));
}

// A straight linear blend: at weight 0.25 the result is three quarters of the earlier offset and
// one quarter of the later one.
vec3 animation::rootOffsetBetween(const frameBlend& b) const
{
    if (m_aFrames.isEmpty()) return vec3();
    const float g = b.flWeight;
    return m_aFrames[b.iPrev].m_vRootOffset * (1 - g) + m_aFrames[b.iNext].m_vRootOffset * g;
}

mat4 animation::getBoneRotation(int bone, float time) const
{
    return rotationBetween(bone, lookupFrames(m_aFrameTimes, time, m_bNoLoop));
}

vec3 animation::getRootOffset(float time) const
{
    return rootOffsetBetween(lookupFrames(m_aFrameTimes, time, m_bNoLoop));
}

void animation::computeBonePose(const float& time, chunk_array<mat4>& matrices, chunk_array<vec3>& joints,
                                const float& headScale, const float& bulge, const worldAssets& skeletons) const
{
    const bool hasSkeleton = m_iSkeleton >= 0 && m_iSkeleton < skeletons.m_aSkeletonParents.size();
    static const chunk_array<int> kNoBones;
    static const chunk_array<vec3> kNoPositions;
    const chunk_array<int>& parents = hasSkeleton ? skeletons.m_aSkeletonParents[m_iSkeleton] : kNoBones;
    const chunk_array<vec3>& offsets = hasSkeleton ? skeletons.m_aSkeletonOffsets[m_iSkeleton] : kNoPositions;
    const chunk_array<vec3>& binds = hasSkeleton ? skeletons.m_aSkeletonBones[m_iSkeleton] : kNoPositions;
    // The surrounding frames are the same for every bone.
    const frameBlend blend = lookupFrames(m_aFrameTimes, time, m_bNoLoop);
    const vec3 rootOffset = rootOffsetBetween(blend);
    const int bones = std::min(joints.size(), matrices.size());

    for (int i = 0; i < bones; ++i) {
        mat4 r = rotationBetween(i, blend);
        // A bone the skeleton does not know counts as a root.
        const bool known = i < parents.size() && i < offsets.size() && i < binds.size();
        const int p = known ? parents[i] : -1;
        mat4 m;
        // Bones are posed in index order, so a parent with a higher or equal index has no matrix
        // yet and its child is treated as a root. A root keeps the joint position it came in with.
        if (p < 0 || p >= i) {
            m = r;
        } else {
            mat4 parent = matrices[p];
            // Only the parent's rotation and scale are passed on. Its translation already contains
            // the root offset and is replaced below by one worked out from the joints.
            parent[12] = parent[13] = parent[14] = 0;
            if (i == kHeadBone && headScale != 1.0f) scaleDiagonal(r, headScale);
            // A bulge of 0.2 scales by 1.2, while 0.5 would give 1.5 and is held at 1.3.
            if (i == kBulgeBone && bulge > kMinBulge) scaleDiagonal(r, std::min(kMaxBulgeScale, bulge + 1));
            m = parent * r;
            joints[i] = rotate(parent, offsets[i]) + joints[p];
            // Chosen so that the bone's bind position lands exactly on its posed joint: the
            // rotated bind position plus t is joints[i].
            const vec3 t = joints[i] - rotate(m, binds[i]);
            m[12] = t.x, m[13] = t.y, m[14] = t.z;
        }
        // Added once per bone and only to the matrix. The joints stay without it, so children that
        // build on joints[p] do not collect it twice.
        m[12] += rootOffset.x;
        m[13] += rootOffset.y;
        m[14] += rootOffset.z;
        matrices[i] = m;
    }
}

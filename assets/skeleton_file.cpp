/*
 * Checks, writes and reads bone lists in which each bone holds its parent's index and a position.
 * Encoding and decoding both go through the same check, so a list that breaks the rules is neither
 * written out nor handed to a caller. On failure the caller's output stays untouched and the error
 * says why.
 */
#include "assets/skeleton_file.h"

#include "assets/asset_file_io.h"

bool checkSkeleton(const std::vector<skeletonFileBone>& bones, std::string& error)
{
    if (bones.size() > static_cast<std::size_t>(kMaxSkeletonBones)) {
        error = std::to_string(bones.size()) + " bones, at most " + std::to_string(kMaxSkeletonBones) + " can be posed";
        return false;
    }
    for (std::size_t j = 0; j < bones.size(); ++j) {
        const std::int32_t parent = bones[j].iParent;
        // Bone 3 may have parent -1, 0, 1 or 2, and bone 0 only -1. This rules out cycles and lets
        // a reader that walks the list in order rely on the parent being done already, as
        // loadSkeleton does.
        if (parent < -1 || parent >= static_cast<std::int32_t>(j)) {
            error = "bone " + std::to_string(j) + " has parent " + std::to_string(parent) +
                    ", which is neither -1 nor an earlier bone";
            return false;
        }
    }
    return true;
}

bool encodeSkeletonFile(const std::vector<skeletonFileBone>& bones, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!checkSkeleton(bones, error)) return false;
    byteWriter w;
    w.writeCount(bones.size());
    for (const auto& b : bones) {
        w.writeInt(b.iParent);
        w.writeVec3(b.vPosition);
    }
    out = w.take();
    return true;
}

bool decodeSkeletonFile(std::span<const std::uint8_t> bytes, std::vector<skeletonFileBone>& out, std::string& error)
{
    byteReader r(bytes);
    std::int32_t n = 0;
    std::vector<skeletonFileBone> bones;
    // One bone takes 16 bytes: four for the parent and twelve for the position.
    if (r.readCount(16, n, "bone")) {
        bones.resize(static_cast<std::size_t>(n));
        for (auto& b : bones) {
            r.readInt(b.iParent);
            r.readVec3(b.vPosition);
        }
    }
    if (r.failed()) {
        error = r.error();
        return false;
    }
    // The bytes can be well formed and still describe a skeleton that breaks the rules, so this
    // second check must also pass before out is replaced.
    if (!checkSkeleton(bones, error)) return false;
    out = std::move(bones);
    return true;
}

bool saveSkeletonFile(const std::filesystem::path& path, const std::vector<skeletonFileBone>& bones, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // The && stops a rejected skeleton before the file is touched.
    return encodeSkeletonFile(bones, bytes, error) && writeFileReplacing(path, bytes, error);
}

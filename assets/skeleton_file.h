#pragma once
// Skeleton files (".skeleton"): an int32 bone count, then per bone an int32
// parent (-1 for a root) and the bone's bind position. A parent always comes
// before its children.

#include "assets/byte_stream.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// The object program poses at most this many joints.
constexpr int kMaxSkeletonBones = 32;

struct skeletonFileBone {
    std::int32_t iParent = -1;
    fileVec3 vPosition;
    bool operator==(const skeletonFileBone&) const = default;
};

// Fails for a skeleton the game could not pose: more than kMaxSkeletonBones
// bones, or a parent that is neither -1 nor an earlier bone.
bool checkSkeleton(const std::vector<skeletonFileBone>& bones, std::string& error);

bool encodeSkeletonFile(const std::vector<skeletonFileBone>& bones, std::vector<std::uint8_t>& out, std::string& error);
// Structure and the rules of checkSkeleton; bytes after the last bone are ignored.
bool decodeSkeletonFile(std::span<const std::uint8_t> bytes, std::vector<skeletonFileBone>& out, std::string& error);
bool saveSkeletonFile(const std::filesystem::path& path, const std::vector<skeletonFileBone>& bones,
                      std::string& error);

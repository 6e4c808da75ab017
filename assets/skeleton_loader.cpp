/*
 * Fills the world's per-skeleton tables from files listed in skeleton-id order. Each file is read
 * and decoded into local storage first, then split into three parallel arrays indexed by bone. The
 * parent order checked during decoding is what lets the offsets be worked out in the same pass as
 * the positions.
 */
#include "assets/skeleton_loader.h"

#include "assets/animation.h"
#include "assets/asset_file_io.h"
#include "assets/skeleton_file.h"
#include "core/log.h"

namespace {

// The position in this list is the skeleton id, so reordering it would give models the wrong
// bones. With fewer names than kSkeletonCount the last entries would be null pointers.
const char* const kSkeletonFiles[kSkeletonCount] = {
    "test.skeleton",  "horse.skeleton", "citizen.skeleton",      "cow.skeleton",
    "chick.skeleton", "pig.skeleton",   "animal_sheep.skeleton", "building_smeltery_bellows.skeleton",
};

} // namespace

// An id out of range gives an empty string, not null.
const char* skeletonFileName(int skeletonId)
{
    return skeletonId >= 0 && skeletonId < kSkeletonCount ? kSkeletonFiles[skeletonId] : "";
}

bool loadSkeleton(const str& name, chunk_array<vec3>& positions, chunk_array<vec3>& offsets, chunk_array<int>& parents,
                  std::string& error)
{
    std::vector<std::uint8_t> bytes;
    std::vector<skeletonFileBone> bones;
    if (!readModelsFolderFile(name, bytes, error)) return false;
    if (!decodeSkeletonFile(bytes, bones, error)) {
        error = std::string(name.c_str()) + ": " + error;
        return false;
    }
    // The caller's arrays are first touched here, after everything that reports an error.
    const int n = static_cast<int>(bones.size());
    positions.resize(n);
    offsets.resize(n);
    parents.resize(n);
    for (int j = 0; j < n; ++j) {
        const auto& b = bones[static_cast<std::size_t>(j)];
        positions[j] = {b.vPosition.x, b.vPosition.y, b.vPosition.z};
        parents[j] = b.iParent;
        // The parent has a lower index, so its position is already stored. A parent at (0, 1, 0)
        // and a child at (0, 1.5, 0) give the offset (0, 0.5, 0).
        offsets[j] = b.iParent < 0 ? vec3() : positions[j] - positions[b.iParent];
    }
    return true;
}

// On failure the skeletons loaded before the bad file stay in the tables.
bool loadSkeletons(worldAssets& world, std::string& error)
{
    world.m_aSkeletonBones.resize(kSkeletonCount);
    world.m_aSkeletonOffsets.resize(kSkeletonCount);
    world.m_aSkeletonParents.resize(kSkeletonCount);
    for (int id = 0; id < kSkeletonCount; ++id)
        if (!loadSkeleton(str(kSkeletonFiles[id]), world.m_aSkeletonBones[id], world.m_aSkeletonOffsets[id],
                          world.m_aSkeletonParents[id], error))
            return false;
    logLine("Loading animation skeletons...done");
    return true;
}

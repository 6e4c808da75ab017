/*
 * Keeps the culling answers of each terrain chunk beside the exact camera values they came from,
 * so a caller can leave unchanged chunks alone. The records must be fitted to the chunk list
 * before they are read or written, because indices are not checked. sameCamera both compares and
 * replaces the stored key, so a second call with equal arguments returns true.
 */
#include "render/chunk_cull_cache.h"

#include <cstring>

#include "world/terrain/terrain_grid.h"

namespace {

// Exact bits: a camera that moved by the least amount culls again.
template <int N>
float* copyFloats(float* out, const float (&values)[N])
{
    std::memcpy(out, values, sizeof(values));
    return out + N;
}

} // namespace

bool chunkCullCache::sameCamera(const vec4 (&viewPlanes)[6], const mat4& viewProjection,
                                const mat4& lightViewProjection, const vec3& eye)
{
    // The key is 59 floats: 24 for the planes, 16 for each matrix and 3 for the eye. copyFloats
    // checks no bounds, so a further input needs a larger KEY_FLOATS.
    cameraKey key{};
    float* out = key.data();
    for (const vec4& p : viewPlanes) out = copyFloats(out, {p.x, p.y, p.z, p.w});
    out = copyFloats(out, viewProjection.m);
    out = copyFloats(out, lightViewProjection.m);
    copyFloats(out, {eye.x, eye.y, eye.z});
    // The first call returns false whatever the key holds. Comparing bits makes 0.0 and -0.0 count
    // as different cameras.
    const bool same = m_bHasKey && std::memcmp(key.data(), m_aKey.data(), sizeof(float) * KEY_FLOATS) == 0;
    m_aKey = key;
    m_bHasKey = true;
    return same;
}

bool chunkCullCache::stillCulled(int index, const terrainChunk& chunk) const
{
    const record& r = m_aRecords[static_cast<size_t>(index)];
    // The floats are compared by value, so a NaN height or distance never matches and the chunk is
    // culled again.
    return r.m_bKnown && r.m_iCellX == chunk.m_iCellX && r.m_iCellZ == chunk.m_iCellZ &&
           r.m_flMinHeight == chunk.m_flMinHeight && r.m_flMaxHeight == chunk.m_flMaxHeight &&
           r.m_flCameraDist == chunk.m_flCameraDist && r.m_bVisible == chunk.m_bVisible &&
           r.m_bInNearLight == chunk.m_bInNearLight && r.m_bInMirror == chunk.m_bInMirror;
}

void chunkCullCache::remember(int index, const terrainChunk& chunk)
{
    m_aRecords[static_cast<size_t>(index)] = {true,
                                              chunk.m_iCellX,
                                              chunk.m_iCellZ,
                                              chunk.m_flMinHeight,
                                              chunk.m_flMaxHeight,
                                              chunk.m_flCameraDist,
                                              chunk.m_bVisible,
                                              chunk.m_bInNearLight,
                                              chunk.m_bInMirror};
}

// Records that stay keep their answers; if another chunk now has the index, the cell comparison in
// stillCulled rejects them. chunkCount must not be negative.
void chunkCullCache::fitTo(int chunkCount) { m_aRecords.resize(static_cast<size_t>(chunkCount)); }

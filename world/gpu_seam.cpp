/*
 * Chooses the filtering of layered textures and implements the recorder of GPU writes. Buffer and
 * texture writes are copied into m_aCalls in the order they arrive, while texture loading and
 * ground work go on to the seam from seams::ownedGpu(), which must be another object than this
 * recorder or the calls would recurse.
 */
#include "world/gpu_seam.h"

#include <cstring>

#include "world/world_seams.h"

layerFiltering layerFilteringFor(bool anisotropic, int textureQuality)
{
    // Anisotropic filtering wins over the quality divisor: with it off, quality 1 gives trilinear
    // and 2 gives nearestLevel.
    if (anisotropic) return layerFiltering::anisotropic;
    return textureQuality >= LOWERED_TEXTURE_QUALITY ? layerFiltering::nearestLevel : layerFiltering::trilinear;
}

void recordingGpuSeam::bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data)
{
    call c{call::BUFFER, buffer, offset, {}, 0, 0, 0, 0};
    // The bytes are copied, so the record stays valid after the caller reuses or frees its data.
    // Size 0 still leaves a call with no bytes.
    c.m_aBytes.resize(size);
    if (size) std::memcpy(c.m_aBytes.data(), data, size);
    m_aCalls.push_back(std::move(c));
}

void recordingGpuSeam::textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba)
{
    call c{call::TEXTURE, texture, 0, {}, x, y, width, height};
    // Four bytes a texel, so 2 x 3 texels keep 24 bytes. A width or height of zero or less keeps
    // none, and rgba is then not read.
    const size_t size = (width > 0 && height > 0) ? static_cast<size_t>(width) * height * 4 : 0;
    c.m_aBytes.resize(size);
    if (size) std::memcpy(c.m_aBytes.data(), rgba, size);
    m_aCalls.push_back(std::move(c));
}

void recordingGpuSeam::texel(uint32_t texture, int x, int y, const uint8_t rgba[4])
{
    call c{call::TEXEL, texture, 0, {rgba, rgba + 4}, x, y, 1, 1};
    m_aCalls.push_back(std::move(c));
}

void recordingGpuSeam::floatTexel(uint32_t texture, int x, int y, const float rgba[4])
{
    // Shares the TEXEL kind with texel(); the byte count tells them apart, 16 here against 4
    // there.
    call c{call::TEXEL, texture, 0, {}, x, y, 1, 1};
    c.m_aBytes.resize(4 * sizeof(float));
    std::memcpy(c.m_aBytes.data(), rgba, c.m_aBytes.size());
    m_aCalls.push_back(std::move(c));
}

int recordingGpuSeam::loadTexture(const str& name, bool scaleByQuality, bool clamp)
{
    return seams::ownedGpu().loadTexture(name, scaleByQuality, clamp);
}

void recordingGpuSeam::flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance)
{
    seams::ownedGpu().flattenTerrain(polygon, blend, tolerance);
}

void recordingGpuSeam::recomputeTerrainNormals() { seams::ownedGpu().recomputeTerrainNormals(); }

void recordingGpuSeam::digPit(const vec3& position, float headingDegrees, int& first, int& count)
{
    seams::ownedGpu().digPit(position, headingDegrees, first, count);
}

void recordingGpuSeam::setPitDepth(int first, int count, float depth)
{
    seams::ownedGpu().setPitDepth(first, count, depth);
}

void recordingGpuSeam::removePit(int first, int count) { seams::ownedGpu().removePit(first, count); }

void recordingGpuSeam::showClaimedGround(occupiedSpace& record) { seams::ownedGpu().showClaimedGround(record); }

void recordingGpuSeam::hideClaimedGround(const occupiedSpace& record) { seams::ownedGpu().hideClaimedGround(record); }

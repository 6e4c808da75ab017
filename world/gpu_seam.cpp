#include "world/gpu_seam.h"

#include <SDL.h>

#include <cstring>
#include <unordered_map>

#include "world/world_seams.h"

namespace {

// The few entry points the seam needs, fetched from the current context.
struct glCalls {
    using bindBuffer = void (*)(unsigned, unsigned);
    using bufferSubData = void (*)(unsigned, intptr_t, intptr_t, const void*);
    using bindTexture = void (*)(unsigned, unsigned);
    using texSubImage2D = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);

    bindBuffer m_fnBindBuffer = nullptr;
    bufferSubData m_fnBufferSubData = nullptr;
    bindTexture m_fnBindTexture = nullptr;
    texSubImage2D m_fnTexSubImage2D = nullptr;

    bool load()
    {
        if (m_fnBufferSubData) return true;
        m_fnBindBuffer = reinterpret_cast<bindBuffer>(SDL_GL_GetProcAddress("glBindBuffer"));
        m_fnBufferSubData = reinterpret_cast<bufferSubData>(SDL_GL_GetProcAddress("glBufferSubData"));
        m_fnBindTexture = reinterpret_cast<bindTexture>(SDL_GL_GetProcAddress("glBindTexture"));
        m_fnTexSubImage2D = reinterpret_cast<texSubImage2D>(SDL_GL_GetProcAddress("glTexSubImage2D"));
        return m_fnBindBuffer && m_fnBufferSubData && m_fnBindTexture && m_fnTexSubImage2D;
    }
};

glCalls gGl;

// Main thread only, like every GL call.
std::unordered_map<uint32_t, uint64_t> gBufferWrites;

constexpr unsigned kArrayBuffer = 0x8892;
constexpr unsigned kTexture2D = 0x0DE1;
constexpr unsigned kRgba = 0x1908;
constexpr unsigned kUnsignedByte = 0x1401;
constexpr unsigned kFloat = 0x1406;

} // namespace

bool glGpuSeam::hasContext() const { return SDL_GL_GetCurrentContext() != nullptr && gGl.load(); }

void glGpuSeam::bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data)
{
    // Buffer 0 is none: the world uploads before its programs made theirs.
    if (buffer == 0 || !hasContext() || size == 0) return;
    gGl.m_fnBindBuffer(kArrayBuffer, buffer);
    gGl.m_fnBufferSubData(kArrayBuffer, static_cast<intptr_t>(offset), static_cast<intptr_t>(size), data);
    ++gBufferWrites[buffer];
}

uint64_t gpuBufferWrites(uint32_t buffer)
{
    const auto found = gBufferWrites.find(buffer);
    return found == gBufferWrites.end() ? 0 : found->second;
}

void glGpuSeam::textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba)
{
    if (texture == 0 || !hasContext() || width <= 0 || height <= 0) return;
    gGl.m_fnBindTexture(kTexture2D, texture);
    gGl.m_fnTexSubImage2D(kTexture2D, 0, x, y, width, height, kRgba, kUnsignedByte, rgba);
}

void glGpuSeam::texel(uint32_t texture, int x, int y, const uint8_t rgba[4])
{
    textureSubImage(texture, x, y, 1, 1, rgba);
}

void glGpuSeam::floatTexel(uint32_t texture, int x, int y, const float rgba[4])
{
    if (texture == 0 || !hasContext()) return;
    gGl.m_fnBindTexture(kTexture2D, texture);
    gGl.m_fnTexSubImage2D(kTexture2D, 0, x, y, 1, 1, kRgba, kFloat, rgba);
}

void recordingGpuSeam::bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data)
{
    call c{call::BUFFER, buffer, offset, {}, 0, 0, 0, 0};
    c.m_aBytes.resize(size);
    if (size) std::memcpy(c.m_aBytes.data(), data, size);
    m_aCalls.push_back(std::move(c));
}

void recordingGpuSeam::textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba)
{
    call c{call::TEXTURE, texture, 0, {}, x, y, width, height};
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

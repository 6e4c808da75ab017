/*
 * Uploads buffers and textures to GL for the simulation and the world. The small updates go
 * through four function pointers fetched from SDL once a context exists, and do nothing without
 * one, so a headless world can make the same calls. Making whole textures uses the GL functions of
 * the platform header and does not check for them, so callers ask makesTextures() first. A shared
 * table counts the writes to each buffer, which gpuBufferWrites reports.
 */
#include "render/gl_gpu_seam.h"

#include <SDL.h>

#include <unordered_map>

#include "platform/gl_functions.h"
#include "platform/gl_texture_arrays.h"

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

// One table for all seams, filled on first use and kept for the rest of the run.
glCalls gGl;

// Main thread only, like every GL call.
std::unordered_map<uint32_t, uint64_t> gBufferWrites;

constexpr unsigned kArrayBuffer = 0x8892;
constexpr unsigned kTexture2D = 0x0DE1;
constexpr unsigned kRgba = 0x1908;
constexpr unsigned kUnsignedByte = 0x1401;
constexpr unsigned kFloat = 0x1406;

} // namespace

// The context is tested first because SDL can look up GL functions only while one is current.
bool glGpuSeam::hasContext() const { return SDL_GL_GetCurrentContext() != nullptr && gGl.load(); }

void glGpuSeam::bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data)
{
    // Buffer 0 is none: the world uploads before its programs made theirs.
    if (buffer == 0 || !hasContext() || size == 0) return;
    // The array target serves as a handle for any kind of buffer. Its binding is not part of a
    // vertex array's state, so an upload leaves the bound vertex array as it was.
    gGl.m_fnBindBuffer(kArrayBuffer, buffer);
    gGl.m_fnBufferSubData(kArrayBuffer, static_cast<intptr_t>(offset), static_cast<intptr_t>(size), data);
    // Counted only here, after the early return, so skipped uploads do not show.
    ++gBufferWrites[buffer];
}

uint64_t gpuBufferWrites(uint32_t buffer)
{
    // Looked up with find, so that asking about a buffer without writes adds no entry for it.
    const auto found = gBufferWrites.find(buffer);
    return found == gBufferWrites.end() ? 0 : found->second;
}

void glGpuSeam::textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba)
{
    if (texture == 0 || !hasContext() || width <= 0 || height <= 0) return;
    // The texture stays bound to the active unit afterwards, unlike in uploadTexture; a caller
    // that needs another one there has to bind it again.
    gGl.m_fnBindTexture(kTexture2D, texture);
    gGl.m_fnTexSubImage2D(kTexture2D, 0, x, y, width, height, kRgba, kUnsignedByte, rgba);
}

void glGpuSeam::texel(uint32_t texture, int x, int y, const uint8_t rgba[4])
{
    textureSubImage(texture, x, y, 1, 1, rgba);
}

void glGpuSeam::floatTexel(uint32_t texture, int x, int y, const float rgba[4])
{
    // Has its own path because textureSubImage sends bytes; here the four channels are floats.
    if (texture == 0 || !hasContext()) return;
    gGl.m_fnBindTexture(kTexture2D, texture);
    gGl.m_fnTexSubImage2D(kTexture2D, 0, x, y, 1, 1, kRgba, kFloat, rgba);
}

// The loader's function pointer stays null until the GL functions are loaded, so a context alone
// is not enough.
bool glGpuSeam::makesTextures() const { return hasContext() && glGenerateMipmap != nullptr; }

// Draws load their textures on first use, often between binding one unit and
// the next: the texture the active unit held is bound again afterwards, or
// that first frame would draw with the new texture in its place.
int glGpuSeam::uploadTexture(const gpuPicture& picture)
{
    GLint held = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &held);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = picture.m_bClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (picture.m_bAnisotropic) {
        // Starts at 1, which means no anisotropy, in case the query leaves it untouched.
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, most);
    }
    // Rows of three bytes need not start on four-byte boundaries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Any channel count but 4 is read as RGB. A row 5 pixels wide then takes 15 bytes, where GL's
    // default alignment would step 16 and slant the picture.
    const GLenum format = picture.m_iChannels == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), picture.m_iWidth, picture.m_iHeight, 0, format,
                 GL_UNSIGNED_BYTE, picture.m_pTexels);
    // Has to come before the mipmaps are made, as GL builds them only up to this level: 3 on a 256
    // texture stops at 32. A negative value keeps the full chain.
    if (picture.m_iMaxLevel >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, picture.m_iMaxLevel);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(held));
    return static_cast<int>(id);
}

void sampleBoundArray(layerFiltering filtering)
{
    // nearestLevel samples a single mip level; the other choices blend two neighbouring ones,
    // anisotropic included. The settings go to whichever array is bound, so the caller binds it
    // first.
    const GLint minFilter =
        filtering == layerFiltering::nearestLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (filtering == layerFiltering::anisotropic) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, most);
    }
}

unsigned glGpuSeam::layeredTexture(int side, int layers, layerFiltering filtering,
                                   const std::function<std::vector<uint8_t>(int layer)>& layerTexels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    // Storage for all layers has to exist before the loop, which only fills in level 0.
    allocateMipmappedArray(GL_RGBA8, side, layers);
    sampleBoundArray(filtering);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int layer = 0; layer < layers; ++layer) {
        // Asked for once per layer, in rising order. Each answer must hold side * side * 4 bytes,
        // 262144 for a side of 256; GL copies them during the call, so the vector may go right
        // after.
        const std::vector<uint8_t> texels = layerTexels(layer);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    // Made once after the last layer, because the smaller levels are computed from the finished
    // level 0 of the whole array.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // Leaves no array bound on the active unit, whatever was there before. The caller owns the
    // returned texture.
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return texture;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A picture for gpuSeam::uploadTexture: rows of m_iChannels (3 or 4) bytes a
// texel, no padding.
struct gpuPicture {
    const uint8_t* m_pTexels = nullptr;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iChannels = 4;
    bool m_bClamp = false; // the edges clamped, else repeated
    bool m_bAnisotropic = false;
    int m_iMaxLevel = -1; // the last mipmap level drawn from; -1 for all
};

// Where simulation code hands data to the GPU (road links, doors, particles,
// crop and tree instances). The world owns the one in use (worldSeams); the
// game's writes through GL, so without a GL context every call does nothing
// and the world runs headless. Tests put a recorder in place to see what
// would go up.
class gpuSeam {
public:
    virtual ~gpuSeam() = default;

    virtual bool hasContext() const = 0;
    virtual void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) = 0;
    virtual void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba) = 0;
    virtual void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]) = 0;
    virtual void floatTexel(uint32_t texture, int x, int y, const float rgba[4]) = 0;
    // The world's own textures (the texture cache, the terrain's layers):
    // whether this seam makes any, a mipmapped picture (its id) and an RGBA
    // array of square layers filled one by one from layerTexels (its id).
    virtual bool makesTextures() const = 0;
    virtual int uploadTexture(const gpuPicture& picture) = 0;
    virtual unsigned layeredTexture(int side, int layers, bool anisotropic,
                                    const std::function<std::vector<uint8_t>(int layer)>& layerTexels) = 0;
};

// Hands nothing up.
class silentGpu : public gpuSeam {
public:
    bool hasContext() const override { return false; }
    void bufferSubData(uint32_t, size_t, size_t, const void*) override {}
    void textureSubImage(uint32_t, int, int, int, int, const void*) override {}
    void texel(uint32_t, int, int, const uint8_t[4]) override {}
    void floatTexel(uint32_t, int, int, const float[4]) override {}
    bool makesTextures() const override { return false; }
    int uploadTexture(const gpuPicture&) override { return 0; }
    unsigned layeredTexture(int, int, bool, const std::function<std::vector<uint8_t>(int)>&) override { return 0; }
};

#define VADREL_GPU_METHODS(X)                                                                                          \
    X(hasContext)                                                                                                      \
    X(bufferSubData) X(textureSubImage) X(texel) X(floatTexel) X(makesTextures) X(uploadTexture) X(layeredTexture)

// Keeps every call for tests to inspect.
class recordingGpuSeam : public gpuSeam {
public:
    struct call {
        enum kind { BUFFER, TEXTURE, TEXEL } m_eKind;
        uint32_t m_iTarget;
        size_t m_iOffset;
        std::vector<uint8_t> m_aBytes;
        int m_iX, m_iY, m_iWidth, m_iHeight;
    };
    std::vector<call> m_aCalls;

    bool hasContext() const override { return true; }
    void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) override;
    void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba) override;
    void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]) override;
    // Kept as a TEXEL call of 16 bytes: the four floats.
    void floatTexel(uint32_t texture, int x, int y, const float rgba[4]) override;
    // Makes none, as a world without a context does.
    bool makesTextures() const override { return false; }
    int uploadTexture(const gpuPicture&) override { return 0; }
    unsigned layeredTexture(int, int, bool, const std::function<std::vector<uint8_t>(int)>&) override { return 0; }
};

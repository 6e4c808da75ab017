#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

struct occupiedSpace;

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

// How a layered texture blends its mipmap levels: both nearest levels, the
// same with the most anisotropic taps the driver has, or the nearest level
// alone, which a software driver samples at about half the cost of either.
enum class layerFiltering { trilinear, anisotropic, nearestLevel };

// The texture quality divisor of the Options page's "Lower" and below.
constexpr int LOWERED_TEXTURE_QUALITY = 2;

// The filtering the settings ask of a layered texture: anisotropic where it
// is on; else, with textures lowered, the nearest mipmap level alone. The
// ground's program reads eight layers a pixel and the trees' up to seven: on
// a software driver (whose first start lowers both settings) blending two
// levels of each is a large part of their time.
layerFiltering layerFilteringFor(bool anisotropic, int textureQuality);

// Where simulation code hands data to the GPU (road links, doors, particles,
// crop and tree instances) and asks the view to keep its ground in step
// (levelled sites, pits, claimed ground). The world owns the one in use
// (worldSeams); the game's writes through GL, so without a GL context every
// call does nothing and the world runs headless, and a world nobody watches
// has no ground mesh to keep. Tests put a recorder in place to see what
// would go up.
class gpuSeam {
public:
    virtual ~gpuSeam() = default;

    virtual bool hasContext() const = 0;
    virtual void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) = 0;
    virtual void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba) = 0;
    virtual void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]) = 0;
    virtual void floatTexel(uint32_t texture, int x, int y, const float rgba[4]) = 0;
    // GL id of a texture file of the view's cache, read and sent up once; 0
    // without a view.
    virtual int loadTexture(const str& name, bool scaleByQuality, bool clamp) = 0;

    // A loaded game's ground edits go over the level's ground again: the
    // view levels its grid and keeps its mesh in step.
    virtual void flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance) = 0;
    virtual void recomputeTerrainNormals() = 0;
    // A pit dug into the ground where the view shows it: the view records its
    // patches and answers the first and how many (none without a view); the
    // depth and the removal go by that run.
    virtual void digPit(const vec3& position, float headingDegrees, int& first, int& count) = 0;
    virtual void setPitDepth(int first, int count, float depth) = 0;
    virtual void removePit(int first, int count) = 0;
    // A record of claimed ground was added: the view draws its strip. A
    // record about to go: its strip leaves the draw lists first.
    virtual void showClaimedGround(occupiedSpace& record) = 0;
    virtual void hideClaimedGround(const occupiedSpace& record) = 0;
    // The world's own textures (the texture cache, the terrain's layers):
    // whether this seam makes any, a mipmapped picture (its id) and an RGBA
    // array of square layers filled one by one from layerTexels, filtered as
    // asked (its id).
    virtual bool makesTextures() const = 0;
    virtual int uploadTexture(const gpuPicture& picture) = 0;
    virtual unsigned layeredTexture(int side, int layers, layerFiltering filtering,
                                    const std::function<std::vector<uint8_t>(int layer)>& layerTexels) = 0;
};

// Hands nothing up and keeps no ground.
class silentGpu : public gpuSeam {
public:
    bool hasContext() const override { return false; }
    void bufferSubData(uint32_t, size_t, size_t, const void*) override {}
    void textureSubImage(uint32_t, int, int, int, int, const void*) override {}
    void texel(uint32_t, int, int, const uint8_t[4]) override {}
    void floatTexel(uint32_t, int, int, const float[4]) override {}
    int loadTexture(const str&, bool, bool) override { return 0; }
    void flattenTerrain(const chunk_array<vec3>&, const chunk_array<vec3>&, float) override {}
    void recomputeTerrainNormals() override {}
    void digPit(const vec3&, float, int& first, int& count) override
    {
        first = 0;
        count = 0;
    }
    void setPitDepth(int, int, float) override {}
    void removePit(int, int) override {}
    void showClaimedGround(occupiedSpace&) override {}
    void hideClaimedGround(const occupiedSpace&) override {}
    bool makesTextures() const override { return false; }
    int uploadTexture(const gpuPicture&) override { return 0; }
    unsigned layeredTexture(int, int, layerFiltering, const std::function<std::vector<uint8_t>(int)>&) override
    {
        return 0;
    }
};

// clang-format off
#define VADREL_GPU_METHODS(X)                                                                                          \
    X(hasContext) X(bufferSubData) X(textureSubImage) X(texel) X(floatTexel) X(loadTexture) X(flattenTerrain)          \
    X(recomputeTerrainNormals) X(digPit) X(setPitDepth) X(removePit) X(showClaimedGround) X(hideClaimedGround)        \
    X(makesTextures) X(uploadTexture) X(layeredTexture)
// clang-format on

// Keeps every write for tests to inspect. What the view does with its ground
// is passed on to the running world's own seam, so the view still does it
// and its writes are kept here.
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
    int loadTexture(const str& name, bool scaleByQuality, bool clamp) override;
    void flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance) override;
    void recomputeTerrainNormals() override;
    void digPit(const vec3& position, float headingDegrees, int& first, int& count) override;
    void setPitDepth(int first, int count, float depth) override;
    void removePit(int first, int count) override;
    void showClaimedGround(occupiedSpace& record) override;
    void hideClaimedGround(const occupiedSpace& record) override;
    // Makes none, as a world without a context does.
    bool makesTextures() const override { return false; }
    int uploadTexture(const gpuPicture&) override { return 0; }
    unsigned layeredTexture(int, int, layerFiltering, const std::function<std::vector<uint8_t>(int)>&) override
    {
        return 0;
    }
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where simulation code hands data to the GPU (road links, doors, particles,
// crop and tree instances). Without a GL context every call does nothing, so
// the world runs headless; tests install a recorder to see what would go up.
class gpuSeam {
public:
    virtual ~gpuSeam() = default;

    virtual bool hasContext() const { return false; }
    virtual void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data);
    virtual void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba);
    virtual void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]);
    virtual void floatTexel(uint32_t texture, int x, int y, const float rgba[4]);

    // The seam in use; never null. Installing null restores the silent one.
    static gpuSeam& current();
    static void install(gpuSeam* seam);
};

// Writes through OpenGL into the context current on the calling thread.
class glGpuSeam : public gpuSeam {
public:
    bool hasContext() const override;
    void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) override;
    void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba) override;
    void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]) override;
    void floatTexel(uint32_t texture, int x, int y, const float rgba[4]) override;
};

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
};

// Installs a seam for the lifetime of a scope.
class scopedGpuSeam {
public:
    explicit scopedGpuSeam(gpuSeam& seam) : m_pPrevious(&gpuSeam::current()) { gpuSeam::install(&seam); }
    ~scopedGpuSeam() { gpuSeam::install(m_pPrevious); }
    scopedGpuSeam(const scopedGpuSeam&) = delete;
    scopedGpuSeam& operator=(const scopedGpuSeam&) = delete;

private:
    gpuSeam* m_pPrevious;
};

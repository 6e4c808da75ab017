#pragma once
// The game's half of the GPU seam: what the world hands up goes into the GL
// context current on the calling thread.

#include <cstdint>

#include "world/gpu_seam.h"

// How many writes the GL seam has made into this buffer since the program
// started: what is drawn from a buffer's records and kept (the texture map)
// is drawn again when this count moves.
uint64_t gpuBufferWrites(uint32_t buffer);

// The sampling of the bound GL_TEXTURE_2D_ARRAY: its levels filtered as
// asked, repeated at the edges. The ground's and the trees' arrays share it.
void sampleBoundArray(layerFiltering filtering);

// Writes through OpenGL into the context current on the calling thread; a
// world without a view keeps no ground of its own (render/game_gpu.h does).
class glGpuSeam : public silentGpu {
public:
    bool hasContext() const override;
    void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) override;
    void textureSubImage(uint32_t texture, int x, int y, int width, int height, const void* rgba) override;
    void texel(uint32_t texture, int x, int y, const uint8_t rgba[4]) override;
    void floatTexel(uint32_t texture, int x, int y, const float rgba[4]) override;
    // Needs the game's GL entry points as well as a context.
    bool makesTextures() const override;
    int uploadTexture(const gpuPicture& picture) override;
    // Needs a current context.
    unsigned layeredTexture(int side, int layers, layerFiltering filtering,
                            const std::function<std::vector<uint8_t>(int layer)>& layerTexels) override;
};

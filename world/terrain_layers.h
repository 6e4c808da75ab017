#pragma once

#include <cstdint>
#include <vector>

#include "core/str.h"
#include "world/gpu_seam.h"

// The ground textures of the terrain, one layer of the terrain texture array
// each, in layer order.
namespace terrainLayers {

constexpr int COUNT = 15;
constexpr int SIDE = 1024;
constexpr int CHANNELS = 4;

const char* fileName(int layer);

// The RGBA texels of one layer, exactly SIDE x SIDE x CHANNELS bytes: the
// terrain, water and grass programs read noises and masks from the alpha of
// several layers, so it is kept; an RGB file becomes opaque. A file that is missing, damaged, of another size or
// of another channel count is logged and gives a plain layer, so the upload
// never reads past the pixels.
std::vector<uint8_t> pixels(const wstr& path);

// Builds the texture array from the layers through the seam (the game's
// needs a current GL context and its GL entry points); answers the texture id.
unsigned buildTextureArray(gpuSeam& gpu, layerFiltering filtering);

} // namespace terrainLayers

#include "world/terrain_layers.h"

#include <cstring>

#include "core/log.h"
#include "core/png.h"
#include "platform/gl_functions.h"

namespace terrainLayers {

namespace {

const char* const kFiles[COUNT] = {
    "models/terrain_plowed.png",     "models/terrain_green1.png",     "models/terrain_green2.png",
    "models/terrain_green_fall.png", "models/terrain_road.png",       "models/terrain_snow.png",
    "models/terrain_snow_road.png",  "models/terrain_side_rocks.png", "models/terrain_side_rocks_normal.png",
    "models/terrain_underwater.png", "models/terrain_snow_grass.png", "models/terrain_leaves.png",
    "models/terrain_side.png",       "models/terrain_clay.png",       "models/terrain_flowers.png",
};

constexpr uint8_t kPlainGrey = 128;
constexpr size_t kLayerBytes = static_cast<size_t>(SIDE) * SIDE * CHANNELS;

} // namespace

const char* fileName(int layer) { return layer >= 0 && layer < COUNT ? kFiles[layer] : ""; }

std::vector<uint8_t> pixels(const wstr& path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* data = nullptr;
    if (!loadPng(path, width, height, channels, data)) {
        logLine("WARNING: terrain layer %s cannot be read; a plain layer stands in", str(path.c_str()).c_str());
        return std::vector<uint8_t>(kLayerBytes, kPlainGrey);
    }
    std::vector<uint8_t> layer;
    if (width != SIDE || height != SIDE || (channels != 3 && channels != 4)) {
        logLine("WARNING: terrain layer %s is %dx%d with %d channels, not %dx%d RGB or RGBA; a plain layer stands in",
                str(path.c_str()).c_str(), width, height, channels, SIDE, SIDE);
        layer.assign(kLayerBytes, kPlainGrey);
    } else if (channels == CHANNELS) {
        layer.assign(data, data + kLayerBytes);
    } else {
        layer.resize(kLayerBytes);
        const size_t texels = static_cast<size_t>(SIDE) * SIDE;
        for (size_t i = 0; i < texels; ++i) {
            std::memcpy(&layer[i * 4], &data[i * 3], 3);
            layer[i * 4 + 3] = 255;
        }
    }
    delete[] data;
    return layer;
}

unsigned buildTextureArray(bool anisotropic)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, SIDE, SIDE, COUNT, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (anisotropic) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, most);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int layer = 0; layer < COUNT; ++layer) {
        const std::vector<uint8_t> texels = pixels(wstr(kFiles[layer]));
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, SIDE, SIDE, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return texture;
}

} // namespace terrainLayers

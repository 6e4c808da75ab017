#include "render/terrain/tree_textures.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/png.h"
#include "platform/gl_functions.h"
#include "platform/gl_texture_arrays.h"
#include "render/gl_gpu_seam.h"
#include "settings/settings.h"

namespace {

// What a layer holds where its image is missing or unusable: plain bark
// for the base, a flat normal, and nothing for the masks.
void fillNeutral(std::vector<uint8_t>& texels, int layer)
{
    uint8_t value[4] = {0, 0, 0, 0};
    if (layer == 0) {
        value[0] = value[1] = value[2] = 128;
        value[3] = 255;
    } else if (layer == trees::NORMAL_LAYER) {
        value[0] = value[1] = 128;
        value[2] = value[3] = 255;
    }
    for (size_t i = 0; i < texels.size(); i += 4) std::memcpy(&texels[i], value, 4);
}

// One layer as RGBA of the array's side; false when the image is missing
// or not of that side (the layer then holds the neutral value).
bool layerTexels(const str& file, int side, int layer, std::vector<uint8_t>& texels)
{
    texels.resize(static_cast<size_t>(side) * side * 4);
    pngShape found;
    switch (loadPngRgbaInto(wstr(file.c_str()), side, side, texels.data(), found)) {
    case pngFill::loaded: return true;
    case pngFill::otherShape:
        logLine("WARNING: tree layer %s is %dx%d with %d channels, not %dx%d; a plain layer stands in", file.c_str(),
                found.width, found.height, found.channels, side, side);
        break;
    case pngFill::unreadable:
        logLine("WARNING: tree layer %s cannot be read; a plain layer stands in", file.c_str());
        break;
    }
    fillNeutral(texels, layer);
    return false;
}

// Builds one array from files of `fileSide`; returns whether its normal
// layer loaded.
uint32_t buildArray(const str& modelName, int fileSide, const char* ending, bool& normalLoaded)
{
    const int side = treeArraySide(fileSide, gSettings.iTextureQuality);
    GLuint texture = 0;
    // Built in the middle of a frame, the array hands every binding and the
    // unpacking back as it found them.
    GLint activeUnit = GL_TEXTURE0, boundArray = 0, alignment = 4;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &boundArray);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    allocateMipmappedArray(GL_RGBA8, side, trees::ARRAY_LAYERS);
    sampleBoundArray(treeArrayFiltering(gSettings.bAnisotropic, gSettings.iTextureQuality));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> texels, shrunk;
    for (int layer = 0; layer < trees::ARRAY_LAYERS; ++layer) {
        const str file = trees::layerFileOf(modelName, layer) + ending;
        const bool loaded = layerTexels(file, fileSide, layer, texels);
        if (layer == trees::NORMAL_LAYER) normalLoaded = loaded;
        const std::vector<uint8_t>* upload = &texels;
        if (side < fileSide) {
            shrinkTexels(texels, fileSide, fileSide / side, shrunk);
            upload = &shrunk;
        }
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE, upload->data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(boundArray));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glActiveTexture(static_cast<GLenum>(activeUnit));
    return texture;
}

} // namespace

layerFiltering treeArrayFiltering(bool anisotropic, int textureQuality)
{
    return layerFilteringFor(anisotropic, textureQuality) == layerFiltering::nearestLevel ? layerFiltering::nearestLevel
                                                                                          : layerFiltering::trilinear;
}

int treeArraySide(int fileSide, int quality)
{
    // The settings file may hold anything; the divisors the options offer
    // are powers of two up to 8.
    int divisor = 1;
    while (divisor < 8 && divisor * 2 <= quality) divisor *= 2;
    return std::max(1, fileSide / divisor);
}

void shrinkTexels(const std::vector<uint8_t>& from, int side, int factor, std::vector<uint8_t>& to)
{
    const int small = side / factor;
    const size_t row = static_cast<size_t>(side) * 4;
    to.assign(static_cast<size_t>(small) * small * 4, 0);
    const unsigned block = static_cast<unsigned>(factor * factor);
    for (int y = 0; y < small; ++y)
        for (int x = 0; x < small; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int v = 0; v < factor; ++v)
                    for (int u = 0; u < factor; ++u)
                        sum += from[static_cast<size_t>(y * factor + v) * row +
                                    static_cast<size_t>(x * factor + u) * 4 + static_cast<size_t>(c)];
                to[(static_cast<size_t>(y) * small + x) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>((sum + block / 2) / block);
            }
}

void buildTreeTextureArraysOf(treeSpecies (&species)[trees::KIND_COUNT], int kind)
{
    if (kind < 0 || kind >= trees::KIND_COUNT) return;
    const str model = species[kind].m_sModel;
    bool normal = false, lodNormal = false;
    const uint32_t full = buildArray(model, trees::FULL_ARRAY_SIDE, ".png", normal);
    const uint32_t lod = buildArray(model, trees::LOD_ARRAY_SIDE, "_lod.png", lodNormal);
    // Kinds of one texture name share both arrays.
    const std::string key = trees::textureNameOf(model).c_str();
    for (treeSpecies& s : species) {
        if (trees::textureNameOf(s.m_sModel).c_str() != key) continue;
        s.m_iTextureArray = full;
        s.m_iLodTextureArray = lod;
        s.m_bNormalMap = normal;
        s.m_bLodNormalMap = lodNormal;
    }
}

void buildTreeTextureArrays(treeSpecies (&species)[trees::KIND_COUNT])
{
    std::set<std::string> built;
    for (int kind = 0; kind < trees::KIND_COUNT; ++kind)
        if (built.insert(trees::textureNameOf(species[kind].m_sModel).c_str()).second)
            buildTreeTextureArraysOf(species, kind);
}

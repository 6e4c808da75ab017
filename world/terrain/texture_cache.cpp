/*
 * Loads textures and animation sets on first use and keeps them in lists searched by name. A
 * texture goes from its PNG through an optional shrink to the GPU seam, and its snow map follows
 * if there is one. An entry joins the list only after its main image was read and scaled, so a
 * failed load leaves no trace there and the caller gets the checkerboard instead. The lists hold
 * raw pointers that stay valid for later callers, so an entry must not be freed while it is
 * listed.
 */
#include "world/terrain/texture_cache.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <memory>

#include "assets/animation.h"
#include "core/log.h"
#include "core/png.h"
#include "settings/settings.h"
#include "world/gpu_seam.h"
#include "world/world_state.h"

namespace {

constexpr const char* CHECKERBOARD = "_checkerboard.png";
constexpr int CLAMPED_MAX_LEVEL = 3;

struct pixelRows {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char[]> data;
};

bool readImage(const str& name, pixelRows& image)
{
    unsigned char* pixels = nullptr;
    const str path = str("models/") + name;
    // loadPng hands over a bare array; the unique_ptr takes it at once, so later early returns
    // free it.
    if (!loadPng(wstr(path.c_str()), image.width, image.height, image.channels, pixels)) return false;
    image.data.reset(pixels);
    return true;
}

// Bilinear shrink through DevIL to the quality's size.
bool scaleImage(pixelRows& image, int quality)
{
    // A function-local static runs its initialiser once, so DevIL is set up on the first shrink
    // and not again.
    static const bool ready = [] {
        ilInit();
        iluInit();
        return true;
    }();
    (void)ready;
    const int width = scaledTextureSide(image.width, quality);
    const int height = scaledTextureSide(image.height, quality);
    ILuint handle = 0;
    ilGenImages(1, &handle);
    ilBindImage(handle);
    const ILenum format = image.channels == 4 ? IL_RGBA : IL_RGB;
    bool scaled = ilTexImage(image.width, image.height, 1, static_cast<ILubyte>(image.channels), format,
                             IL_UNSIGNED_BYTE, image.data.get()) == IL_TRUE;
    if (scaled) {
        iluImageParameter(ILU_FILTER, ILU_BILINEAR);
        // The buffer below is sized from width and height, so the image DevIL now holds must have
        // exactly that size before it is copied out.
        scaled = iluScale(width, height, 1) == IL_TRUE && ilGetInteger(IL_IMAGE_WIDTH) == width &&
                 ilGetInteger(IL_IMAGE_HEIGHT) == height;
    }
    if (scaled) {
        auto rows = std::make_unique<unsigned char[]>(static_cast<size_t>(width) * height * image.channels);
        ilCopyPixels(0, 0, 0, width, height, 1, format, IL_UNSIGNED_BYTE, rows.get());
        // Pixels and sizes change together, and only after a successful scale; on failure the
        // image keeps its old content.
        image.data = std::move(rows);
        image.width = width;
        image.height = height;
    }
    // Reached on failure as well, so the DevIL image is released either way.
    ilDeleteImages(1, &handle);
    return scaled;
}

int uploadTexture(gpuSeam& gpu, const pixelRows& image, bool clamp, bool anisotropic, bool limitLevels)
{
    gpuPicture picture;
    picture.m_pTexels = image.data.get();
    picture.m_iWidth = image.width;
    picture.m_iHeight = image.height;
    picture.m_iChannels = image.channels;
    picture.m_bClamp = clamp;
    picture.m_bAnisotropic = anisotropic;
    picture.m_iMaxLevel = limitLevels ? CLAMPED_MAX_LEVEL : -1;
    return gpu.uploadTexture(picture);
}

} // namespace

str snowMapName(const str& name)
{
    if (name.length() < 4) return str();
    return name.left(name.length() - 4) + str("_snowmap.png");
}

// A side of 1024 at quality 4 becomes 256; a side of 3 would become 0 and is raised to 1.
int scaledTextureSide(int side, int quality) { return std::max(1, side / std::max(1, quality)); }

namespace {

bool loadTextureFile(gpuSeam& gpu, chunk_array<texture*>& textures, const str& name, bool scaleByQuality, bool clamp)
{
    pixelRows image;
    // The seam is asked first, so no file is read when it makes no textures.
    if (!gpu.makesTextures() || !readImage(name, image)) return false;
    const int quality = scaleByQuality ? std::max(1, gSettings.iTextureQuality) : 1;
    if (quality != 1 && !scaleImage(image, quality)) return false;

    auto entry = std::make_unique<texture>();
    entry->m_sName = name;
    // The clamp flag is passed twice: a clamped texture also gets its mip levels limited.
    entry->m_iId = uploadTexture(gpu, image, clamp, gSettings.bAnisotropic, clamp);

    const str snowName = snowMapName(name);
    pixelRows snow;
    // The snow map goes up at its file's size whatever the quality; when it is missing, m_iSnowMap
    // stays -1 and the texture is still kept.
    if (!snowName.isEmpty() && readImage(snowName, snow))
        entry->m_iSnowMap = uploadTexture(gpu, snow, false, false, false);
    textures.push(entry.release());
    return true;
}

} // namespace

int loadCachedTexture(gpuSeam& gpu, chunk_array<texture*>& textures, const str& name, bool scaleByQuality, bool clamp)
{
    // The name alone is the key, so the scaling and clamping of the first successful load hold for
    // later callers too.
    for (const texture* t : textures)
        if (t->m_sName == name) return t->m_iId;
    if (loadTextureFile(gpu, textures, name, scaleByQuality, clamp)) return textures[textures.size() - 1]->m_iId;
    // Ends the recursion below when the checkerboard itself cannot be loaded.
    if (name == str(CHECKERBOARD)) return -1;
    // The fallback is not stored under the requested name, so the next request tries that file
    // again.
    const int fallback = loadCachedTexture(gpu, textures, str(CHECKERBOARD), false, false);
    if (fallback == -1) logLine("ERROR: damn there's not even a checkerboard texture found!");
    return fallback;
}

animation* worldState::getAnimSet(const str& name)
{
    for (animation* a : m_aAnimSets)
        if (a->m_sName == name) return a;
    auto created = std::make_unique<animation>();
    created->m_sName = name;
    created->load(name);
    static const struct {
        const char* prefix;
        int skeleton;
    } prefixes[] = {{"citizen_", kSkeletonCitizen}, {"cow_", kSkeletonCow}, {"chick_", kSkeletonChick},
                    {"horse_", kSkeletonHorse},     {"pig_", kSkeletonPig}, {"sheep_", kSkeletonSheep}};
    // Set after load, so the name decides the skeleton: "cow_walk" gets the cow's, and a name with
    // no listed prefix keeps this one.
    created->m_iSkeleton = kSkeletonTest;
    for (const auto& p : prefixes) {
        if (name.startsWith(str(p.prefix))) {
            created->m_iSkeleton = p.skeleton;
            break;
        }
    }
    // Pushed before release, so the set is still freed if the push throws.
    m_aAnimSets.push(created.get());
    return created.release();
}

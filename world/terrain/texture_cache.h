#pragma once

#include "core/chunk_array.h"
#include "core/str.h"

class gpuSeam;

// One cached texture: the GL id, the GL id of its snow map (-1 for none) and
// the file name it was asked for, which is the cache key.
struct texture {
    int m_iId = -1;
    int m_iSnowMap = -1;
    str m_sName;
};

// Name of the snow map that goes with a texture: the name without its last
// four characters (".png") followed by "_snowmap.png"; empty when the name is
// too short to have them.
str snowMapName(const str& name);

// Texture size after dividing by the quality setting (below 1 counts as 1),
// never below one texel.
int scaledTextureSide(int side, int quality);

// The GL id of the named texture, read and uploaded (with its snow map)
// through the seam on first use and kept in the list. A name that cannot be
// loaded answers the checkerboard's id, and -1 when even that cannot be, or
// while the seam makes no textures.
int loadCachedTexture(gpuSeam& gpu, chunk_array<texture*>& textures, const str& name, bool scaleByQuality, bool clamp);

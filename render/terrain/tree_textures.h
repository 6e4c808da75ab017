#pragma once

#include "world/gpu_seam.h"
#include "world/tree_kinds.h"

#include <cstdint>
#include <vector>

// The full and low-detail texture arrays, one pair per texture name (the
// bushes share theirs), with the GL context current. A lower texture
// quality setting keeps the arrays at a half, a quarter or an eighth of the
// side of their files.
void buildTreeTextureArrays(treeSpecies (&species)[trees::KIND_COUNT]);
// The pair of one kind alone, given to every kind of its texture name. The
// game builds each kind's pair when a tree of it is first drawn: a level
// meets a few of the kinds, and the menu's scenery one.
void buildTreeTextureArraysOf(treeSpecies (&species)[trees::KIND_COUNT], int kind);

// How the arrays blend their mipmap levels: the nearest level alone where
// the ground's layers take it (lowered textures without anisotropy, as a
// software driver's first start has), else both; the trees' arrays never
// took anisotropic taps.
layerFiltering treeArrayFiltering(bool anisotropic, int textureQuality);

// The side of an array whose files have `fileSide` at the texture quality
// setting `quality` (1 full, 2, 4 or 8 the divisor).
int treeArraySide(int fileSide, int quality);

// RGBA texels of a square of `side`, each block of `factor` x `factor`
// averaged into one texel of a square `factor` times smaller.
void shrinkTexels(const std::vector<uint8_t>& from, int side, int factor, std::vector<uint8_t>& to);

#pragma once

#include "world/tree_kinds.h"

#include <cstdint>
#include <vector>

// The full and low-detail texture arrays, one pair per texture name (the
// bushes share theirs), with the GL context current. A lower texture
// quality setting keeps the arrays at a half, a quarter or an eighth of the
// side of their files.
void buildTreeTextureArrays(treeSpecies (&species)[trees::KIND_COUNT]);

// The side of an array whose files have `fileSide` at the texture quality
// setting `quality` (1 full, 2, 4 or 8 the divisor).
int treeArraySide(int fileSide, int quality);

// RGBA texels of a square of `side`, each block of `factor` x `factor`
// averaged into one texel of a square `factor` times smaller.
void shrinkTexels(const std::vector<uint8_t>& from, int side, int factor, std::vector<uint8_t>& to);

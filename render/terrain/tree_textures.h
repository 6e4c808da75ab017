#pragma once

#include "world/tree_kinds.h"

// The full and low-detail texture arrays, one pair per texture name (the
// bushes share theirs), with the GL context current.
void buildTreeTextureArrays(treeSpecies (&species)[trees::KIND_COUNT]);

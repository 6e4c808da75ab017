#pragma once
// The 17 kinds of tree and bush: their models, heights and the names of
// their texture arrays, which render/terrain/tree_textures.h builds.
// A tree's kind is its index in the world's species table.

#include <cstdint>

#include "core/str.h"

class worldAssets;

namespace trees {
constexpr int KIND_COUNT = 17;
constexpr int FULL_ARRAY_SIDE = 1024;
constexpr int LOD_ARRAY_SIDE = 256;
constexpr int ARRAY_LAYERS = 7;
constexpr int NORMAL_LAYER = 6;

// Kinds the level forests and the code name.
constexpr int SMALL_ASH = 2;
constexpr int DOG_ROSE = 4;
constexpr int PINE = 7;
constexpr int SMALL_PINE = 8;
constexpr int PINE_BUSH = 9;
constexpr int SPRUCE = 11;
constexpr int RASPBERRY = 12;
constexpr int SPRUCE_BUSH = 13;
constexpr int GUELDER_ROSE = 16;

// Kinds that are never felled, and kinds that bear fruit from the start.
bool isNeverFelled(int kind);
bool bearsFruitAtOnce(int kind);
// The fruit flag (TreeInstance::m_bFruitsHarvested) of a tree that starts to
// grow now: no fruit until the yearly reset finds it grown, except on the
// bushes that fruit at once.
uint8_t fruitsHarvestedWhenNew(int kind);
// Kinds whose growth and leaf-litter mark take a tenth of the scale.
bool isLowBush(int kind);
// Kinds that mark the ground only faintly (the evergreens but the willow).
bool marksGroundFaintly(int kind);

// The texture name the arrays are built from ("tree_bushes" for the three
// bushes) and the file of layer `layer` without its ending.
str textureNameOf(const str& modelName);
str layerFileOf(const str& modelName, int layer);
} // namespace trees

struct treeSpecies {
    str m_sModel;
    str m_sTitle;
    uint32_t m_iTextureArray = 0;
    uint32_t m_iLodTextureArray = 0;
    float m_flHeight = 0.0f;
    int m_iModel = -1;
    int m_iLodModel = -1;
    bool m_bEvergreen = false;
    bool m_bNormalMap = true;
    bool m_bLodNormalMap = true;
    bool m_bBerryBush = false;
};

// Names, titles, flags, models and heights from the loaded models; no GL.
// A kind whose model is missing keeps model -1 and height 0.
void fillTreeSpecies(treeSpecies (&species)[trees::KIND_COUNT], const worldAssets& assets);

// The shared palette texture: most placeholder models colour their faces by
// mapping them into one of its flat swatches.
#pragma once

#include "image.h"

namespace content {

constexpr const char* kPaletteTexture = "gen_palette_a.png";
constexpr int kPaletteSize = 256;
constexpr int kSwatchSize = 16;
constexpr int kSwatchesPerRow = kPaletteSize / kSwatchSize;

// Swatch indexes, named after what they colour.
enum Swatch : int {
    kSwatchPlaster,
    kSwatchWood,
    kSwatchDarkWood,
    kSwatchThatch,
    kSwatchClay,
    kSwatchStone,
    kSwatchRoofTile,
    kSwatchGrass,
    kSwatchLeaf,
    kSwatchWhite,
    kSwatchRed,
    kSwatchBlue,
    kSwatchYellow,
    kSwatchSkin,
    kSwatchLinen,
    kSwatchCloth,
    kSwatchHair,
    kSwatchBlack,
    kSwatchIron,
    kSwatchWater,
    kSwatchHay,
    kSwatchBrick,
    kSwatchFur,
    kSwatchWool,
    kSwatchPink,
    kSwatchOrange,
    kSwatchPurple,
    kSwatchCount
};

Colour swatchColour(int swatch);
Image paletteImage();

} // namespace content

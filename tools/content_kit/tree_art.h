#pragma once
// The seven texture-array layers of every tree species, and the rules the
// tree programs apply to them, so the content check can hold the pictures to
// what the game will show.

#include "image.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Where a tree model's faces sample its layers, as fractions of the picture
// (u across, v up from the bottom row, as the game uploads pictures bottom
// row first): the trunk and the leaf cards. Every
// species and its low-detail twin share this layout, so one set of layers
// serves both.
struct TreeUvRect {
    float u0, v0, u1, v1;
};
inline constexpr TreeUvRect kTreeTrunkUv{0.05f, 0.55f, 0.45f, 0.95f};
inline constexpr TreeUvRect kTreeCardUv{0.05f, 0.05f, 0.95f, 0.45f};
// The picture row (top row 0) a v coordinate samples.
inline int treeRowOfV(float v, int size) { return static_cast<int>((1.0f - v) * static_cast<float>(size)); }

enum class CrownShape { Round, Tall, Cone, Pine, Weeping, Bush };

struct TreeLook {
    std::string texture; // the texture name the layers are named after
    std::string base;    // whose "_base" layer the species draws
    bool evergreen;
    bool blossom;
    bool fruits;
    bool whiteBark;
    CrownShape shape;
    Colour bark, leaf, autumn, bloom, fruit;
};

// The fifteen texture names, in the order the species table first names them.
const std::vector<TreeLook>& treeLooks();

enum TreeLayer { kTreeBase, kTreeGreen, kTreeYellow, kTreeBlossom, kTreeFruits, kTreeDistance, kTreeNormal };
inline constexpr int kTreeLayerCount = 7;
inline constexpr int kTreeFullSize = 1024;
inline constexpr int kTreeLodSize = 256;
// "_base", "_green", ... appended to the texture (or base) name.
extern const char* const kTreeLayerSuffix[kTreeLayerCount];

// The file of one layer under models/, without ".png" or "_lod.png".
std::string treeLayerName(const TreeLook& look, int layer);

// All seven layers of a look at size x size (RGBA).
std::array<Image, kTreeLayerCount> treeLayers(const TreeLook& look, int size);
// Each texel the mean of a factor x factor block: the low-detail layers.
Image reducedImage(const Image& image, int factor);

// The lit program's leaf alpha for a deciduous texel (before its final
// doubling): `hue` is the tree's own shade offset, -0.05 .. 0.05.
float treeLeafAlpha(Colour distance, Colour green, float leaves, float hue);
// Whether the blossom (or fruit) mask shows at this amount.
bool treeMaskShows(Colour mask, float amount);
// The depth program keeps a texel of the full model when this is 0.25 or more.
float treeShadowCover(Colour base, Colour green, float leaves);
// An evergreen texel survives the lit program's cut.
bool evergreenShows(Colour base);

} // namespace content

#pragma once
// The one texture layout every citizen texture shares: a 4 x 4 grid of cells,
// each a region of the body. The body, the braid and the women's hat map
// their faces into these cells, so any clothing texture fits any of them. The
// texture map weights the three clothing variants per cell: red the shirt,
// green the trousers or skirt, blue the sash, apron and headscarf.

#include "image.h"

namespace content {

enum CitizenRegion : int {
    kRegionSkin,
    kRegionFace,
    kRegionHair,
    kRegionShoes,
    kRegionShirt,
    kRegionShirtTrim, // embroidered collar and cuffs
    kRegionTrousers,
    kRegionSkirt,
    kRegionSash,
    kRegionApron,
    kRegionScarf,
    kRegionCoat,
    kRegionCoatTrim,
    kRegionCount
};

constexpr int kCitizenTextureSize = 256;
constexpr int kCitizenCellSize = 64;

// The cell's texture rectangle u0, v0, u1, v1 (v = 0 the top row), inset so
// that filtering never reaches the neighbouring cell.
void citizenRegionRect(CitizenRegion region, float rect[4]);
// The cell's pixel rectangle x0, y0, x1, y1 (exclusive).
void citizenRegionPixels(CitizenRegion region, int pixels[4]);
// Which clothing variant slot colours the region: 0 the base texture, 1..3
// the texture map's red, green and blue.
int citizenRegionSlot(CitizenRegion region);

} // namespace content

/*
 * Turns a region's number into its cell of the texture and into the clothing slot that colours it.
 * Cells fill the grid row by row in enum order, so reordering CitizenRegion moves them.
 */
#include "citizen_layout.h"

namespace content {

void citizenRegionPixels(CitizenRegion region, int pixels[4])
{
    constexpr int perRow = kCitizenTextureSize / kCitizenCellSize;
    // kRegionApron is 9, so with four cells a row it gets x = 64, y = 128.
    const int x = (region % perRow) * kCitizenCellSize, y = (region / perRow) * kCitizenCellSize;
    pixels[0] = x, pixels[1] = y, pixels[2] = x + kCitizenCellSize, pixels[3] = y + kCitizenCellSize;
}

void citizenRegionRect(CitizenRegion region, float rect[4])
{
    // A float size keeps the divisions below from truncating.
    constexpr float inset = 4.0f, size = kCitizenTextureSize;
    int pixels[4];
    citizenRegionPixels(region, pixels);
    rect[0] = (pixels[0] + inset) / size, rect[1] = (pixels[1] + inset) / size;
    rect[2] = (pixels[2] - inset) / size, rect[3] = (pixels[3] - inset) / size;
}

int citizenRegionSlot(CitizenRegion region)
{
    switch (region) {
    case kRegionShirt:
    case kRegionShirtTrim:
    case kRegionCoat: return 1;
    case kRegionTrousers:
    case kRegionSkirt: return 2;
    case kRegionSash:
    case kRegionApron:
    case kRegionScarf:
    case kRegionCoatTrim: return 3;
    default: return 0;
    }
}

} // namespace content

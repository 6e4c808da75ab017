/*
 * Holds the colour of each swatch and paints them as flat squares, row by row, into one square
 * image.
 */
#include "palette.h"

namespace content {

Colour swatchColour(int swatch)
{
    // Indexed by Swatch, so the order must follow the enum. An entry left out would shift the
    // later colours and leave the last one all zeros.
    static constexpr Colour colours[kSwatchCount] = {
        {226, 218, 196, 255}, {150, 108, 66, 255}, {92, 64, 40, 255},   {196, 170, 96, 255},  {172, 112, 72, 255},
        {140, 138, 132, 255}, {168, 74, 52, 255},  {92, 140, 60, 255},  {60, 112, 44, 255},   {245, 245, 240, 255},
        {186, 40, 36, 255},   {52, 86, 160, 255},  {230, 190, 60, 255}, {226, 184, 150, 255}, {232, 226, 206, 255},
        {128, 58, 48, 255},   {86, 60, 36, 255},   {30, 28, 26, 255},   {96, 98, 104, 255},   {64, 110, 150, 255},
        {204, 190, 110, 255}, {160, 68, 48, 255},  {120, 82, 52, 255},  {236, 232, 220, 255}, {230, 160, 160, 255},
        {220, 120, 40, 255},  {110, 60, 130, 255},
    };
    // An index out of range gives a glaring magenta instead of reading past the table.
    return swatch >= 0 && swatch < kSwatchCount ? colours[swatch] : Colour{255, 0, 255, 255};
}

Image paletteImage()
{
    Image image(kPaletteSize, kPaletteSize, 3, Colour{128, 128, 128, 255});
    for (int s = 0; s < kSwatchCount; ++s) {
        // Swatch 18 goes to column 2, row 1, so its square starts at x = 32, y = 16. Squares
        // beyond the last swatch stay grey.
        const int x = (s % kSwatchesPerRow) * kSwatchSize, y = (s / kSwatchesPerRow) * kSwatchSize;
        image.fillRect(x, y, x + kSwatchSize, y + kSwatchSize, swatchColour(s));
    }
    return image;
}

} // namespace content

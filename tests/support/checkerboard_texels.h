#pragma once
// Finds the missing-texture checkerboard in a drawn frame by its pattern:
// a magenta square beside a black one, which no picture of the game draws.
// Magenta alone is not enough, as test frames clear to magenta.

#include "tools/content_kit/image.h"

// `at(x, y)` answers the frame's colour, top row first. Counts the magenta
// texels with a black one a few texels to the right or below (filtering
// blurs the squares' edges when the texture is drawn smaller).
template <typename ColourAt>
int countCheckerboardTexels(int width, int height, const ColourAt& at)
{
    constexpr int kReach = 6;
    const auto magenta = [](content::Colour c) { return c.r > 230 && c.g < 30 && c.b > 230; };
    const auto black = [](content::Colour c) { return c.r < 12 && c.g < 12 && c.b < 12; };
    int found = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!magenta(at(x, y))) continue;
            bool besideBlack = false;
            for (int d = 1; d <= kReach && !besideBlack; ++d)
                besideBlack = (x + d < width && black(at(x + d, y))) || (y + d < height && black(at(x, y + d)));
            found += besideBlack;
        }
    return found;
}

inline int countCheckerboardTexels(const content::Image& frame)
{
    return countCheckerboardTexels(frame.width(), frame.height(), [&](int x, int y) { return frame.get(x, y); });
}

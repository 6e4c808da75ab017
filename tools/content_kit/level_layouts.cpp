/*
 * Holds the table of level positions and river courses, and converts between world points, grid
 * cells and the red bytes that encode height. A point goes through worldToGrid to become a cell,
 * from which landIsland floods outwards over a height grid, using heightFromRed to tell land from
 * water.
 */
#include "level_layouts.h"

#include <algorithm>
#include <cmath>

namespace content {

// Built on the first call and then shared, so references into it stay valid between calls.
const std::vector<LevelLayout>& levelLayouts()
{
    // Each town stands on a plateau 600 to 1200 from its river, with the land
    // entry on the same bank so newcomers can walk in. The start and entry
    // points are the game's own level table (save/level_settings.cpp); the
    // content check holds the two together.
    // clang-format off
    static const std::vector<LevelLayout> layouts = {
        {"level01", {1000, -1500}, {0, -4999}, {4999, -2800},
         {{10000, -3600}, {4999, -2800}, {3000, -1600}, {1000, -550}, {-1500, 100}, {-5000, 600}, {-10000, 1200}}},
        {"level04", {1750, -500}, {-2300, 4999}, {-3900, 4999},
         {{-4500, 10000}, {-3900, 4999}, {-2600, 3000}, {-600, 1200}, {900, -500}, {800, -2500}, {300, -5000},
          {0, -10000}}},
        {"level06", {400, 0}, {450, -4999}, {4300, -4999},
         {{4600, -10000}, {4300, -4999}, {2800, -2500}, {1300, -300}, {1500, 2000}, {3000, 4000}, {4000, 10000}}},
        {"level07", {-1000, 1300}, {-2500, -4999}, {2700, -4999},
         {{3000, -10000}, {2700, -4999}, {1500, -2500}, {0, 0}, {-100, 2500}, {600, 5000}, {1000, 10000}}},
        {"level08", {1700, -860}, {4999, -2800}, {0, 4999},
         {{0, 10000}, {0, 4999}, {300, 2500}, {900, 300}, {800, -1500}, {0, -4000}, {-800, -10000}}},
        {"level09", {0, -3500}, {0, -4999}, {-4999, -3500},
         {{-10000, -3800}, {-4999, -3500}, {-2500, -3100}, {-800, -2750}, {800, -2600}, {2500, -1800}, {5000, 0},
          {10000, 1500}}},
    };
    // clang-format on
    return layouts;
}

MapPoint gridToWorld(int xi, int zi) { return {xi * kMapSpacing - kMapHalfExtent, zi * kMapSpacing - kMapHalfExtent}; }

GridCell worldToGrid(MapPoint p)
{
    auto index = [](float v) {
        // Rounding takes 4999 to 768, the last playable vertex; 10000 would give 1024 and is
        // clamped to 1023.
        return std::clamp(static_cast<int>(std::lround((v + kMapHalfExtent) / kMapSpacing)), 0, kMapSize - 1);
    };
    return {index(p.x), index(p.z)};
}

float heightFromRed(std::uint8_t red) { return red / 255.0f * 350.0f - 50.0f; }

std::uint8_t redForHeight(float height)
{
    // Rounding can move the shore: height 0 gives red 36, which reads back as about -0.6, while 37
    // is the lowest red that counts as land.
    const long red = std::lround((height + 50.0f) / 350.0f * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(red, 0l, 255l));
}

} // namespace content

namespace content {

std::vector<std::uint8_t> landIsland(const HeightGrid& heights, GridCell from)
{
    std::vector<std::uint8_t> island(heights.size(), 0);
    auto index = [](int xi, int zi) { return static_cast<std::size_t>(xi) * kMapSize + zi; };
    // The size is tested first so that the lookup cannot run past a short grid. The cell itself is
    // not checked and must lie within the picture.
    if (heights.size() != static_cast<std::size_t>(kMapSize) * kMapSize ||
        heightFromRed(heights[index(from.xi, from.zi)]) <= 0.0f)
        return {};
    std::vector<GridCell> open{from};
    island[index(from.xi, from.zi)] = 1;
    while (!open.empty()) {
        const GridCell c = open.back();
        open.pop_back();
        const GridCell next[] = {{c.xi - 1, c.zi}, {c.xi + 1, c.zi}, {c.xi, c.zi - 1}, {c.xi, c.zi + 1}};
        for (const GridCell& n : next) {
            // This has to come before index(), since zi = -1 would otherwise land in the row
            // before.
            if (n.xi < 0 || n.zi < 0 || n.xi >= kMapSize || n.zi >= kMapSize) continue;
            const std::size_t i = index(n.xi, n.zi);
            if (island[i] || heightFromRed(heights[i]) <= 0.0f) continue;
            // Marked when pushed, not when popped, so a cell enters the stack only once.
            island[i] = 1;
            open.push_back(n);
        }
    }
    return island;
}

} // namespace content

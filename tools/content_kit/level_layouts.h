#pragma once
// The six levels the menu offers, and how a level's images encode the ground:
// a 1025 x 1025 vertex grid over -10000..10000 in x and z, stored as 1024 x
// 1024 RGB pictures whose bottom row is x = -10000 and left column z = -10000.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct MapPoint {
    float x = 0.0f;
    float z = 0.0f;
};

struct LevelLayout {
    std::string name;
    MapPoint start;
    MapPoint landEntry;
    MapPoint riverEntry;
    // Upstream to downstream; the first and last lie on the edge of the map.
    std::vector<MapPoint> riverControls;
};

const std::vector<LevelLayout>& levelLayouts();

constexpr int kMapSize = 1024;           // pixels of the height, forest and plants maps
constexpr int kBackgroundMapSize = 128;  // pixels of the distant-scenery map
constexpr float kMapSpacing = 19.53125f; // world units between grid vertices
constexpr float kMapHalfExtent = 10000.0f;
constexpr float kPlayableHalfExtent = 5000.0f;
constexpr int kPlayableFirst = 256; // grid vertices of the playable square
constexpr int kPlayableLast = 768;
// The distant-scenery map covers -20000..20000; this square lies under the grid.
constexpr int kBackgroundInnerFirst = 32;
constexpr int kBackgroundInnerLast = 96;

// Grid vertex (xi, zi) of a map picture: xi counts rows from the bottom.
struct GridCell {
    int xi = 0;
    int zi = 0;
};

MapPoint gridToWorld(int xi, int zi);
// The nearest vertex, clamped to the picture.
GridCell worldToGrid(MapPoint p);
// Picture row (from the top) and column of a grid vertex.
inline int gridRowInImage(int xi) { return kMapSize - 1 - xi; }

// The height map's red channel: h = R / 255 * 350 - 50. Water is h <= 0.
float heightFromRed(std::uint8_t red);
std::uint8_t redForHeight(float height);
inline bool isPlayable(const GridCell& c)
{
    return c.xi >= kPlayableFirst && c.xi <= kPlayableLast && c.zi >= kPlayableFirst && c.zi <= kPlayableLast;
}

// The forest map makes trees above this red value.
constexpr std::uint8_t kForestTreeRed = 13;

} // namespace content

namespace content {

// Red values of a height map as a grid: index xi * kMapSize + zi.
using HeightGrid = std::vector<std::uint8_t>;

// The land vertices (h > 0) reachable from `from` by steps to the four
// neighbours, without crossing water: the island of that vertex. Empty when
// `from` itself is water. Index as HeightGrid.
std::vector<std::uint8_t> landIsland(const HeightGrid& heights, GridCell from);

} // namespace content

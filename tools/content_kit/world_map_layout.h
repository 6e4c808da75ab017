#pragma once
// Where the world map's towns and trade routes lie, in map pixels at UI scale
// 1 from the dialog's top-left corner. The map picture is painted to agree
// with them, and the content check samples the picture along them.

#include <vector>

namespace content {

constexpr int kWorldMapWidth = 1531;
constexpr int kWorldMapHeight = 886;
// The town panel covers the map from this many pixels before the right edge.
constexpr int kWorldMapPanelWidth = 490;

struct WorldMapPoint {
    float x = 0;
    float y = 0;
};

struct WorldMapRoute {
    int town = 0; // the town at its far end
    bool river = false;
    std::vector<WorldMapPoint> points; // from our town to the far town, both ends included
};

const std::vector<WorldMapPoint>& worldMapTowns();
const std::vector<WorldMapRoute>& worldMapRoutes();
// The river's course from the top edge of the map down to its bottom edge,
// through every river route.
std::vector<WorldMapPoint> worldMapRiver();

// Distance from a point to a polyline.
float distanceToPolyline(const std::vector<WorldMapPoint>& line, WorldMapPoint p);

} // namespace content

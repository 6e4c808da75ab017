#include "world_map_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

const std::vector<WorldMapPoint>& worldMapTowns()
{
    static const std::vector<WorldMapPoint> towns = {{603, 544}, {835, 500}, {411, 449},
                                                     {202, 625}, {625, 428}, {940, 565}};
    return towns;
}

const std::vector<WorldMapRoute>& worldMapRoutes()
{
    static const std::vector<WorldMapRoute> routes = [] {
        const auto& t = worldMapTowns();
        std::vector<WorldMapRoute> list = {
            {1, false, {{655, 470}, {679, 395}, {763, 372}, {814, 319}, {845, 333}, {856, 354}, {853, 448}}},
            {3, false, {{522, 625}, {421, 654}, {331, 607}, {300, 604}, {267, 619}, {230, 621}}},
            {2, false, {{572, 542}, {523, 527}, {502, 505}}},
            {4, true, {{594, 491}}},
            {5, true, {{t[0].x + 80, t[0].y + 50}, {t[0].x + 265, t[0].y + 68}}},
        };
        for (WorldMapRoute& route : list) {
            route.points.insert(route.points.begin(), t[0]);
            route.points.push_back(t[static_cast<std::size_t>(route.town)]);
        }
        return list;
    }();
    return routes;
}

std::vector<WorldMapPoint> worldMapRiver()
{
    const auto& routes = worldMapRoutes();
    const auto& upstream = routes[3].points;   // our town up to Paniutyne
    const auto& downstream = routes[4].points; // our town down to Barvinkove
    std::vector<WorldMapPoint> river = {{560, 0}, {600, 160}, {650, 300}};
    river.insert(river.end(), upstream.rbegin(), upstream.rend() - 1);
    river.insert(river.end(), downstream.begin(), downstream.end());
    river.push_back({985, 700});
    river.push_back({960, static_cast<float>(kWorldMapHeight)});
    return river;
}

float distanceToPolyline(const std::vector<WorldMapPoint>& line, WorldMapPoint p)
{
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const WorldMapPoint a = line[i], b = line[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSquared = dx * dx + dy * dy;
        float t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

} // namespace content

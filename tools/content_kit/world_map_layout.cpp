/*
 * Turns the trade module's town and route tables into points on the map picture and derives the
 * river from them. Routes need the towns for their ends, and the river needs the routes, which it
 * picks by position, so the order of the rows in both tables matters. Towns and routes are built
 * once and shared.
 */
#include "world_map_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trade/world_map_table.h"

namespace content {

const std::vector<WorldMapPoint>& worldMapTowns()
{
    static const std::vector<WorldMapPoint> towns = [] {
        std::vector<WorldMapPoint> list;
        for (const worldMapTownRow& town : worldMapTownTable()) list.push_back({town.m_flX, town.m_flY});
        return list;
    }();
    return towns;
}

const std::vector<WorldMapRoute>& worldMapRoutes()
{
    static const std::vector<WorldMapRoute> routes = [] {
        const auto& t = worldMapTowns();
        std::vector<WorldMapRoute> list;
        for (const worldMapRouteRow& row : worldMapRouteTable()) {
            WorldMapRoute route{row.m_iTo, row.m_bRiver, {t[0]}};
            // Rows flagged as starting from our town store offsets from town 0; the others store
            // map positions, so their origin is (0, 0).
            const WorldMapPoint origin = row.m_bFromOurTown ? t[0] : WorldMapPoint{};
            for (std::size_t i = 0; i + 1 < row.m_aPoints.size(); i += 2)
                route.points.push_back({origin.x + row.m_aPoints[i], origin.y + row.m_aPoints[i + 1]});
            route.points.push_back(t[static_cast<std::size_t>(row.m_iTo)]);
            list.push_back(std::move(route));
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
    // Walks the upstream route backwards and stops short of its first point, our town, because the
    // downstream route begins with it.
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
        // A segment of zero length is measured from its first point. A line of fewer than two
        // points gives the largest float.
        float t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

} // namespace content

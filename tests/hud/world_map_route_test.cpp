/*
 * Checks the geometry of a route on the world map and the travel time derived from it. Routes are
 * built from point lists, measured and sampled at a share of their length, then put in an array
 * where a town is looked up and its route turned into days.
 */
#include "hud/world_map_route.h"

#include <gtest/gtest.h>

namespace {

worldMapRoute routeOf(std::initializer_list<vec2> points, int town = 0, bool river = false, int from = 0)
{
    worldMapRoute r;
    r.m_iFrom = from;
    r.m_iTo = town;
    r.m_bRiver = river;
    for (const vec2& p : points) r.m_aPoints.push(p);
    return r;
}

TEST(WorldMapRoute, LengthsAndPointsAlongTheLine)
{
    const worldMapRoute bend = routeOf({{0, 0}, {3, 4}, {3, 10}});
    EXPECT_FLOAT_EQ(bend.getLength(), 11.0f);
    struct pointCase {
        const char* what;
        worldMapRoute route;
        float t;
        vec2 at;
    };
    // The share t runs over the whole length, not per segment: half of 11 is 5.5, the first
    // segment takes 5, and the remaining 0.5 leads to (3, 4.5). Beyond the end, or with fewer than
    // two points, the answer is (0, 0).
    const pointCase cases[] = {
        {"start", bend, 0.0f, {0, 0}},
        {"half way", bend, 0.5f, {3, 4.5f}},
        {"on the joint", bend, 5.0f / 11.0f, {3, 4}},
        {"end", bend, 1.0f, {3, 10}},
        {"beyond the end", bend, 1.2f, {0, 0}},
        {"one point", routeOf({{7, 7}}), 0.3f, {0, 0}},
        {"no points", routeOf({}), 0.0f, {0, 0}},
        {"zero-length first segment", routeOf({{2, 2}, {2, 2}, {5, 6}}), 0.0f, {2, 2}},
    };
    for (const pointCase& c : cases) {
        const vec2 p = c.route.getPointAt(c.t);
        EXPECT_NEAR(p.x, c.at.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.at.y, 1e-4) << c.what;
    }
    EXPECT_EQ(routeOf({{1, 1}}).getLength(), 0.0f);
}

TEST(WorldMapRoute, TravelDaysAlongTheTownsFirstRoute)
{
    chunk_array<worldMapRoute> routes;
    routes.push(routeOf({{0, 0}, {500, 0}}, 1, true));      // rivers count as well
    routes.push(routeOf({{0, 0}, {9000, 0}}, 2, false, 3)); // not from our town
    routes.push(routeOf({{0, 0}, {1000, 0}}, 2));
    routes.push(routeOf({{0, 0}, {50, 0}}, 2)); // a later route is not taken
    routes.push(routeOf({{0, 0}, {2000, 0}}, 3));
    EXPECT_EQ(routeIndexOf(routes, 2), 2);
    EXPECT_EQ(routeIndexOf(routes, 0), -1);
    struct dayCase {
        int town;
        float scale;
        int days;
    };
    // Days grow with length and shrink with scale: 1000 at scale 1 and 2000 at scale 2 both take
    // 36, and 500 takes 18. A town without a route or a scale of 0 gives 0.
    for (const dayCase& c : {dayCase{2, 1.0f, 36}, dayCase{3, 2.0f, 36}, dayCase{1, 1.0f, 18}, dayCase{-1, 1.0f, 0},
                             dayCase{9, 1.0f, 0}, dayCase{2, 0.0f, 0}})
        EXPECT_EQ(travelDays(routes, c.town, c.scale), c.days) << c.town << " at " << c.scale;
}

} // namespace

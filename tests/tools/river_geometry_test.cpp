/*
 * Checks the river's centre line, the distance search along it, the height of its banks, the
 * encoding of heights in the level map and the search for connected land. The centre line is a
 * list of points at even steps, which CurveDistance takes together with a cap on how far it looks.
 * Bank heights are a function of the distance from that line and are stored as a red value, so
 * some checks follow a height through the encoding and back. A plain search over every segment
 * serves as the reference for the faster one.
 */
#include "tools/content_kit/level_layouts.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/river_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using content::MapPoint;

float distanceBetween(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Finds the distance to the nearest segment by trying them all. Neighbouring points must differ,
// since the squared length of the segment is a divisor, and a line of fewer than two points gives
// the largest float.
float bruteForceDistance(const std::vector<MapPoint>& line, MapPoint p)
{
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const MapPoint a = line[i], b = line[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z;
        // t is the place of the foot point along the segment, and the clamp keeps it between the
        // ends. For a segment from (0, 0) to (10, 0) and the point (13, 4), t is 1.3, becomes 1,
        // and the distance is 5 from the end point.
        const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        best = std::min(best, distanceBetween(p, {a.x + dx * t, a.z + dz * t}));
    }
    return best;
}

TEST(RiverCentreLine, RunsThroughEveryControlPointInEvenSteps)
{
    const std::vector<MapPoint> controls = {{10000, -3600}, {4999, -2800}, {3000, -1800}, {1000, -800}, {-10000, 1200}};
    const std::vector<MapPoint> line = content::riverCentreLine(controls, 20.0f);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front().x, controls.front().x);
    EXPECT_EQ(line.back().z, controls.back().z);
    // The line is made of straight steps, so it may cut slightly inside the curve at a control
    // point, hence the tolerance of 1.
    for (const MapPoint& c : controls) EXPECT_LT(bruteForceDistance(line, c), 1.0f) << c.x << ", " << c.z;
    // The last step is left out here because it takes whatever length remains, and it is checked
    // separately below.
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        EXPECT_NEAR(distanceBetween(line[i - 1], line[i]), 20.0f, 0.5f) << "step " << i;
    EXPECT_LE(distanceBetween(line[line.size() - 2], line.back()), 21.0f);
}

TEST(CurveDistance, AStraightLineGivesTheDistanceAndSideAcrossIt)
{
    // Flowing towards +x, so +z is on the left.
    const content::CurveDistance curve(content::riverCentreLine({{-10000, 0}, {10000, 0}}, 20.0f), 1000.0f);
    // Here along is the distance travelled from the start at x = -10000, so x = 123 gives 10123. A
    // side of 1 is left of the flow, -1 is right, and 0 in this table means that the side isn't
    // checked.
    struct Case {
        MapPoint p;
        float distance;
        int side;
        float along;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0, 10000},          {{123, 250}, 250, 1, 10123},
        {{-4000, -700}, 700, -1, 6000}, {{0, 1500}, 1000, 0, 0}, // past the cap: no answer beyond it
        {{-10300, 400}, 500, 1, 0},                              // beyond the end, measured to the end point
    };
    for (const Case& c : cases) {
        // The point (-10300, 400) lies 300 before the start and 400 to the side, so it is 500 from
        // the end point and its position along the line stays 0.
        const content::CurvePosition at = curve.nearest(c.p);
        EXPECT_NEAR(at.distance, c.distance, 0.01f) << c.p.x << ", " << c.p.z;
        if (c.side != 0) {
            EXPECT_EQ(at.side, c.side) << c.p.x << ", " << c.p.z;
        }
        // At the cap there is no nearest place to report, so the position along the line is
        // compared below 1000 only.
        if (c.distance < 1000) {
            EXPECT_NEAR(at.along, c.along, 0.5f) << c.p.x << ", " << c.p.z;
        }
    }
    EXPECT_NEAR(curve.length(), 20000.0f, 0.5f);
    const MapPoint mid = curve.pointAt(10000.0f);
    EXPECT_NEAR(mid.x, 0.0f, 0.01f);
}

TEST(CurveDistance, BucketedSearchFindsWhatAFullSearchFinds)
{
    const std::vector<MapPoint> line = content::riverCentreLine(
        {{4600, -10000}, {4300, -4999}, {2800, -2500}, {1300, -300}, {1500, 2000}, {4000, 10000}}, 20.0f);
    constexpr float cap = 1300.0f;
    const content::CurveDistance curve(line, cap);
    // The points depend on constants and the loop counter alone, so a failure comes back with the
    // same point on the next run.
    for (int i = 0; i < 2000; ++i) {
        // Points spread over the map, half of them close to the river.
        const float u = content::hashCell(7, i, 0) / 4294967295.0f, v = content::hashCell(7, i, 1) / 4294967295.0f;
        // Maps the two numbers from 0..1 to -10000..10000, the full width of the map.
        MapPoint p{u * 20000 - 10000, v * 20000 - 10000};
        if (i % 2) {
            // Multiplying by size - 1 keeps the index valid even when u is exactly 1. The offsets
            // then reach 1300 in x and 300 in z, so points fall both inside the cap and near its
            // limit.
            const MapPoint on = line[static_cast<std::size_t>(u * (line.size() - 1))];
            p = {on.x + (v - 0.5f) * 2 * cap, on.z + (u - 0.5f) * 600};
        }
        // The full search has no cap, so its result is cut to the same 1300 before the comparison.
        const float expected = std::min(bruteForceDistance(line, p), cap);
        ASSERT_NEAR(curve.nearest(p).distance, expected, 0.01f) << p.x << ", " << p.z;
    }
}

TEST(BankHeight, ProfileAcrossTheBank)
{
    using content::kRiverHalfWidth;
    // The height must lie between low and high, both included. Equal bounds, as for the plateau,
    // ask for exactly that height.
    struct Case {
        float fromCentre;
        float low, high;
        const char* why;
    };
    const Case cases[] = {
        {0, -30, -15, "the bed is 15 to 30 deep in the middle"},
        {kRiverHalfWidth - 1, -5, -0.6f, "still water right at the bank"},
        {kRiverHalfWidth, 0.7f, 1.5f, "dry land right past the water"},
        {kRiverHalfWidth + 40, 0.7f, 5, "shore plants grow below 5"},
        {kRiverHalfWidth + 150, 10, 19.99f, "docks want the bank below 20 at 150 from the water"},
        {kRiverHalfWidth + 250, 20, 29.99f, "and below 30 at 250"},
        {content::kPlateauFromCentre, 35, 35, "the plateau"},
        {5000, 35, 35, "the plateau stays"},
    };
    for (const Case& c : cases) {
        const float h = content::bankHeight(c.fromCentre);
        EXPECT_GE(h, c.low) << c.why;
        EXPECT_LE(h, c.high) << c.why;
    }
    // The height map must keep water and land on the right sides of the bank.
    EXPECT_LE(content::heightFromRed(content::redForHeight(content::bankHeight(kRiverHalfWidth - 1))), 0.0f);
    // A stored height is rounded to one of 256 red values, and that rounding must not carry the
    // first dry ground below zero.
    EXPECT_GT(content::heightFromRed(content::redForHeight(content::bankHeight(kRiverHalfWidth))), 0.0f);
    // Compares neighbouring samples 5 apart. Equal heights are allowed, which the flat plateau
    // needs.
    for (float d = 0; d < 1000; d += 5)
        EXPECT_LE(content::bankHeight(d), content::bankHeight(d + 5)) << "the ground never dips going away at " << d;
}

TEST(LevelMapEncoding, GridOrientationAndHeights)
{
    const MapPoint corner = content::gridToWorld(0, 0);
    EXPECT_EQ(corner.x, -10000.0f);
    EXPECT_EQ(corner.z, -10000.0f);
    // The playable square covers -5000 to 5000 inside the larger map. Taking the first index for x
    // and the last for z would reveal swapped axes, here and on the way back.
    const MapPoint playable = content::gridToWorld(content::kPlayableFirst, content::kPlayableLast);
    EXPECT_EQ(playable.x, -5000.0f);
    EXPECT_EQ(playable.z, 5000.0f);
    const content::GridCell c = content::worldToGrid({-5000.0f, 5000.0f});
    EXPECT_EQ(c.xi, content::kPlayableFirst);
    EXPECT_EQ(c.zi, content::kPlayableLast);
    EXPECT_EQ(content::gridRowInImage(0), content::kMapSize - 1) << "x = -10000 is the bottom row of the picture";
    // Red 36 is the highest value that still means water and 37 the lowest that means land.
    EXPECT_LE(content::heightFromRed(36), 0.0f);
    EXPECT_GT(content::heightFromRed(37), 0.0f);
    // Decoding and encoding again must return the same red value, including the two on either side
    // of the shoreline.
    for (int red : {0, 36, 37, 100, 255})
        EXPECT_EQ(content::redForHeight(content::heightFromRed(static_cast<std::uint8_t>(red))), red);
}

TEST(LandIsland, WaterSeparatesIslands)
{
    // The grid holds red values, with x choosing the row: cell (xi, zi) is at xi * kMapSize + zi.
    // The fill of 100 is land, while the 20 of the river lies below the shoreline value of 36.
    content::HeightGrid heights(static_cast<std::size_t>(content::kMapSize) * content::kMapSize, 100);
    // A river across the whole map at rows 500..502, with one ford at the far end that is still water.
    for (int xi = 500; xi <= 502; ++xi)
        for (int zi = 0; zi < content::kMapSize; ++zi)
            heights[static_cast<std::size_t>(xi) * content::kMapSize + zi] = 20;
    const auto island = content::landIsland(heights, {100, 100});
    ASSERT_FALSE(island.empty());
    // Row 499 is the last before the river and column 1023 is far from the start, so the search
    // has to spread over the whole near side. Row 503 is land too, but lies across the water.
    EXPECT_TRUE(island[static_cast<std::size_t>(499) * content::kMapSize + 1023]);
    EXPECT_FALSE(island[static_cast<std::size_t>(503) * content::kMapSize + 100]);
    EXPECT_TRUE(content::landIsland(heights, {501, 7}).empty()) << "no island starts in the water";
}

} // namespace

/*
 * Checks two calculations against tables of expected values: the seasonal amounts for a time of
 * year, and the nutrients a new field gets from remembered soil zones. computeSeasons takes the
 * time and the previous snow amount, and only the water colour test varies the latter. The soil
 * functions work on a list of zones, each with an outline and three deficits; nutrientsFor reads
 * the list, while dropInvalidZones and recover shrink it in place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/seasons.h"
#include "world/soil_zone.h"

namespace {

// Four corners in the x-z plane, with the first not repeated at the end. Equal z values give an
// outline with no area, which one soil case relies on.
chunk_array<vec3> square(float x0, float z0, float x1, float z1)
{
    chunk_array<vec3> outline;
    outline.push(vec3(x0, 0, z0));
    outline.push(vec3(x1, 0, z0));
    outline.push(vec3(x1, 0, z1));
    outline.push(vec3(x0, 0, z1));
    return outline;
}

soilZone zone(const chunk_array<vec3>& outline, const vec3& deficits) { return soilZone{outline, deficits}; }

void expectVec(const vec3& got, const vec3& want, const char* name)
{
    EXPECT_NEAR(got.x, want.x, 1e-4) << name;
    EXPECT_NEAR(got.y, want.y, 1e-4) << name;
    EXPECT_NEAR(got.z, want.z, 1e-4) << name;
}

} // namespace

TEST(Seasons, ValuesAtChosenTimes)
{
    struct seasonCase {
        double t;
        float green, fall, spring, blossom, leaves, yellow, december, snow;
        int melting;
    };
    // Boundaries are included: a window is 0 exactly at its start and end.
    const std::vector<seasonCase> cases = {
        {0.0, 0, 1, 0, 0, -0.2f, -0.2f, 0, 1, 0},
        {2666.67, 0, 0, 0, 0, 0.28f, -0.2f, 0, 0, 0},
        {3000.0, 0, 0, 0, 0, 0.34f, -0.2f, 0, 0.5714f, 1},
        {3194.445, 0.5f, 0, 0, 0, 0.375f, -0.2f, 0, 0.3214f, 1},
        {5000.0, 1, 0, 0, 1, 0.7f, -0.2f, 0, 0, 1},
        {5194.445, 1, 0, 0.5f, 1, 0.735f, -0.2f, 0, 0, 1},
        {10000.0, 1, 0, 0, 0, 1.0f, -0.2f, 0, 0, 1},
        {16000.0, 1, 0.5667f, 0, 0, 1.0f, 0.4667f, 0, 0, 1},
        {18333.33, 0.8f, 1, 0, 0, -0.2f, -0.2f, 0, 0, 1},
        {18527.775, 0.5667f, 1, 0, 0, -0.2f, 0.9222f, 1, 0.5f, 0},
        {19500.0, 0, 1, 0, 0, -0.2f, 0.5333f, 0.6064f, 1, 0},
    };
    for (const seasonCase& c : cases) {
        const seasonValues s = computeSeasons(c.t, 0.0f);
        const std::string at = "t=" + std::to_string(c.t);
        // The table is rounded to four digits at most, hence a tolerance and not equality.
        EXPECT_NEAR(s.m_flGreenAmount, c.green, 2e-3) << at;
        EXPECT_NEAR(s.m_flFallAmount, c.fall, 2e-3) << at;
        EXPECT_NEAR(s.m_flSpringAmount, c.spring, 2e-3) << at;
        EXPECT_NEAR(s.m_flBlossomAmount, c.blossom, 2e-3) << at;
        EXPECT_NEAR(s.m_flLeavesAmount, c.leaves, 2e-3) << at;
        EXPECT_NEAR(s.m_flYellowAmount, c.yellow, 2e-3) << at;
        EXPECT_NEAR(s.m_flDecemberAmount, c.december, 2e-3) << at;
        EXPECT_NEAR(s.m_flSnowAmount, c.snow, 2e-3) << at;
        EXPECT_EQ(s.m_iSnowMelting, c.melting) << at;
    }
    // A time equal to either bound must give exactly 0, so these two compare without a tolerance.
    EXPECT_EQ(seasonWindow(3000.0, 3000.0, 388.89, 18166.67, 833.33), 0.0f);
    EXPECT_EQ(seasonWindow(18166.67, 3000.0, 388.89, 18166.67, 833.33), 0.0f);
}

// The month names fit months of 1666.67 units: mid-April is 3.5 of them, or 5833.33. The bloom
// rises until 6666.67 and falls between 13800 and 14700, so 6250 and 14250 are the midpoints.
TEST(Seasons, FloweringFromMidAprilToEarlySeptember)
{
    struct floweringCase {
        double t;
        float flowering;
    };
    // clang-format off
    const std::vector<floweringCase> cases = {
        {0.0, 0},          // January
        {3500.0, 0},       // March: the beds are ready but not in bloom
        {5833.33, 0},      // mid-April, where the bloom starts
        {6250.0, 0.5f},    // half-way up the spring ramp
        {6666.67, 1},      // May
        {10000.0, 1},      // midsummer
        {13800.0, 1},      // early September
        {14250.0, 0.5f},   // half-way down
        {14700.0, 0},      // late September
        {17000.0, 0},      // November
    };
    // clang-format on
    for (const floweringCase& c : cases)
        EXPECT_NEAR(computeSeasons(c.t, 0.0f).m_flFloweringFactor, c.flowering, 2e-3) << "t=" << c.t;
}

TEST(Seasons, WaterFollowsThePreviousSnow)
{
    // Snow is already lying at this time of year, but the previous amount passed in is 0, so the
    // water keeps its summer colour.
    expectVec(computeSeasons(19000.0, 0.0f).m_vWaterColor, vec3(0.2549f, 0.2549f, 0.0f), "summer water");
    expectVec(computeSeasons(100.0, 1.0f).m_vWaterColor, vec3(0.8359375f, 0.84375f, 0.89453125f), "frozen water");
}

// A field starts at 1 for each nutrient and loses the zone's deficit times the share of the field
// it covers. A zone from x = 5 covers half of a field from 0 to 10, so a deficit of 0.3 leaves 1 -
// 0.5 * 0.3 = 0.85. Two full overlaps leave 1 - 0.3 - 0.5 = 0.2.
TEST(SoilMemory, FieldsOverRememberedZones)
{
    const vec3 deficits(0.3f, 0.1f, 0.0f);
    struct soilCase {
        const char* name;
        std::vector<soilZone> zones;
        chunk_array<vec3> field;
        vec3 expected;
    };
    // clang-format off
    const std::vector<soilCase> cases = {
        {"no zone", {}, square(0, 0, 10, 10), vec3(1, 1, 1)},
        {"inside a zone", {zone(square(-50, -50, 50, 50), deficits)}, square(0, 0, 10, 10), vec3(0.7f, 0.9f, 1)},
        {"half on a zone", {zone(square(5, -50, 50, 50), deficits)}, square(0, 0, 10, 10), vec3(0.85f, 0.95f, 1)},
        {"touching along an edge", {zone(square(10, 0, 20, 10), deficits)}, square(0, 0, 10, 10), vec3(1, 1, 1)},
        {"overlapping zones subtract in turn",
         {zone(square(-50, -50, 50, 50), deficits), zone(square(-50, -50, 50, 50), vec3(0.5f, 0, 0))},
         square(0, 0, 10, 10), vec3(0.2f, 0.9f, 1)},
        {"clockwise outline", {zone(square(-50, -50, 50, 50), deficits)}, square(0, 0, 10, 10).reversed(),
         vec3(0.7f, 0.9f, 1)},
        {"field of no area starts full", {zone(square(-50, -50, 50, 50), deficits)}, square(0, 0, 10, 0), vec3(1, 1, 1)},
    };
    // clang-format on
    for (const soilCase& c : cases) {
        chunk_array<soilZone> zones;
        for (const soilZone& z : c.zones) zones.push(z);
        expectVec(soil::nutrientsFor(c.field, zones), c.expected, c.name);
    }
}

// The bad zones carry deficits of 1, so counting either over the whole field would pull the result
// down to 0. They are used before being dropped, since afterwards there would be nothing left to
// skip.
TEST(SoilMemory, UnusableZonesAreDroppedOrSkipped)
{
    chunk_array<soilZone> zones;
    chunk_array<vec3> two;
    two.push(vec3(0, 0, 0));
    two.push(vec3(10, 0, 0));
    chunk_array<vec3> notFinite = square(0, 0, 10, 10);
    // Spoils one coordinate of one corner, which is enough to make the whole zone unusable.
    notFinite[2].x = std::numeric_limits<float>::quiet_NaN();
    zones.push(zone(two, vec3(1, 1, 1)));
    zones.push(zone(notFinite, vec3(1, 1, 1)));
    zones.push(zone(square(-50, -50, 50, 50), vec3(0.3f, 0.1f, 0)));

    // Used as they are, the bad zones are skipped and never end the game.
    expectVec(soil::nutrientsFor(square(0, 0, 10, 10), zones), vec3(0.7f, 0.9f, 1), "skipped");
    EXPECT_EQ(soil::dropInvalidZones(zones), 2);
    ASSERT_EQ(zones.size(), 1);
}

// Recovery takes 0.1 off each deficit and stops at 0, so (0.3, 0.1, 0) becomes (0.2, 0, 0). The
// second zone's 0.05 falls to 0, and with no deficit left it is removed.
TEST(SoilMemory, ZonesRecoverAndAreForgotten)
{
    chunk_array<soilZone> zones;
    zones.push(zone(square(0, 0, 10, 10), vec3(0.3f, 0.1f, 0)));
    zones.push(zone(square(0, 0, 10, 10), vec3(0.05f, 0, 0)));
    soil::recover(zones, vec3(0.1f, 0.1f, 0.1f));
    // Must stop the test on failure, because the next check reads zones[0].
    ASSERT_EQ(zones.size(), 1);
    expectVec(zones[0].m_vDeficits, vec3(0.2f, 0, 0), "recovered");
}

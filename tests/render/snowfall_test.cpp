/*
 * Checks the snowfall layout as plain numbers, with no window or GL. Each test asks snowAt for all
 * the flakes at a given clock value and compares positions, sizes, angles or alphas with values
 * worked out by hand. Nothing is kept between calls, so two layouts differ only through their
 * arguments.
 */
#include <gtest/gtest.h>

#include <array>

#include "render/snowfall.h"

namespace {

using flakes = std::array<particle, kSnowflakeCount>;

flakes snowAt(double yearTime, const vec3& eye = vec3(1000, 200, 1000), const vec3& target = vec3(1000, 0, 700))
{
    flakes f{};
    layOutSnowfall(eye, target, yearTime, f.data());
    return f;
}

} // namespace

TEST(Snowfall, ALatticeOfSixBySixColumnsOfFiveFlakesAroundTheViewedPoint)
{
    const flakes f = snowAt(0.0);
    // Looking down and toward -z: the centre cell is one step ahead of the eye.
    const float cx = 990.0f, cy = 180.0f, cz = 900.0f;
    // Flake n is row * 30 + column * 5 + place in the column, with columns 90 apart: 179 is row 5,
    // column 5, place 4, so x is cx - 270 + 450.
    EXPECT_FLOAT_EQ(f[0].m_vPos.x, cx - 270.0f);
    EXPECT_FLOAT_EQ(f[0].m_vPos.z, cz - 270.0f);
    EXPECT_FLOAT_EQ(f[0].m_vPos.y, cy + 150.0f) << "the first flake of a column starts at the top";
    EXPECT_FLOAT_EQ(f[5].m_vPos.z, cz - 180.0f) << "the next column along z";
    EXPECT_FLOAT_EQ(f[30].m_vPos.x, cx - 180.0f) << "the next row along x";
    EXPECT_FLOAT_EQ(f[179].m_vPos.x, cx + 180.0f);
    EXPECT_FLOAT_EQ(f[179].m_vPos.z, cz + 180.0f);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(f[k].m_vPos.y, cy + 150.0f - k * 100.0f, 1e-3) << "flakes of a column a fifth of a fall apart";
    for (const particle& p : f) EXPECT_FLOAT_EQ(p.m_flSize, 55.0f);
    EXPECT_FLOAT_EQ(f[1].m_flAngle, (1.0f + cz - 270.0f + cx - 270.0f) * 0.06789654f);
}

TEST(Snowfall, FlakesFadeOutInTheLastTenthOfTheirFall)
{
    const struct {
        double yearTime;
        float alpha;
    } cases[] = {{0.0, 1.0f}, {8.9, 1.0f}, {9.5, 0.5f}, {9.99, 0.0003f}};
    // The last case tells an eased fade from a straight one: at 0.01 of the fade left, 3s² - 2s³
    // gives 0.0003, while a straight ramp would give 0.01 and miss the tolerance.
    for (const auto& c : cases)
        EXPECT_NEAR(snowAt(c.yearTime)[0].m_flAlpha, c.alpha, 1e-3) << "year time " << c.yearTime;
}

TEST(Snowfall, TheFlakesFollowTheGameClockAlone)
{
    const flakes a = snowAt(1234.5);
    const flakes again = snowAt(1234.5);
    for (int n = 0; n < kSnowflakeCount; ++n)
        EXPECT_EQ(a[n].m_vPos, again[n].m_vPos) << "a standing clock keeps every flake still";
    const flakes later = snowAt(1236.5);
    // Flakes drop 50 units per time unit, so two units cover the 100 between neighbours.
    EXPECT_NEAR(later[0].m_vPos.y, a[1].m_vPos.y, 1e-2) << "two time units on, each flake is where the next one was";
    EXPECT_NEAR(snowAt(1244.5)[3].m_vPos.y, a[3].m_vPos.y, 1e-2) << "a fall takes ten time units";
}

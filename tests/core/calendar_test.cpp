/*
 * Checks how a running game clock maps to months, winter and years, including negative, NaN and
 * huge times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/calendar.h"

TEST(Calendar, MonthsAndWinter)
{
    // A year is 20000 units, so a month is 1666.67: 1666 is still month 1 and 1667 is month 2.
    // Time -1 wraps back to month 12, and NaN counts as month 1.
    struct {
        double t;
        int month;
        bool winter;
    } cases[] = {
        {0, 1, true},         {1666, 1, true},    {1667, 2, true},      {3333.3, 2, true},  {3334, 3, false},
        {10000, 7, false},    {16666, 10, false}, {16667.5, 11, false}, {18333, 11, false}, {18334, 12, true},
        {19999.99, 12, true}, {20000, 1, true},   {25000, 4, false},    {-1, 12, true},     {NAN, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monthOfYear(c.t), c.month) << c.t;
        EXPECT_EQ(isWinterTime(c.t), c.winter) << c.t;
    }
}

TEST(Calendar, DamagedClocksStillGiveAMonth)
{
    for (double t : {1e300, -1e300, 1e12, double(INFINITY)}) {
        EXPECT_GE(monthOfYear(t), 1) << t;
        EXPECT_LE(monthOfYear(t), 12) << t;
    }
}

TEST(Calendar, YearsAndGameTime)
{
    EXPECT_EQ(displayedYear(0), 1721);
    EXPECT_DOUBLE_EQ(gameTime(2, 500), 40500);
    EXPECT_NEAR(DAY_LENGTH, 55.56, 0.01);
    EXPECT_NEAR(MONTH_LENGTH, 1666.67, 0.01);
    EXPECT_NEAR(WEEK_LENGTH, DAY_LENGTH * 7, 1e-9);
}

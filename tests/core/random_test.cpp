/*
 * Checks the game's random generator and the helpers built on it. The generator has one shared
 * state, so each test seeds it first and sees the same draws in each run. Ranges are tested by
 * drawing many values and recording which ends were reached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"

TEST(Random, OneSeedGivesOneSequence)
{
    auto draw = [](uint32_t seed) {
        seedGameRandom(seed);
        std::vector<int> values;
        for (int i = 0; i < 64; ++i) values.push_back(gameRandom());
        return values;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(Random, ValuesCoverTheRangeAndStayInside)
{
    seedGameRandom(1);
    // Both start at the opposite end, so the first draw replaces them.
    int lowest = GAME_RANDOM_MAX, highest = 0;
    bool odd = false, even = false;
    for (int i = 0; i < 200000; ++i) {
        int v = gameRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GAME_RANDOM_MAX);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        (v % 2 ? odd : even) = true;
    }
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, GAME_RANDOM_MAX - 100);
    EXPECT_TRUE(odd && even);
}

TEST(Random, HelpersStayInTheirRanges)
{
    seedGameRandom(99);
    bool sawMin = false, sawMax = false;
    int chances = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = randomFloat(0, 1);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float g = randomFloat(-2, 2);
        ASSERT_GE(g, -2.0f);
        ASSERT_LT(g, 2.0f);
        // Both ends are included here, while randomFloat leaves out its upper end.
        int n = randomInt(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 4);
        sawMin |= n == -3;
        sawMax |= n == 4;
        ASSERT_EQ(randomInt(3, 3), 3);
        chances += randomChance(4);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // One in four of 20000 draws is about 5000 hits; the tolerance allows 4600 to 5400.
    EXPECT_NEAR(chances / 20000.0, 0.25, 0.02);
    // Degenerate ranges give an answer instead of dividing by zero.
    EXPECT_EQ(randomInt(5, 2), 5);
    EXPECT_TRUE(randomChance(0));
    EXPECT_TRUE(randomChance(1));
}

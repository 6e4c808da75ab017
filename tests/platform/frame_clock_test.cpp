/*
 * Runs the frame limiter on a simulated clock, so its timing can be checked exactly and without
 * real waiting. The limiter gets two callbacks, one that reads the time and one that sleeps; both
 * advance the same fakeClock, which also records each sleep.
 */
#include "platform/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that only moves when the limiter sleeps or polls it.
struct fakeClock {
    double now = 100.0;
    // Each reading costs 0.1 ms. With no cost, a loop polling for the deadline would never see
    // time move and would hang.
    double pollCost = 0.0001;
    std::vector<double> sleeps;
};

// Both callbacks hold a reference to the clock, so it must outlive the returned limiter.
frameLimiter limiterOn(fakeClock& clock)
{
    return frameLimiter(
        [&clock] {
            clock.now += clock.pollCost;
            return clock.now;
        },
        [&clock](double seconds) {
            clock.sleeps.push_back(seconds);
            clock.now += seconds;
        });
}

TEST(FrameLimiter, FrameLastsItsShareMeasuredFromItsStart)
{
    // In the last row the work takes 50 ms, beyond the 33.3 ms share of 30 fps, so the frame ends
    // when the work does.
    struct {
        int fps;
        double workDone;
        double minimumEnd;
    } cases[] = {{30, 0.010, 1.0 / 30}, {60, 0.0, 1.0 / 60}, {30, 0.050, 0.050}};
    for (const auto& c : cases) {
        fakeClock clock;
        double start = clock.now;
        clock.now += c.workDone;
        limiterOn(clock).waitForFrameEnd(start, c.fps);
        EXPECT_GE(clock.now - start, c.minimumEnd) << c.fps;
        // It never oversleeps: at most the spin tail and one poll past the mark.
        EXPECT_LT(clock.now - start, std::max(c.minimumEnd, c.workDone) + 0.0012) << c.fps;
        for (double s : clock.sleeps) EXPECT_GT(s, 0.0);
    }
}

TEST(FrameLimiter, NoLimitMeansNoWait)
{
    fakeClock clock;
    double start = clock.now;
    limiterOn(clock).waitForFrameEnd(start, 0);
    // Exact equality also proves that the clock was never polled, since a single reading would
    // move it.
    EXPECT_EQ(clock.now, start);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FrameLimiter, LastMillisecondIsSpunNotSlept)
{
    fakeClock clock;
    double start = clock.now;
    limiterOn(clock).waitForFrameEnd(start, 20);
    ASSERT_FALSE(clock.sleeps.empty());
    double slept = 0;
    for (double s : clock.sleeps) slept += s;
    // At 20 fps a frame lasts 50 ms, so the sleeps may total at most 49 ms; 1e-9 absorbs
    // floating-point rounding.
    EXPECT_LE(start + slept, start + 0.05 - 0.001 + 1e-9);
}

} // namespace

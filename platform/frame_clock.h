#pragma once

#include <functional>

// Seconds on the monotonic high-resolution clock (an arbitrary origin).
double monotonicSeconds();
// Seconds since the first call, on the monotonic clock.
float getTime();

// Holds a frame back until it has lasted its share of a second at the frame
// limit, measured from the time taken before the frame's message pump. It
// sleeps while more than a millisecond is left and spins for the rest, so the
// frame ends on time without burning a core.
class frameLimiter {
public:
    using clockFunction = std::function<double()>;
    using sleepFunction = std::function<void(double seconds)>;

    frameLimiter();
    frameLimiter(clockFunction clock, sleepFunction sleep);

    // The limiter's clock, for the frame's start.
    double now() const { return m_clock(); }
    void waitForFrameEnd(double frameStart, int fpsLimit) const;

private:
    clockFunction m_clock;
    sleepFunction m_sleep;
};

/*
 * Gives the time in seconds from SDL's performance counter and holds frames back to a frame limit.
 * The limiter reaches its clock and its sleep through two stored functions, so the wait can also
 * run on a clock that is not the real one. A caller takes now() at the start of a frame and hands
 * that value to waitForFrameEnd at its end; both readings must come from the same clock, since
 * only their difference counts.
 */
#include "platform/frame_clock.h"

#include <SDL_timer.h>

#include <chrono>
#include <thread>

double monotonicSeconds()
{
    // The counter's frequency does not change while the system runs, so it is asked for once, on
    // the first call.
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

frameLimiter::frameLimiter()
    : frameLimiter(monotonicSeconds,
                   [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); })
{
}

// Both functions must be set: calling an empty std::function throws.
frameLimiter::frameLimiter(clockFunction clock, sleepFunction sleep)
    : m_clock(std::move(clock)), m_sleep(std::move(sleep))
{
}

void frameLimiter::waitForFrameEnd(double frameStart, int fpsLimit) const
{
    // Zero or less means no limit, and leaving here also keeps the division below from a zero.
    if (fpsLimit <= 0) return;
    constexpr double kSpinTail = 0.001;
    double frameLength = 1.0 / static_cast<double>(fpsLimit);
    // The clock is read again after each sleep, so waking early only starts another round. A frame
    // that is already too long returns at once, and its lost time is not taken from the next one.
    for (double elapsed = m_clock() - frameStart; elapsed < frameLength; elapsed = m_clock() - frameStart) {
        double left = frameLength - elapsed;
        // At 50 frames a second a frame lasts 0.020 s: with 0.012 s gone it sleeps 0.007 s and
        // spins through the last 0.001 s, because a sleep may wake later than asked.
        if (left > kSpinTail) m_sleep(left - kSpinTail);
    }
}

float getTime()
{
    // The first call fixes the origin before it reads the clock again, so its result is close to 0
    // and not negative.
    static const double start = monotonicSeconds();
    // The subtraction is done in double and only the difference is narrowed; a float of the raw
    // clock could have lost the small steps between frames.
    return static_cast<float>(monotonicSeconds() - start);
}

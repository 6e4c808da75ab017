/*
 * Turns a time of year into the values the world's look follows. computeSeasons keeps no state and
 * mostly reads ramped curves: rampUpDown shapes them in double, seasonWindow narrows them to
 * float, and some are inverted or rescaled afterwards. The one input from outside the calendar is
 * the previous snow, which tints the water. approachConstant stands apart as a stepping helper
 * that uses none of the curves.
 */
#include "world/seasons.h"

#include <algorithm>
#include <cmath>

namespace {

// Calendar points in time units of a 20000-unit year.
constexpr double kWeek = 388.89;
constexpr double kDecember = 18333.33;
constexpr double kThaw = 2666.67;

const vec3 kSummerWater(0.2549f, 0.2549f, 0.0f);
const vec3 kWinterWater(0.8359375f, 0.84375f, 0.89453125f);

// A value that ramps up from `start` over `rampIn` and down again from `end`
// over `rampOut`, reaching 0 at `start` (the leaves, yellow and late-autumn
// curves are built this way).
double rampUpDown(double t, double start, double rampIn, double end, double rampOut)
{
    // The way down starts from 1 whatever the way up had reached, so a window shorter than rampIn
    // would jump at its end.
    if (t > start && t < end) return std::min((t - start) / rampIn, 1.0);
    if (t > end) return 1.0 - std::min((t - end) / rampOut, 1.0);
    return 0.0;
}

vec3 lerp(const vec3& a, const vec3& b, float f) { return a + (b - a) * f; }

} // namespace

float seasonWindow(double t, double start, double rampIn, double end, double rampOut)
{
    return static_cast<float>(rampUpDown(t, start, rampIn, end, rampOut));
}

double approachConstant(double value, double target, double rate, double maxStep)
{
    // The sign of rate is ignored: the comparisons below pick the direction, and the clamp to
    // target stops an overshoot. From 0.9 toward 1.0 with a step of 0.2 the answer is 1.0, not
    // 1.1.
    const double step = std::min(std::fabs(rate), maxStep);
    if (value < target) return std::min(value + step, target);
    if (value > target) return std::max(value - step, target);
    return value;
}

seasonValues computeSeasons(double t, float previousSnow)
{
    seasonValues s;
    s.m_vWaterColor = lerp(kSummerWater, kWinterWater, previousSnow);
    s.m_flGreenAmount = seasonWindow(t, 3000, kWeek, 18166.67, 833.33);
    s.m_flFallAmount = 1.0f - seasonWindow(t, 1666.67, 55.56, 14583.33, 2500);
    s.m_flGrassHeightDecrease = (1.0f - seasonWindow(t, 3166.67, 1666.67, 18333.33, 277.78)) * 3.7f;
    s.m_flGrassHeightDecrease2 = (1.0f - smoothStep(6500, 7500, t) * (1.0f - smoothStep(13666.67, 15000, t))) * 4.5f;
    s.m_flSpringAmount = static_cast<float>(rampUpDown(t, 5000, kWeek, 8333.33, kWeek));
    s.m_flGardenAmount = seasonWindow(t, 5833.33, 833.33, 13833.33, 833.33);
    // The flowerbeds bloom through the garden season.
    s.m_flFloweringFactor = s.m_flGardenAmount;
    s.m_flFruitsAmount = seasonWindow(t, 9166.67, 833.33, 13333.33, 833.33);
    s.m_flLateFruitsAmount = seasonWindow(t, 12500, 833.33, 15000, 833.33);
    s.m_flBlossomAmount = seasonWindow(t, 3333.33, 555.56, 8000, 555.56);
    s.m_flLateBlossomAmount = seasonWindow(t, 6666.67, 555.56, 10833.33, 555.56);
    // The scaling maps 0..1 to -0.2..1, so the value stays at or below 0 for the first sixth of
    // the ramp: at t = 1111 it is about 0, at 3333 about 0.4.
    s.m_flLeavesAmount = static_cast<float>(rampUpDown(t, 0, 6666.67, 16250, 1666.67) * 1.2 - 0.2);
    s.m_flYellowAmount = static_cast<float>(rampUpDown(t, 14333.33, 3000, kDecember, 3000) * 1.2 - 0.2);
    s.m_flWitheredAmount = 1.0f - seasonWindow(t, 3333.33, 1166.67, 14583.33, 2500);
    s.m_flLateAutumnAmount = static_cast<float>(rampUpDown(t, 16250, 1666.67, kDecember, 1666.67) * 0.9);
    s.m_flDecemberAmount = smoothStep(kDecember, 18430.56, t) * (1.0f - smoothStep(19166.67, 19944.44, t));
    s.m_flSnowfall = s.m_flDecemberAmount;
    if (t > kDecember) {
        // Full cover is reached at about 18722, and the next branch holds it at 1 from the turn of
        // the year until the thaw.
        s.m_flSnowAmount = static_cast<float>(std::min((t - kDecember) / kWeek, 1.0));
    } else if (t < kThaw) {
        s.m_flSnowAmount = 1.0f;
    } else if (t > kThaw) {
        s.m_flSnowAmount = static_cast<float>(1.0 - std::min((t - kThaw) / 777.78, 1.0));
        s.m_iSnowMelting = 1;
    }
    return s;
}

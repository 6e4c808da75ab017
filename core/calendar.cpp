#include "core/calendar.h"

#include <cmath>

namespace {

// 12 / YEAR_LENGTH, in single precision: its rounding (slightly above 0.0006)
// makes every month start exactly at its boundary, so the time 20000 falls
// into January rather than staying in December.
constexpr float kMonthsPerTimeUnit = 0.0006f;

} // namespace

double gameTime(int year, double timeOfYear) { return year * YEAR_LENGTH + timeOfYear; }

int monthIndex(double timeOfYear)
{
    // Only a damaged clock is this far out; keep it inside float's range.
    if (!(std::fabs(timeOfYear) < 1e7)) timeOfYear = std::isfinite(timeOfYear) ? std::fmod(timeOfYear, YEAR_LENGTH) : 0;
    double months = std::floor(static_cast<float>(timeOfYear) * kMonthsPerTimeUnit);
    if (!std::isfinite(months)) return 0;
    double index = std::fmod(months, 12.0);
    if (index < 0) index += 12;
    return static_cast<int>(index);
}

int monthOfYear(double timeOfYear) { return monthIndex(timeOfYear) + 1; }

bool isWinterTime(double timeOfYear)
{
    int month = monthIndex(timeOfYear);
    return month == 11 || month == 0 || month == 1;
}

int displayedYear(int yearCounter) { return yearCounter + FIRST_YEAR; }

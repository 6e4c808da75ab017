#pragma once

#include <cstdint>

// The game calendar. Game time is the year counter * YEAR_LENGTH plus the
// time of year; a year has 12 months of 30 days. The world's clock
// accessors are written on these functions.
constexpr double YEAR_LENGTH = 20000.0;
constexpr double MONTH_LENGTH = YEAR_LENGTH / 12.0;
constexpr double DAY_LENGTH = YEAR_LENGTH / 360.0;
// The weekly update of every entity runs this often: seven days.
constexpr double WEEK_LENGTH = 388.8888888888889;
// Years are shown to the player counted from this one.
constexpr int FIRST_YEAR = 1721;
// Ages are held in years and grow by elapsed time times this.
constexpr double AGE_PER_TIME_UNIT = 0.00005;

double gameTime(int year, double timeOfYear);
// 0 (January) .. 11; a time at or beyond a year wraps into January again.
int monthIndex(double timeOfYear);
// 1 .. 12
int monthOfYear(double timeOfYear);
// December, January and February.
bool isWinterTime(double timeOfYear);
int displayedYear(int yearCounter);

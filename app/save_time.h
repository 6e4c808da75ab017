#pragma once

#include "core/str.h"

#include <cstdint>
#include <ctime>
#include <string>

// The date text of a saved game in the save list. `saved` and `now` are local
// times; with `relative` a save from today or yesterday is written as such.
std::u16string formatSaveTimeText(const std::tm& saved, const std::tm& now, bool relative, bool ukrainian);

// The same for calendar times in seconds, converted to local time.
std::u16string formatSaveTimeAt(std::int64_t saved, std::int64_t now, bool relative, bool ukrainian);

// The date text of a saved game made at calendar time t (seconds), in the
// language of the settings.
wstr formatSaveTime(const std::int64_t& t, const bool& relative);

/*
 * Checks the text shown for the time of a save, in English and Ukrainian. The table passes
 * broken-down times straight to the formatter, so its results don't depend on the clock or the
 * time zone; the second test starts from seconds and goes through local time. Both turn the UTF-16
 * result into UTF-8 to compare it with plain literals.
 */
#include "app/save_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2. The
// fields not set here stay zero, daylight saving among them.
std::tm at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Encodes each 16-bit unit by itself, which is right for characters outside the surrogate range,
// such as the Cyrillic ones here: U+0421 becomes D0 A1.
std::string utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(SaveTime, TableInBothLanguages)
{
    // In the expected texts hours have no leading zero, while minutes, seconds and the day of the
    // month have two digits. With `relative` false even a save of the same day gets its full date.
    struct row {
        std::tm saved, now;
        bool relative;
        const char* english;
        const char* ukrainian;
    } rows[] = {
        {at(2026, 3, 14, 9, 5, 7), at(2026, 3, 14, 23, 0, 0), true, "Today 9:05:07", "Сьогодні 9:05:07"},
        {at(2026, 3, 13, 21, 30, 0), at(2026, 3, 14, 8, 0, 0), true, "Yesterday 21:30:00", "Учора 21:30:00"},
        {at(2026, 3, 14, 9, 5, 7), at(2026, 3, 14, 23, 0, 0), false, "Mar 14, 2026 9:05:07", "14 Бер 2026 9:05:07"},
        // The last day of a month is not yesterday on the first of the next.
        {at(2026, 3, 31, 18, 0, 0), at(2026, 4, 1, 8, 0, 0), true, "Mar 31, 2026 18:00:00", "31 Бер 2026 18:00:00"},
        // Same day and month of another year is neither today nor yesterday.
        {at(2025, 12, 31, 0, 0, 9), at(2026, 1, 1, 0, 1, 0), true, "Dec 31, 2025 0:00:09", "31 Гру 2025 0:00:09"},
        {at(2025, 1, 2, 12, 0, 0), at(2026, 1, 2, 12, 0, 0), true, "Jan 02, 2025 12:00:00", "02 Січ 2025 12:00:00"},
        {at(2026, 1, 1, 12, 0, 0), at(2026, 1, 3, 12, 0, 0), true, "Jan 01, 2026 12:00:00", "01 Січ 2026 12:00:00"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(utf8(formatSaveTimeText(r.saved, r.now, r.relative, false)), r.english);
        EXPECT_EQ(utf8(formatSaveTimeText(r.saved, r.now, r.relative, true)), r.ukrainian);
    }
}

TEST(SaveTime, CalendarSecondsGoThroughLocalTime)
{
    std::tm savedLocal = at(2026, 6, 10, 10, 0, 0);
    // -1 lets mktime find out whether daylight saving applies on that day. The zero left by at()
    // would claim it doesn't and could shift the hour.
    savedLocal.tm_isdst = -1;
    std::int64_t saved = static_cast<std::int64_t>(std::mktime(&savedLocal));
    // One hour on is 11:00 of the same day, one day on is the next date, and two days on is too
    // far for "Yesterday". The formatter converts back with the same time zone mktime used, so
    // 10:00:00 returns on any machine.
    EXPECT_EQ(utf8(formatSaveTimeAt(saved, saved + 3600, true, false)), "Today 10:00:00");
    EXPECT_EQ(utf8(formatSaveTimeAt(saved, saved + 86400, true, false)), "Yesterday 10:00:00");
    EXPECT_EQ(utf8(formatSaveTimeAt(saved, saved + 2 * 86400, true, false)), "Jun 10, 2026 10:00:00");
}

} // namespace

/*
 * Turns the moment a game was saved into the date text shown for it. formatSaveTime supplies the
 * current time and the language setting, formatSaveTimeAt converts both moments to local time, and
 * formatSaveTimeText picks the wording and builds the string from appendNumber and appendClock.
 * The clock and the settings are read in formatSaveTime alone, so the wording depends on nothing
 * but the arguments passed down.
 */
#include "app/save_time.h"

#include "settings/settings.h"

namespace {

const char16_t* const kEnglishMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const kUkrainianMonths[12] = {u"Січ", u"Лют", u"Бер", u"Кві", u"Тра", u"Чер",
                                              u"Лип", u"Сер", u"Вер", u"Жов", u"Лис", u"Гру"};

// The digits come out lowest first, so they are collected in a buffer and copied backwards. Zeros
// pad up to minDigits, not counting a minus sign: 7 with minDigits 2 gives "07".
void appendNumber(std::u16string& out, int value, int minDigits = 1)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    char16_t digits[12];
    int n = 0;
    // Runs at least once, so that 0 is written as "0" and not as nothing.
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < minDigits; ++i) out += u'0';
    while (n > 0) out += digits[--n];
}

// The hour is not padded, minutes and seconds are: 9:05:03.
void appendClock(std::u16string& out, const std::tm& t)
{
    appendNumber(out, t.tm_hour);
    out += u':';
    appendNumber(out, t.tm_min, 2);
    out += u':';
    appendNumber(out, t.tm_sec, 2);
}

int monthIndex(const std::tm& t) { return t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0; }

} // namespace

std::u16string formatSaveTimeText(const std::tm& saved, const std::tm& now, bool relative, bool ukrainian)
{
    // The year is compared too, or a save from the same month a year ago would pass as recent.
    const bool sameMonth = saved.tm_mon == now.tm_mon && saved.tm_year == now.tm_year;
    // Only within one month: the first of a month never calls the last day of
    // the previous one yesterday.
    const bool today = relative && sameMonth && saved.tm_mday == now.tm_mday;
    const bool yesterday = relative && sameMonth && now.tm_mday == saved.tm_mday + 1;
    std::u16string out;
    if (today || yesterday) {
        if (ukrainian)
            out = today ? u"Сьогодні " : u"Учора ";
        else
            out = today ? u"Today " : u"Yesterday ";
        appendClock(out, saved);
        return out;
    }
    // tm_year counts from 1900, so 124 stands for 2024.
    const int year = saved.tm_year + 1900;
    // The two languages differ in order and comma: "05 Січ 2024 9:05:03" against "Jan 05, 2024
    // 9:05:03".
    if (ukrainian) {
        appendNumber(out, saved.tm_mday, 2);
        out += u' ';
        out += kUkrainianMonths[monthIndex(saved)];
    } else {
        out = kEnglishMonths[monthIndex(saved)];
        out += u' ';
        appendNumber(out, saved.tm_mday, 2);
        out += u',';
    }
    out += u' ';
    appendNumber(out, year);
    out += u' ';
    appendClock(out, saved);
    return out;
}

std::u16string formatSaveTimeAt(std::int64_t saved, std::int64_t now, bool relative, bool ukrainian)
{
    std::time_t s = static_cast<std::time_t>(saved);
    std::time_t n = static_cast<std::time_t>(now);
    std::tm savedLocal{};
    std::tm nowLocal{};
    // Each result goes into a struct of its own; plain localtime would let the second call
    // overwrite the first.
    localtime_r(&s, &savedLocal);
    localtime_r(&n, &nowLocal);
    return formatSaveTimeText(savedLocal, nowLocal, relative, ukrainian);
}

wstr formatSaveTime(const std::int64_t& t, const bool& relative)
{
    // The language of the settings, not of the translation table.
    const std::u16string text =
        formatSaveTimeAt(t, static_cast<std::int64_t>(std::time(nullptr)), relative, gSettings.iLanguage == 1);
    return wstr::fromUnits(text.data(), static_cast<int32_t>(text.size()));
}

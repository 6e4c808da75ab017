#include "core/number_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

std::atomic<translateHook> gTranslateHook{nullptr};

// A counted word: the English word and the dictionary context of the
// Ukrainian plural form. The contexts follow the Ukrainian rule: "1@" for
// counts ending in 1 but not in 11, "2-4@" for those ending in 2, 3 or 4 but
// not in 12, 13 or 14, none for the rest. English has its singular for 1
// alone, so 21 passes the plural word with "1@" (the dictionary keys both
// "1@year" and "1@years").
struct countedWord {
    const char* text;
    const char* context;
};

countedWord countedWordFor(int count, const char* singular, const char* plural)
{
    const int lastTwo = std::abs(count) % 100;
    const int last = lastTwo % 10;
    const bool teen = lastTwo >= 11 && lastTwo <= 14;
    if (last == 1 && !teen) return {count == 1 ? singular : plural, "1@"};
    if (last >= 2 && last <= 4 && !teen) return {plural, "2-4@"};
    return {plural, ""};
}

wstr countText(int count, const char* singular, const char* plural)
{
    const countedWord word = countedWordFor(count, singular, plural);
    return wstr().format(u"%i ", count) + translateWord(word.text, word.context);
}

} // namespace

void setTranslateHook(translateHook hook) { gTranslateHook.store(hook); }

wstr translateWord(const str& text, const str& context)
{
    wstr out;
    if (translateHook hook = gTranslateHook.load())
        hook(out, text, context);
    else
        out = wstr(text.c_str());
    return out;
}

wstr formatAmount(float amount)
{
    if (amount == 0) return wstr(u"0");
    if (std::fabs(amount) < 1) return wstr(u"<1");
    if (!std::isfinite(amount) || std::fabs(amount) > 9e18f) return wstr(amount < 0 ? u"-\u221E" : u"\u221E");
    return wstr().format(u"%lld", static_cast<long long>(std::llround(amount)));
}

wstr formatAge(float ageInYears, bool animal, bool monthText)
{
    // Ages come from saved games: a damaged one must not reach the integer
    // conversions below.
    if (!(ageInYears >= 0)) ageInYears = 0;
    ageInYears = std::min(ageInYears, 1e6f);
    if (ageInYears < 1.0f / 12.0f) {
        if (monthText) return translateWord("less than a month");
        return translateWord("newborn", animal ? "animal@" : "");
    }
    if (ageInYears < 1) return countText(static_cast<int>(std::floor(ageInYears * 12)), "month", "months");
    return countText(static_cast<int>(std::floor(ageInYears)), "year", "years");
}

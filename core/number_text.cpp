#include "core/number_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<translateHook> gTranslateHook{nullptr};

// The plural form the dictionary distinguishes for a count: 1 (and 21, 31..),
// 2-4 (and 22-24..), or every other count; 11-19 take the last form.
const char* pluralContext(int n)
{
    if (n >= 11 && n <= 19) return "";
    switch (n % 10) {
    case 1: return "1@";
    case 2:
    case 3:
    case 4: return "2-4@";
    default: return "";
    }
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
    if (ageInYears < 1) {
        int months = static_cast<int>(std::floor(ageInYears * 12));
        const char* context = months == 1 ? "1@" : (months >= 2 && months <= 4 ? "2-4@" : "");
        wstr text = wstr().format(u"%i ", months);
        return text + translateWord(months == 1 ? "month" : "months", context);
    }
    int years = static_cast<int>(std::floor(ageInYears));
    const char* context = pluralContext(years);
    wstr text = wstr().format(u"%i ", years);
    return text + translateWord(*context == '1' ? "year" : "years", context);
}

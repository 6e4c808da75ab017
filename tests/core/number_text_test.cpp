/*
 * Checks the wording of amounts and ages, first in plain English and then with a translation hook
 * installed. The hook is global state, so a scope object sets and clears it. One table of ages
 * serves both passes, which ties each translated text to its English counterpart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/number_text.h"
#include "core/utf.h"

namespace {

std::string utf8(const wstr& w)
{
    str s = wideToUtf8(w);
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// A small dictionary keyed by context + text, as the game's languages are.
void testDictionary(wstr& out, const str& text, const str& context)
{
    static const std::map<std::string, const char*> dictionary = {
        {"1@year", "rik"},       {"1@years", "rik"},
        {"2-4@years", "roky"},   {"years", "rokiv"},
        {"1@month", "misyats"},  {"2-4@months", "misyatsi"},
        {"months", "misyatsiv"}, {"animal@newborn", "malya"},
        {"newborn", "nemovlya"}, {"less than a month", "menshe misyatsya"},
    };
    // Context and text are joined with no separator, so the @ has to be part of what is passed in.
    // An unknown key yields "?", which makes a wrong lookup visible in the compared text.
    std::string key = std::string(context.c_str()) + text.c_str();
    auto found = dictionary.find(key);
    out = wstr(found != dictionary.end() ? found->second : "?");
}

// Clears the hook on leaving the scope, so later tests see English again.
class withTestDictionary {
public:
    withTestDictionary() { setTranslateHook(testDictionary); }
    ~withTestDictionary() { setTranslateHook(nullptr); }
};

} // namespace

TEST(NumberText, Amounts)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A small non-zero amount shows as
    // "<1", to differ from a real 0. Huge finite values share the infinity sign.
    struct {
        float amount;
        const char* text;
    } cases[] = {{0, "0"},
                 {0.4f, "<1"},
                 {-0.4f, "<1"},
                 {2.5f, "3"},
                 {-2.5f, "-3"},
                 {1, "1"},
                 {1e9f, "1000000000"},
                 {INFINITY, "\xE2\x88\x9E"},
                 {-1e30f, "-\xE2\x88\x9E"}};
    for (const auto& c : cases) EXPECT_EQ(utf8(formatAmount(c.amount)), c.text) << c.amount;
}

TEST(NumberText, AgesInEnglishAndThroughTheDictionary)
{
    // Ages are in years and are cut down, not rounded: 3.9 gives 3 years, and 0.05 is 0.6 of a
    // month, so still under one month. The dictionary picks a form by the number: 21 goes with 1
    // and 22 with 2, while 11, 12 and 14 take the general plural.
    struct {
        float age;
        bool animal, monthText;
        const char* english;
        const char* translated;
    } cases[] = {
        {0.0f, false, false, "newborn", "nemovlya"},
        {0.05f, true, false, "newborn", "malya"},
        {0.05f, true, true, "less than a month", "menshe misyatsya"},
        {1.0f / 12 + 0.001f, false, false, "1 month", "1 misyats"},
        {0.25f, false, false, "3 months", "3 misyatsi"},
        {0.5f, false, false, "6 months", "6 misyatsiv"},
        {1.0f, false, false, "1 year", "1 rik"},
        {3.9f, false, false, "3 years", "3 roky"},
        {11, false, false, "11 years", "11 rokiv"},
        {12, false, false, "12 years", "12 rokiv"},
        {14, false, false, "14 years", "14 rokiv"},
        {21, false, false, "21 years", "21 rik"},
        {22, false, false, "22 years", "22 roky"},
        {25, false, false, "25 years", "25 rokiv"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(formatAge(c.age, c.animal, c.monthText)), c.english) << c.age;
    // Damaged ages from a saved game.
    EXPECT_EQ(utf8(formatAge(NAN, false, false)), "newborn");
    EXPECT_EQ(utf8(formatAge(-5, false, false)), "newborn");
    EXPECT_EQ(utf8(formatAge(1e30f, false, false)), "1000000 years");
    // Installed after the English checks, because it stays active until the test ends.
    withTestDictionary dictionary;
    for (const auto& c : cases) EXPECT_EQ(utf8(formatAge(c.age, c.animal, c.monthText)), c.translated) << c.age;
}

/*
 * Checks the words that follow a count, in English and in Ukrainian, through formatAge and
 * foundingText. Two tables pair counts with the text expected, and expectWords runs both against
 * whichever language is current. The English test sets no language up; the Ukrainian one first
 * loads the translation table into the fixture's morvena and hooks translate(), and TearDown takes
 * both global settings back for the next test.
 */
#include "app/localisation.h"
#include "app/morvena.h"
#include "core/number_text.h"
#include "core/utf.h"
#include "hud/ui_state_bar.h"
#include "text/translation_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string pluralUtf8(const wstr& w) { return wideToUtf8(w).c_str(); }

// Counts against the words both languages put after them: English has its
// singular for 1 alone; Ukrainian takes "рік" after 1, 21, 101, 121 but not
// 11 or 111, "роки" after 2-4, 22 but not 12-14 or 112-114, "років" else.
struct pluralRow {
    int count;
    const char* english;
    const char* ukrainian;
};

// clang-format off
const pluralRow kYears[] = {
    {1, "1 year", "1 рік"},         {2, "2 years", "2 роки"},         {4, "4 years", "4 роки"},
    {5, "5 years", "5 років"},      {11, "11 years", "11 років"},     {12, "12 years", "12 років"},
    {14, "14 years", "14 років"},   {21, "21 years", "21 рік"},       {22, "22 years", "22 роки"},
    {25, "25 years", "25 років"},   {101, "101 years", "101 рік"},    {111, "111 years", "111 років"},
    {112, "112 years", "112 років"}, {114, "114 years", "114 років"}, {121, "121 years", "121 рік"},
};
const pluralRow kMonths[] = {
    {1, "1 month", "1 місяць"}, {2, "2 months", "2 місяці"}, {4, "4 months", "4 місяці"},
    {5, "5 months", "5 місяців"}, {11, "11 months", "11 місяців"},
};
// clang-format on

class PluralForms : public ::testing::Test {
protected:
    morvena m_ui;

    // Both globals outlive the fixture, while gpMorvena points at its member m_ui, so leaving it
    // set would hand a dead object to later tests.
    void TearDown() override
    {
        setTranslateHook(nullptr);
        gpMorvena = nullptr;
    }
    void selectUkrainian()
    {
        gpMorvena = &m_ui;
        m_ui.m_aLanguages.push(new language(str("Ukrainian")));
        m_ui.loadLanguage("Ukrainian", gaTranslationTable);
        m_ui.selectLanguage("Ukrainian");
        setTranslateHook(&::translate);
    }
    // Ages, the time since settling and the founding date of the state bar
    // in the current language.
    static void expectWords(bool ukrainian)
    {
        for (const pluralRow& r : kYears) {
            const std::string words = ukrainian ? r.ukrainian : r.english;
            const float years = static_cast<float>(r.count);
            // The half keeps the age inside its year: 4.5 must still read as 4 years, since the
            // words follow the completed years.
            EXPECT_EQ(pluralUtf8(formatAge(years + 0.5f, false, false)), words) << r.count;
            EXPECT_EQ(pluralUtf8(foundingText(true, r.count)),
                      words + (ukrainian ? " від заснування поселення" : " from settlement started"))
                << r.count;
        }
        for (const pluralRow& r : kMonths) {
            // Months go in as a fraction of a year, half a month past the count: 11 becomes 11.5 /
            // 12, about 0.96, still under one year.
            const float years = (static_cast<float>(r.count) + 0.5f) / 12.0f;
            EXPECT_EQ(pluralUtf8(formatAge(years, false, true)), ukrainian ? r.ukrainian : r.english) << r.count;
        }
        // Zero has words of its own in place of a count.
        EXPECT_EQ(pluralUtf8(formatAge(0, false, false)), ukrainian ? "немовля" : "newborn");
        EXPECT_EQ(pluralUtf8(foundingText(true, 0)),
                  ukrainian ? "Поселення засноване цьогоріч" : "Settlement started this year");
    }
};

TEST_F(PluralForms, EnglishHasItsSingularForOneAlone) { expectWords(false); }

TEST_F(PluralForms, UkrainianFollowsTheLastTwoDigits)
{
    selectUkrainian();
    expectWords(true);
}

} // namespace

#include "app/localisation.h"
#include "app/morvena.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string text(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }

// A small Ukrainian table with a context key, a plain key of the same word and
// a key given twice.
chunk_array<textRecord> smallTable()
{
    return chunk_array<textRecord>{
        textRecord(str("January"), wstr(u"Січень")),
        textRecord(str("until@January"), wstr(u"січня")),
        textRecord(str("Wood"), wstr(u"Деревина")),
        textRecord(str("Wood"), wstr(u"Дрова")),
        textRecord(str("Farming"), wstr(u"Землеробство"), wstr(u"Поля дають зерно.")),
    };
}

std::u16string translated(const language& lang, const char* key, const char* context)
{
    wstr out;
    lang.translate(out, str(key), str(context));
    return text(out);
}

TEST(Language, TranslatesByKeyAndContext)
{
    language uk(str("Ukrainian"));
    uk.addRecords(smallTable());
    struct row {
        const char* key;
        const char* context;
        const char16_t* expected;
    } rows[] = {
        {"January", "", u"Січень"},
        {"January", "until@", u"січня"},
        {"Wood", "", u"Деревина"},           // the first of two equal keys wins
        {"February", "until@", u"February"}, // missing: English, without the context
        {"Stone", "", u"Stone"},
        {"", "", u""},
    };
    for (const row& r : rows) EXPECT_EQ(translated(uk, r.key, r.context), r.expected) << r.context << r.key;
}

TEST(Language, FindRecordFollowsAppendedRecords)
{
    language uk(str("Ukrainian"));
    EXPECT_EQ(uk.findRecord(str("January")), -1);
    uk.addRecords(smallTable());
    EXPECT_EQ(uk.findRecord(str("until@January")), 1);
    // Records pushed directly after a lookup are found too, and loading the
    // same table again keeps the first copies in front.
    uk.m_aRecords.push(textRecord(str("Clay"), wstr(u"Глина")));
    uk.addRecords(smallTable());
    EXPECT_EQ(uk.findRecord(str("Clay")), 5);
    EXPECT_EQ(uk.findRecord(str("Wood")), 2);
    EXPECT_EQ(uk.m_aRecords.size(), 11);
    // A record renamed in place no longer answers for its old key.
    uk.m_aRecords[0].m_sKey = str("Iron");
    EXPECT_EQ(uk.findRecord(str("January")), 6);
}

TEST(Language, BodyOfAHelpTopic)
{
    language topics;
    topics.addRecords(smallTable());
    wstr out;
    topics.getBody(out, str("Farming"));
    EXPECT_EQ(text(out), u"Поля дають зерно.");
    topics.getBody(out, str("January"));
    EXPECT_EQ(text(out), u"");
    topics.getBody(out, str("Fishing"));
    EXPECT_EQ(text(out), u"Fishing");
}

TEST(Language, EnglishWideningKeepsEveryByte)
{
    // Narrow texts are widened byte by byte, as the string class does.
    EXPECT_EQ(text(widenText("abc")), u"abc");
    EXPECT_EQ(text(widenText("\xE9")), std::u16string(1, char16_t(0xFFE9)));
}

// The UI system object without a window, holding the one language the game has.
class Languages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ui.m_aLanguages.push(new language(str("Ukrainian")));
        gpMorvena = &m_ui;
    }
    void TearDown() override { gpMorvena = nullptr; }

    static std::u16string tr(const char* key, const char* context = "")
    {
        wstr out;
        translate(out, str(key), str(context));
        return text(out);
    }

    morvena m_ui;
};

TEST_F(Languages, EnglishUntilSelectedAndAfterwards)
{
    loadLanguage(str("Ukrainian"), smallTable());
    EXPECT_EQ(getLanguageName(), str("English"));
    EXPECT_EQ(tr("January", "until@"), u"January");

    selectLanguage(str("Ukrainian"));
    EXPECT_EQ(getLanguageName(), str("Ukrainian"));
    EXPECT_EQ(tr("January", "until@"), u"січня");
    selectLanguage(str("Klingon")); // unknown: nothing changes
    EXPECT_EQ(tr("January"), u"Січень");

    selectLanguage(str("English"));
    EXPECT_EQ(getLanguageName(), str("English"));
    EXPECT_EQ(tr("January"), u"January");
}

TEST_F(Languages, LoadingTwiceKeepsTheFirstRecordsAndUnknownNamesAreIgnored)
{
    loadLanguage(str("Ukrainian"), smallTable());
    loadLanguage(str("Ukrainian"), smallTable());
    loadLanguage(str("Polish"), smallTable());
    language* uk = m_ui.findLanguage(str("Ukrainian"));
    ASSERT_NE(uk, nullptr);
    EXPECT_EQ(uk->m_aRecords.size(), 10);
    EXPECT_EQ(m_ui.m_aLanguages.size(), 1);
    selectLanguage(str("Ukrainian"));
    EXPECT_EQ(tr("Wood"), u"Деревина");
}

TEST_F(Languages, CoreTextsTranslateThroughTheHook)
{
    chunk_array<textRecord> words{textRecord(str("years"), wstr(u"років"))};
    loadLanguage(str("Ukrainian"), words);
    selectLanguage(str("Ukrainian"));
    setTranslateHook(&::translate);
    EXPECT_EQ(text(formatAge(12.0f, false, false)), u"12 років");
    setTranslateHook(nullptr);
}

} // namespace

#include "text/translation_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::u16string translated(const language& lang, const char* key)
{
    wstr out;
    lang.translate(out, str(key), str(""));
    return std::u16string(out.c_str(), static_cast<size_t>(out.length()));
}

// Every key appears once (the first of two equal keys would hide the second)
// and carries a real translation.
TEST(TranslationTable, KeysAreUniqueAndTranslated)
{
    std::set<std::string> keys;
    for (const textRecord& record : gaTranslationTable) {
        std::string key(record.m_sKey.c_str(), static_cast<size_t>(record.m_sKey.length()));
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_FALSE(record.m_sText.isEmpty()) << key;
    }
    EXPECT_FALSE(keys.empty());
}

TEST(TranslationTable, GivesTheUkrainianPlacementTexts)
{
    language uk(str("Ukrainian"));
    uk.addRecords(gaTranslationTable);
    EXPECT_EQ(translated(uk, "Place is occupied"), u"Місце зайняте");
    EXPECT_EQ(translated(uk, "Can only have one town hall"), u"Може бути лише одна ратуша");
    EXPECT_EQ(translated(uk, "A text nobody translated"), u"A text nobody translated");
}

} // namespace

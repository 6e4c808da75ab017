/*
 * Writes name lists with the content kit, saves them to a temporary file and reads them back
 * through the world's own reader. The kit's writer and the game's parser are thus tested against
 * each other, not against a fixed file text. Each file is read twice, once per language, since one
 * line carries the names for both.
 */
#include "tests/support/temp_path.h"
#include "tools/content_kit/name_list_writer.h"

#include "world/name_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using content::Declension;

// Binary mode keeps the line ends as the writer made them. The stream is a temporary that closes
// at the end of its statement, so the text is on disk before the path is returned.
fs::path writeTemp(const std::string& name, const std::string& text)
{
    const fs::path path = processTempPath("vadrel_name_list_" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Written surnames read back through the world's reader give every form, in
// both languages; the Ukrainian family form is the genitive plural.
TEST(NameListWriter, SurnameFormsReadBackInBothLanguages)
{
    const struct {
        // Holds what the list stores, which for an adjective is the bare stem: "Ковальськ" gains
        // "ий", "а" or "их" when read. With a soft sign the family form replaces the last letter,
        // so "Коваль" becomes "Ковалів".
        content::Surname surname;
        // Both arrays hold the male, female and family form in that order, matching the checks on
        // the record below.
        const char16_t* ukrainian[3];
        const char16_t* english[3];
    } cases[] = {
        {{"Коваленко", "Kovalenko", Declension::Unchanged},
         {u"Коваленко", u"Коваленко", u"Коваленків"},
         {u"Kovalenko", u"Kovalenko", u"Kovalenko"}},
        {{"Шевчук", "Shevchuk", Declension::Unchanged},
         {u"Шевчук", u"Шевчук", u"Шевчуків"},
         {u"Shevchuk", u"Shevchuk", u"Shevchuk"}},
        {{"Коваль", "Koval", Declension::SoftSign}, {u"Коваль", u"Коваль", u"Ковалів"}, {u"Koval", u"Koval", u"Koval"}},
        {{"Ковальськ", "Kovalsk", Declension::Adjective},
         {u"Ковальський", u"Ковальська", u"Ковальських"},
         {u"Kovalskyi", u"Kovalska", u"Kovalskyi"}},
    };
    std::string text;
    for (const auto& c : cases) text += content::surnameLine(c.surname);
    const fs::path path = writeTemp("surnames.csv", text);
    for (bool english : {false, true}) {
        chunk_array<surnameRecord> records;
        nameLists::readSurnames(path.c_str(), english, records);
        // Stops here on a wrong count, since the loop uses the record number to index the cases.
        ASSERT_EQ(records.size(), static_cast<int>(std::size(cases)));
        for (int i = 0; i < records.size(); ++i) {
            const auto& expected = english ? cases[i].english : cases[i].ukrainian;
            EXPECT_TRUE(records[i].m_sMale == wstr(expected[0])) << i;
            EXPECT_TRUE(records[i].m_sFemale == wstr(expected[1])) << i;
            EXPECT_TRUE(records[i].m_sFamily == wstr(expected[2])) << i;
        }
    }
    fs::remove(path);
}

TEST(NameListWriter, FirstNamesReadBackWithTheirWeights)
{
    const content::FirstName names[] = {{"Ivan", "Іван"}, {"Olena", "Олена"}, {"Yaryna", "Ярина"}};
    const std::string text = content::firstNameFile(names, 7);
    // The same names and the same second argument must give identical text, so that generating the
    // file again doesn't change it.
    EXPECT_EQ(text, content::firstNameFile(names, 7));
    const fs::path path = writeTemp("first_names.csv", text);
    chunk_array<wstr> english, ukrainian;
    chunk_array<int> weights, ukrainianWeights;
    nameLists::readFirstNames(path.c_str(), true, english, weights);
    nameLists::readFirstNames(path.c_str(), false, ukrainian, ukrainianWeights);
    ASSERT_EQ(english.size(), 3);
    ASSERT_EQ(ukrainian.size(), 3);
    EXPECT_TRUE(english[1] == wstr(u"Olena"));
    EXPECT_TRUE(ukrainian[2] == wstr(u"Ярина"));
    // The weights must lie within 1 to 10 and agree between the two readings, as choosing a
    // language changes the name taken from a line but not its weight.
    for (int i = 0; i < weights.size(); ++i) {
        EXPECT_GE(weights[i], 1);
        EXPECT_LE(weights[i], 10);
        EXPECT_EQ(weights[i], ukrainianWeights[i]);
    }
    fs::remove(path);
}

} // namespace

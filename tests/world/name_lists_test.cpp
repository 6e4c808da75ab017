/*
 * Checks how UTF-8 name tables turn into names and weights, and how a weighted pick is made from
 * such weights. The reading test writes small tables to a temp directory and loads them back once
 * per language, while the other tests hand bytes, texts or weight lists straight to the function
 * under test. Every pick gets its seed from the test, so no outcome depends on a clock or a shared
 * random state.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_path.h"
#include "world/name_lists.h"

namespace {

// The size is passed along, so for "ok\xF0\x9F" the decoder is told of four bytes and the cut
// sequence really ends the input.
std::u16string decode(const std::string& bytes) { return nameLists::decodeUtf8(bytes.data(), bytes.size()); }

std::string write(const std::string& name, const std::string& contents)
{
    const auto dir = processTempPath("vadrel_name_lists");
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the contents are on
    // file before the path is handed to a reader. Binary mode keeps the mix of \r\n and \n as
    // written.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

chunk_array<int> ints(std::initializer_list<int> values)
{
    chunk_array<int> a;
    for (int v : values) a.push(v);
    return a;
}

} // namespace

TEST(NameLists, Utf8DecodingTable)
{
    struct decodeCase {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // clang-format off
    const std::vector<decodeCase> cases = {
        {"ascii", "Ivan", u"Ivan"},
        {"two-byte", "\xD0\x86\xD0\xB2\xD0\xB0\xD0\xBD", u"Іван"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"astral becomes a surrogate pair", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"encoded surrogate becomes ?", "\xED\xA0\x80", u"?"},
        {"truncated lead is dropped", "A\xC3" "B", u"AB"},
        {"lead cut short resumes at the offending byte", "\xE2\x82" "A", u"A"},
        {"stray continuations are skipped together", "\x80\x81\x82Z", u"Z"},
        {"impossible lead skips its continuations", "\xF8\x80\x80Q", u"Q"},
        {"sequence cut by the end", "ok\xF0\x9F", u"ok"},
        {"overlong forms are kept", "\xC0\xAF", u"/"},
    };
    // clang-format on
    for (const decodeCase& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

TEST(NameLists, LanguagePicksTheFields)
{
    // Each full row holds three Ukrainian forms, then the same three in English. The two-field
    // line and the empty line must yield no record, which leaves two.
    const std::string surnames =
        write("surnames.csv", "Коваль;Коваль;Ковалі;Koval;Koval;Kovals\r\nshort;line\n\nШевченко;Шевченко;Шевченки;"
                              "Shevchenko;Shevchenko;Shevchenkos\n");
    // The header has three fields like a real row, so counting fields alone would not keep it out.
    const std::string names =
        write("male_names.csv", "english;ukrainian;weight\nIvan;Іван;12abc\nPetro;Петро; 7\nOstap;Остап;many\nshort\n");

    chunk_array<surnameRecord> english;
    nameLists::readSurnames(surnames.c_str(), true, english);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(english.size(), 2);
    EXPECT_EQ(english[0].m_sMale, wstr(u"Koval"));
    EXPECT_EQ(english[1].m_sFamily, wstr(u"Shevchenkos"));

    chunk_array<surnameRecord> ukrainian;
    nameLists::readSurnames(surnames.c_str(), false, ukrainian);
    ASSERT_EQ(ukrainian.size(), 2);
    EXPECT_EQ(ukrainian[0].m_sFamily, wstr(u"Ковалі"));

    chunk_array<wstr> first;
    chunk_array<int> weights;
    nameLists::readFirstNames(names.c_str(), false, first, weights);
    ASSERT_EQ(first.size(), 3); // header and the short line are not names
    EXPECT_EQ(first[0], wstr(u"Іван"));
    EXPECT_EQ(weights[0], 12);
    EXPECT_EQ(weights[1], 7);
    EXPECT_EQ(weights[2], 0); // does not parse: counted 0

    chunk_array<wstr> missing;
    chunk_array<int> missingWeights;
    // A table that cannot be opened yields an empty list.
    nameLists::readFirstNames("/nonexistent/female_names.csv", true, missing, missingWeights);
    EXPECT_EQ(missing.size(), 0);
}

TEST(NameLists, WeightsParseLikeTheTablesWriteThem)
{
    struct weightCase {
        const char16_t* text;
        bool parses;
        int value;
    };
    // clang-format off
    const std::vector<weightCase> cases = {
        {u"12", true, 12}, {u" 7", true, 7}, {u"12abc", true, 12}, {u"-3", true, -3}, {u"+4", true, 4},
        {u"", false, 0},   {u"abc", false, 0}, {u"99999999999", false, 0},
        {u"0000000000000000001", true, 0},  // only the first 15 characters count
    };
    // clang-format on
    for (size_t i = 0; i < cases.size(); ++i) {
        // No case expects -99, so a parse that reports success without storing a number fails the
        // check below.
        int value = -99;
        EXPECT_EQ(nameLists::parseWeight(wstr(cases[i].text), value), cases[i].parses) << "case " << i;
        // After a failed parse the value is left unchecked; callers should not rely on it.
        if (cases[i].parses) {
            EXPECT_EQ(value, cases[i].value) << "case " << i;
        }
    }
}

TEST(NameLists, WeightedPickAvoidsNamesInUseAndFollowsTheWeights)
{
    // The weights add up to 4, so index 2 should get 3/4 of the picks and the two zero weights
    // none.
    const chunk_array<int> weights = ints({0, 1, 3, 0});
    int counts[4] = {};
    // Neither -1 nor 99 is an index of the list, so these entries must rule nothing out.
    for (uint32_t seed = 0; seed < 4000; ++seed) ++counts[nameLists::pickWeighted(weights, ints({-1, 99}), seed)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[3], 0);
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);

    // With index 2 taken, index 1 is the only one left with a weight, whatever the seed.
    for (uint32_t seed = 0; seed < 200; ++seed) EXPECT_EQ(nameLists::pickWeighted(weights, ints({2}), seed), 1);
    // With every weighted name taken a repeat beats no name at all.
    const int repeat = nameLists::pickWeighted(weights, ints({1, 2}), 5);
    EXPECT_TRUE(repeat == 1 || repeat == 2);
    // -1 stands for no pick, both when all weights are zero and when the list is empty.
    EXPECT_EQ(nameLists::pickWeighted(ints({0, 0}), ints({}), 1), -1);
    EXPECT_EQ(nameLists::pickWeighted(ints({}), ints({}), 1), -1);
}

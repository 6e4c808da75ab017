/*
 * Checks the level table, the names that may stand for level files, and the string lists that go
 * with them. The table test fills a record's three points with a marker before setLevel, so a
 * field the level leaves alone still shows the marker. A second test calls setLevel twice on one
 * record to show the same rule with real levels. The list tests pin how an empty list, duplicates
 * and near matches are treated.
 */
#include "save/level_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// EXPECT_FLOAT_EQ allows a few rounding steps per coordinate, and a mismatch does not stop the
// test, so one run reports each wrong point.
void expectPoint(const vec3& actual, const vec3& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

// Each row sets a level after another one, so kept fields show the level before.
TEST(LevelSettings, TheLevelTableSetsEachRowAndKeepsWhatARowLeavesOpen)
{
    // The marker differs from the other points in the table, so a kept field cannot be mistaken
    // for one that setLevel wrote.
    const vec3 marker(11, 22, 33);
    const vec3 landDefault(2000, 0, -4000);
    struct row {
        const char* name;
        vec3 start;
        vec3 land;
        vec3 river;
    };
    // Before every row the record holds the marker in all three points.
    const row rows[] = {
        {"level01", {1000, 0, -1500}, {0, 1, -4999}, {4999, 0, -2800}},
        {"level02", {600, 0, -2700}, landDefault, marker},
        {"level03", {400, 0, -500}, landDefault, marker},
        {"level04", {1750, 0, -500}, {-2300, 1, 4999}, {-3900, 0, 4999}},
        {"level05", marker, landDefault, marker},
        {"level06", {400, 0, 0}, {450, 1, -4999}, {4300, 0, -4999}},
        {"level07", {-1000, 0, 1300}, {-2500, 1, -4999}, {2700, 0, -4999}},
        {"level08", {1700, 0, -860}, {4999, 1, -2800}, {0, 0, 4999}},
        {"level09", {0, 0, -3500}, {0, 1, -4999}, {-4999, 0, -3500}},
        {"Level06", marker, landDefault, marker},
        {"level6", marker, landDefault, marker},
        {"level06 ", marker, landDefault, marker},
        {"", marker, landDefault, marker},
    };
    for (const row& r : rows) {
        levelSettings s;
        s.m_vStart = s.m_vLandEntry = s.m_vRiverEntry = marker;
        s.setLevel(r.name, 7);
        // The quotes make the empty name and the trailing blank of "level06 " visible in a failure
        // message.
        const std::string what = std::string("\"") + r.name + "\"";
        // The name is stored even when it matches no row: "Level06" is kept as typed, while the
        // points get only the default land entry.
        EXPECT_EQ(std::string(s.m_sName.c_str()), r.name) << what;
        EXPECT_EQ(s.m_iOption, 7) << what;
        expectPoint(s.m_vStart, r.start, what + " start");
        expectPoint(s.m_vLandEntry, r.land, what + " land entry");
        expectPoint(s.m_vRiverEntry, r.river, what + " river entry");
    }
}

TEST(LevelSettings, Level05AfterLevel04KeepsItsStartAndRiverEntry)
{
    levelSettings s;
    EXPECT_TRUE(s.m_sName.isEmpty());
    expectPoint(s.m_vStart, vec3(), "a new record");
    EXPECT_EQ(s.m_iOption, 0);
    // Level04 writes all three points; level05 then replaces only the land entry, so (-2300, 1,
    // 4999) becomes (2000, 0, -4000). The option falls from 1 back to 0 because each call stores
    // it.
    s.setLevel("level04", 1);
    s.setLevel("level05", 0);
    expectPoint(s.m_vStart, vec3(1750, 0, -500), "start");
    expectPoint(s.m_vRiverEntry, vec3(-3900, 0, 4999), "river entry");
    expectPoint(s.m_vLandEntry, vec3(2000, 0, -4000), "land entry");
    EXPECT_EQ(s.m_iOption, 0);
    EXPECT_TRUE(s.m_aAllowedTypes.isEmpty()) << "no level narrows the build bar";
}

TEST(LevelSettings, OnlyPlainNamesCanNameALevelsFiles)
{
    for (const char* name : gaOfferedLevels) EXPECT_TRUE(isSafeLevelName(name)) << name;
    EXPECT_TRUE(isSafeLevelName("my_map-2"));
    // One name of 65 plain letters, so length alone is the reason it is refused.
    const std::string tooLong(65, 'a');
    for (const std::string& bad :
         {std::string(""), std::string("../level06"), std::string("maps/level06"), std::string("level06\\x"),
          std::string("level 06"), std::string("/etc/passwd"), std::string(".."), tooLong})
        EXPECT_FALSE(isSafeLevelName(bad.c_str())) << bad;
}

TEST(StringLists, ContainsAndIndexOfCompareWholeStrings)
{
    chunk_array<str> empty;
    // The two calls disagree on an empty list on purpose: contains says yes while indexOf finds
    // nothing, so neither can be written in terms of the other.
    EXPECT_TRUE(stringList::contains(empty, "anything")) << "an empty list allows every text";
    EXPECT_EQ(stringList::indexOf(empty, "anything"), -1);
    chunk_array<str> list;
    list.push("a");
    list.push("building_well");
    list.push("a");
    // "a" is in the list at 0 and 2; the first match wins.
    EXPECT_EQ(stringList::indexOf(list, "a"), 0);
    EXPECT_EQ(stringList::indexOf(list, "building_well"), 1);
    EXPECT_FALSE(stringList::contains(list, "b"));
    EXPECT_FALSE(stringList::contains(list, "building_wel")) << "a prefix is not the same text";
    EXPECT_FALSE(stringList::contains(list, "building_wells"));
    EXPECT_FALSE(stringList::contains(list, "A"));
}

TEST(StringLists, WideListsGrowPastTheirStorageAndCopyElementwise)
{
    chunk_array<wstr> list;
    for (int i = 0; i < 130; ++i) wstringList::push(list, wstr(u"x").appendFormat(u"%d", i));
    // Stops the test on a wrong size, since the next lines read index 129.
    ASSERT_EQ(list.size(), 130);
    EXPECT_EQ(list[129], wstr(u"x129"));
    EXPECT_EQ(list[0], wstr(u"x0"));
    // copyElements gets bare pointers, so the target must already hold 130 constructed strings.
    std::vector<wstr> copy(static_cast<size_t>(list.size()));
    wstringList::copyElements(copy.data(), list.data(), list);
    EXPECT_EQ(copy[64], wstr(u"x64"));
    EXPECT_EQ(copy[129], wstr(u"x129"));
}

} // namespace

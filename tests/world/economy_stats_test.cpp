/*
 * Checks the town's yearly bookkeeping: money flows sorted into totals and kinds, resource
 * statistics kept for this year and last, the change of year, and the saved form of the money
 * record. A flow changes the treasury and the current year's record together, while resource
 * adders fill a pair of arrays in which index 0 is this year and index 1 is last year. The change
 * of year moves current figures into the last-year side and starts the current side at zero. The
 * save tests build expected files byte by byte, so they pin the field order and the number of
 * fields read for each save version.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/archive.h"
#include "ent/citizen.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"
#include "world/economy_stats.h"

namespace {

using ent::resource;
using F = moneyStats::field;

// --- money flows -----------------------------------------------------------

struct flowCase {
    // Signed as seen by the treasury: positive is money coming in, negative is money going out.
    float amount;
    int kind;
    float income;
    // Stored as a positive number, so a flow of -5 is expected here as 5.
    float expenses;
    // At most one kind field moves per flow. With -1 no index in the check loop can match, so all
    // kind fields are expected to stay zero.
    int field; // -1: no kind field moves
    float fieldValue;
};

// A kind has its own field for one direction only. A salary of -2 gives expenses 2 and the salary
// field 2, but a salary of +10 gives income 10 and leaves the salary field at zero.
TEST(EconomyMoneyFlow, EveryKindAndSignReachesItsSideOnly)
{
    const std::vector<flowCase> cases = {
        {10.0f, MONEY_SALARY, 10.0f, 0.0f, -1, 0.0f}, // expense kind paid in: totals only
        {-5.0f, MONEY_MESSENGERS, 0.0f, 5.0f, F::MESSENGERS, 5.0f},
        {-2.0f, MONEY_SALARY, 0.0f, 2.0f, F::SALARY, 2.0f},
        {-3.0f, MONEY_IMPORT, 0.0f, 3.0f, F::IMPORT, 3.0f},
        {-5.0f, MONEY_FINANCIAL_HELP, 0.0f, 5.0f, F::FINANCIAL_HELP, 5.0f},
        {-1.5f, MONEY_LOCAL_PURCHASES, 0.0f, 1.5f, F::LOCAL_PURCHASES, 1.5f},
        {3.0f, MONEY_HOUSING_RENT, 3.0f, 0.0f, F::HOUSING_RENT, 3.0f},
        {4.0f, MONEY_EXPORT, 4.0f, 0.0f, F::EXPORT, 4.0f},
        {6.0f, MONEY_LOCAL_SALES, 6.0f, 0.0f, F::LOCAL_SALES, 6.0f},
        {0.5f, MONEY_LAND_TAX, 0.5f, 0.0f, F::LAND_TAX, 0.5f},
        {0.25f, MONEY_WEALTH_TAX, 0.25f, 0.0f, F::WEALTH_TAX, 0.25f},
        {0.75f, MONEY_TAVERNS_TAX, 0.75f, 0.0f, F::TAVERNS_TAX, 0.75f},
        // Income kinds paid out and expense kinds paid in reach the totals only.
        {-2.0f, MONEY_HOUSING_RENT, 0.0f, 2.0f, -1, 0.0f},
        {-1.0f, MONEY_EXPORT, 0.0f, 1.0f, -1, 0.0f},
        {-1.0f, MONEY_LOCAL_SALES, 0.0f, 1.0f, -1, 0.0f},
        {-1.0f, MONEY_LAND_TAX, 0.0f, 1.0f, -1, 0.0f},
        {-1.0f, MONEY_WEALTH_TAX, 0.0f, 1.0f, -1, 0.0f},
        {-1.0f, MONEY_TAVERNS_TAX, 0.0f, 1.0f, -1, 0.0f},
        {5.0f, MONEY_MESSENGERS, 5.0f, 0.0f, -1, 0.0f},
        {3.0f, MONEY_IMPORT, 3.0f, 0.0f, -1, 0.0f},
        {5.0f, MONEY_FINANCIAL_HELP, 5.0f, 0.0f, -1, 0.0f},
        {1.5f, MONEY_LOCAL_PURCHASES, 1.5f, 0.0f, -1, 0.0f},
        {7.0f, MONEY_OTHER, 7.0f, 0.0f, -1, 0.0f},
        {-4.0f, MONEY_OTHER, 0.0f, 4.0f, -1, 0.0f},
        {-4.0f, 99, 0.0f, 4.0f, -1, 0.0f}, // an unknown kind still counts in the totals
        {0.0f, MONEY_SALARY, 0.0f, 0.0f, -1, 0.0f},
    };
    for (const flowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " kind " << c.kind);
        // A new world for each case, since flows add up and would otherwise leak from one case
        // into the next.
        headlessMapView hw;
        uiMapView& w = hw.world();
        // Starting from 100 shows that the flow is added to the balance rather than replacing it.
        w.m_flTreasury = 100.0f;
        w.addMoneyFlow(c.amount, c.kind);
        EXPECT_FLOAT_EQ(w.m_flTreasury, 100.0f + c.amount);
        EXPECT_FLOAT_EQ(w.m_moneyThisYear.income(), c.income);
        EXPECT_FLOAT_EQ(w.m_moneyThisYear.expenses(), c.expenses);
        EXPECT_FLOAT_EQ(w.m_moneyThisYear.balance(), c.income - c.expenses);
        // Starts at the first kind field because the income and expense totals were checked above.
        for (int f = F::MESSENGERS; f < moneyStats::FIELDS; ++f)
            EXPECT_FLOAT_EQ(w.m_moneyThisYear.m_aflAmounts[f], f == c.field ? c.fieldValue : 0.0f) << "field " << f;
        for (float amount : w.m_moneyLastYear.m_aflAmounts) EXPECT_EQ(amount, 0.0f);
    }
}

// The call names no world, yet the flow has to reach the current one's treasury and yearly record
// just like a direct call.
TEST(EconomyMoneyFlow, CitizensPayThroughTheTown)
{
    headlessMapView hw;
    ent::citizen::addMoneyFlow(-5.0f, MONEY_FINANCIAL_HELP);
    EXPECT_FLOAT_EQ(hw.world().m_flTreasury, -5.0f);
    EXPECT_FLOAT_EQ(hw.world().m_moneyThisYear[F::FINANCIAL_HELP], 5.0f);
    EXPECT_FLOAT_EQ(hw.world().m_moneyThisYear.expenses(), 5.0f);
}

// --- resource statistics -----------------------------------------------------

using statPair = chunk_array<resourceStat> (uiMapView::*)[2];

TEST(EconomyResourceStats, FirstRecordNamesTheResourceInBothYearsLaterOnesAdd)
{
    // One row per statistic, so the same steps run against each pair through a member pointer and
    // a small adapter function.
    struct adder {
        const char* name;
        statPair pair;
        void (*add)(uiMapView&, resource::type, float amount, float money);
        // True for sales only. The other adapters drop the money argument, so their records must
        // keep a value of zero.
        bool keepsMoney;
    };
    const std::vector<adder> adders = {
        {"sold", &uiMapView::m_aSoldStats,
         [](uiMapView& w, resource::type t, float a, float m) { w.addResourceSold(t, a, m); }, true},
        {"produced", &uiMapView::m_aProducedStats,
         [](uiMapView& w, resource::type t, float a, float) { w.addResourceProduced(t, a); }, false},
        {"exported", &uiMapView::m_aExportedStats,
         [](uiMapView& w, resource::type t, float a, float) { w.addResourceExported(t, a); }, false},
        {"imported", &uiMapView::m_aImportedStats,
         [](uiMapView& w, resource::type t, float a, float) { w.addResourceImported(t, a); }, false},
        {"spent", &uiMapView::m_aSpentStats,
         [](uiMapView& w, resource::type t, float a, float) { w.addResourceSpent(t, a); }, false},
    };
    for (const adder& a : adders) {
        SCOPED_TRACE(a.name);
        headlessMapView hw;
        uiMapView& w = hw.world();
        // The member is an array of two, so this yields a pointer to its first element: pair[0] is
        // this year and pair[1] is last year.
        chunk_array<resourceStat>* pair = w.*a.pair;
        a.add(w, resource::BRICK, 3.0f, 6.0f);
        ASSERT_EQ(pair[0].size(), 1);
        ASSERT_EQ(pair[1].size(), 1);
        EXPECT_EQ(pair[1][0].m_eType, resource::BRICK);
        // The first add also creates a last-year record of the same resource with a zero amount,
        // which keeps the two arrays the same length and in the same order.
        EXPECT_EQ(pair[1][0].m_flAmount, 0.0f);

        // The second brick add must land in the existing record: amounts 3 + 2 make 5 and, for
        // sales, money 6 + 1 makes 7. Clay then opens index 1 in both years.
        a.add(w, resource::BRICK, 2.0f, 1.0f);
        a.add(w, resource::CLAY, 1.0f, 0.5f);
        ASSERT_EQ(pair[0].size(), 2) << "one record per resource";
        ASSERT_EQ(pair[1].size(), 2);
        EXPECT_EQ(pair[0][0].m_eType, resource::BRICK);
        EXPECT_FLOAT_EQ(pair[0][0].m_flAmount, 5.0f);
        EXPECT_FLOAT_EQ(pair[0][0].m_flValue, a.keepsMoney ? 7.0f : 0.0f);
        EXPECT_EQ(pair[0][1].m_eType, resource::CLAY);
        EXPECT_EQ(pair[1][1].m_eType, resource::CLAY);
    }
}

// --- the new year ------------------------------------------------------------

struct yearWatcher : testEntity {
    // Counts the notices, so a world that skipped the entity or told it twice at the change of
    // year would be caught.
    int years = 0;
    void onNewYear() override { ++years; }
};

// Each pair gets different contents, so a pair that was skipped or mixed up with another shows up
// in the table of expected results.
TEST(EconomyNewYear, RollsMoneyAndEveryStatisticsPairDroppingEmptyRecords)
{
    headlessMapView hw;
    uiMapView& w = hw.world();
    auto* watcher = hw.spawn(new yearWatcher());
    auto* works = hw.spawn(new ent::building());
    works->m_eState = ent::building::ACTIVE;
    // Feeds the building's own production list and the world's production pair, which is separate
    // from the produced pair filled below with iron.
    works->recordProduction(resource::BRICK, 2, 3);

    // The world is already in year 4 while the open record still says 3. The rollover must file
    // that record under 3 and stamp the new one with 4.
    w.m_iYear = 4;
    w.m_moneyThisYear.m_iYear = 3;
    w.addMoneyFlow(12.0f, MONEY_EXPORT);
    w.addResourceSold(resource::BRICK, 2.0f, 8.0f);
    w.addResourceSold(resource::CLAY, 0.0f, 1.0f); // money alone does not keep a record
    w.addResourceProduced(resource::IRON, 5.0f);
    w.addResourceExported(resource::CLAY, 1.0f);
    w.addResourceImported(resource::CLAY, 1.0f);
    w.addResourceSpent(resource::STONE, 4.0f);
    // The spent amount comes to 4 - 4 = 0, so the record is dropped even though stone was used
    // during the year.
    w.addResourceSpent(resource::STONE, -4.0f); // returned in full

    w.rollOverYear();

    EXPECT_EQ(w.m_moneyLastYear.m_iYear, 3);
    EXPECT_FLOAT_EQ(w.m_moneyLastYear[F::EXPORT], 12.0f);
    EXPECT_EQ(w.m_moneyThisYear.m_iYear, 4);
    for (float amount : w.m_moneyThisYear.m_aflAmounts) EXPECT_EQ(amount, 0.0f);
    EXPECT_FLOAT_EQ(w.m_flTreasury, 12.0f) << "the treasury carries over";

    struct expected {
        const char* name;
        statPair pair;
        // The resources that must survive, in order. An empty list means that both years end up
        // with no record at all.
        std::vector<resource::type> kept;
    };
    const std::vector<expected> pairs = {
        {"sold", &uiMapView::m_aSoldStats, {resource::BRICK}},
        {"produced", &uiMapView::m_aProducedStats, {resource::IRON}},
        {"exported", &uiMapView::m_aExportedStats, {resource::CLAY}},
        {"imported", &uiMapView::m_aImportedStats, {resource::CLAY}},
        {"spent", &uiMapView::m_aSpentStats, {}},
        {"production", &uiMapView::m_aProductionStats, {resource::BRICK}},
    };
    for (const expected& e : pairs) {
        SCOPED_TRACE(e.name);
        chunk_array<resourceStat>* pair = w.*e.pair;
        ASSERT_EQ(pair[1].size(), static_cast<int>(e.kept.size()));
        // This year's array keeps a zeroed record for each surviving resource, so an index still
        // names the same resource in both years.
        ASSERT_EQ(pair[0].size(), static_cast<int>(e.kept.size()));
        for (size_t i = 0; i < e.kept.size(); ++i) {
            EXPECT_EQ(pair[1][i].m_eType, e.kept[i]);
            EXPECT_NE(pair[1][i].m_flAmount, 0.0f);
            EXPECT_EQ(pair[0][i].m_eType, e.kept[i]);
            EXPECT_EQ(pair[0][i].m_flAmount, 0.0f);
            EXPECT_EQ(pair[0][i].m_flValue, 0.0f);
        }
    }
    // Sales money travels with the amount: the 8 paid for brick is now last year's value.
    EXPECT_FLOAT_EQ(w.m_aSoldStats[1][0].m_flValue, 8.0f);

    EXPECT_EQ(watcher->years, 1);
    // The building holds its own list, so the 2 bricks must appear here as well as in the world's
    // statistics.
    ASSERT_EQ(works->m_aLastProduction.size(), 1) << "buildings roll their own production too";
    EXPECT_EQ(works->m_aLastProduction[0].m_flAmount, 2.0f);
}

// --- the money record's save form -----------------------------------------------

std::vector<char> le32(const void* v)
{
    // Copies any four-byte value into an integer and then shifts the bytes out lowest first, so
    // the result does not depend on the machine's byte order. The year 7 becomes 7, 0, 0, 0.
    uint32_t u;
    std::memcpy(&u, v, 4);
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// A record with the year 7 and field i holding i + 1.
std::vector<char> recordBytes(int fields)
{
    int32_t year = 7;
    std::vector<char> bytes = le32(&year);
    for (int i = 0; i < fields; ++i) {
        // Numbering from 1 makes every field distinct and nonzero, so a swapped or skipped field
        // is visible.
        const float v = static_cast<float>(i + 1);
        const std::vector<char> b = le32(&v);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// Filled with values that recordBytes() does not produce: its year is 7 and its amounts start at
// 1. A field that still holds -1 after a read was therefore not touched.
moneyStats sentinelRecord()
{
    moneyStats s;
    s.m_iYear = -9;
    for (float& amount : s.m_aflAmounts) amount = -1.0f;
    return s;
}

TEST(EconomyMoneyRecord, WritesAllFieldsInSaveOrder)
{
    moneyStats s;
    s.m_iYear = 7;
    for (int i = 0; i < moneyStats::FIELDS; ++i) s.m_aflAmounts[i] = static_cast<float>(i + 1);
    const std::string path = processTempFile("vadrel_economy_stats", "write.bin");
    {
        // The inner scope ends the writer's life before the file is read back.
        archive out(wstr(path.c_str()), FILE_WRITE);
        writeMoneyStats(s, out);
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(fileBytesOf(path), recordBytes(moneyStats::FIELDS));

    // Kinds land in their own save slots: salary is the fifth float.
    moneyStats paid;
    // The amount is negative because salary has a field only as an expense; it must be saved as a
    // positive 2.
    paid.add(-2.0f, MONEY_SALARY);
    paid.add(3.0f, MONEY_TAVERNS_TAX);
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        writeMoneyStats(paid, out);
        ASSERT_TRUE(out.close());
    }
    const std::vector<char> bytes = fileBytesOf(path);
    // Four bytes of year plus 13 floats of four bytes each: 4 + 13 * 4 = 56.
    ASSERT_EQ(bytes.size(), 56u);
    float salary, taverns;
    // Skips the year and four floats, 4 + 4 * 4 = 20, to reach the fifth.
    std::memcpy(&salary, bytes.data() + 20, 4);
    // The last of the 13 floats: 4 + 12 * 4 = 52.
    std::memcpy(&taverns, bytes.data() + 52, 4);
    EXPECT_EQ(salary, 2.0f);
    EXPECT_EQ(taverns, 3.0f);
}

// The record grew over time, so the reader picks its field count from the archive's version.
// Fields that an older file lacks must keep whatever the record held before the read.
TEST(EconomyMoneyRecord, OlderFilesLeaveTheFieldsTheyLackUntouched)
{
    struct gate {
        int32_t version;
        int fieldsInFile;
    };
    // Versions come in neighbouring pairs around each step: 349 reads 9 fields and 350 reads 11,
    // 419 still reads 11 and 420 reads 12, 449 reads 12 and 450 reads 13. A limit that is off by
    // one fails on one side.
    const std::vector<gate> gates = {{349, 9},  {350, 11}, {419, 11},         {420, 12},
                                     {449, 12}, {450, 13}, {SAVE_VERSION, 13}};
    for (const gate& g : gates) {
        SCOPED_TRACE(testing::Message() << "version " << g.version);
        const std::string path = processTempFile("vadrel_economy_stats", "read.bin");
        writeFileBytes(path, recordBytes(g.fieldsInFile));
        moneyStats s = sentinelRecord();
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        // The test file holds only the money record, so the version is set by hand, and before the
        // read because the field count depends on it.
        in.m_iVersion = g.version;
        readMoneyStats(s, in);
        // Together with a read that does not throw, this shows that exactly the bytes of that
        // version were consumed. One field too few would shift everything that follows in a real
        // save.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(s.m_iYear, 7);
        for (int i = 0; i < moneyStats::FIELDS; ++i)
            EXPECT_EQ(s.m_aflAmounts[i], i < g.fieldsInFile ? static_cast<float>(i + 1) : -1.0f) << "field " << i;
    }
}

TEST(EconomyMoneyRecord, ShortRecordThrowsAndKeepsTheOldValues)
{
    const std::string path = processTempFile("vadrel_economy_stats", "short.bin");
    const std::vector<char> full = recordBytes(moneyStats::FIELDS);
    // Cuts the last float in half, leaving 54 of 56 bytes. The year and twelve amounts are still
    // complete in the file, yet none of them may reach the record, so the read must finish before
    // anything is stored.
    writeFileBytes(path, std::vector<char>(full.begin(), full.end() - 2));
    moneyStats s = sentinelRecord();
    archive in(wstr(path.c_str()), FILE_READ_LOOSE);
    EXPECT_THROW(readMoneyStats(s, in), int);
    EXPECT_EQ(s.m_iYear, -9);
    for (float amount : s.m_aflAmounts) EXPECT_EQ(amount, -1.0f);
}

// One bad amount must not spoil later sums, so NaN and infinity are both replaced by zero while
// the read itself succeeds.
TEST(EconomyMoneyRecord, NonFiniteAmountsReadAsZero)
{
    std::vector<char> bytes = recordBytes(moneyStats::FIELDS);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<char> nanBytes = le32(&nan), infBytes = le32(&inf);
    std::copy(nanBytes.begin(), nanBytes.end(), bytes.begin() + 4);  // total income
    std::copy(infBytes.begin(), infBytes.end(), bytes.begin() + 20); // salary
    const std::string path = processTempFile("vadrel_economy_stats", "nonfinite.bin");
    writeFileBytes(path, bytes);
    moneyStats s = sentinelRecord();
    archive in(wstr(path.c_str()), FILE_READ_LOOSE);
    readMoneyStats(s, in);
    EXPECT_EQ(s.income(), 0.0f);
    EXPECT_EQ(s[F::SALARY], 0.0f);
    // The second field was left as written, 1 + 1 = 2, so the replacement affects only the bad
    // amounts and not their neighbours.
    EXPECT_EQ(s.expenses(), 2.0f);
}

} // namespace

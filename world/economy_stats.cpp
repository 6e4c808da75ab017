/*
 * Keeps the yearly books: a signed payment changes the treasury and the current money record
 * together, and amounts of goods go into pairs of lists, this year's and last year's. rollOverYear
 * moves the current figures to last year, starts new ones and then tells entities and buildings.
 * The money record is saved as a bare run of values, so writer and reader must agree on the field
 * order.
 */
#include "world/economy_stats.h"

#include <cmath>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "world/world_state.h"

namespace {

// The record field a kind fills on its own side, or -1 for MONEY_OTHER and
// unknown kinds.
int incomeField(int kind)
{
    switch (kind) {
    case MONEY_HOUSING_RENT: return moneyStats::HOUSING_RENT;
    case MONEY_EXPORT: return moneyStats::EXPORT;
    case MONEY_LOCAL_SALES: return moneyStats::LOCAL_SALES;
    case MONEY_LAND_TAX: return moneyStats::LAND_TAX;
    case MONEY_WEALTH_TAX: return moneyStats::WEALTH_TAX;
    case MONEY_TAVERNS_TAX: return moneyStats::TAVERNS_TAX;
    default: return -1;
    }
}

// The expense counterpart: an income kind gives -1 here, so moneyStats::add skips the per-kind
// field and books the payment in the totals alone.
int expenseField(int kind)
{
    switch (kind) {
    case MONEY_MESSENGERS: return moneyStats::MESSENGERS;
    case MONEY_SALARY: return moneyStats::SALARY;
    case MONEY_IMPORT: return moneyStats::IMPORT;
    case MONEY_FINANCIAL_HELP: return moneyStats::FINANCIAL_HELP;
    case MONEY_LOCAL_PURCHASES: return moneyStats::LOCAL_PURCHASES;
    default: return -1;
    }
}

// The first file version that holds each field of the record.
constexpr int32_t FIELD_VERSION[moneyStats::FIELDS] = {
    0,   0, 0, 0, 0, 0, 0, 0, 0, // totals and the older kinds
    350,                         // local purchases
    350,                         // land tax
    420,                         // wealth tax
    450,                         // taverns tax
};

} // namespace

void moneyStats::add(float amount, int kind)
{
    if (amount > 0.0f) {
        m_aflAmounts[INCOME] += amount;
        if (const int f = incomeField(kind); f >= 0) m_aflAmounts[f] += amount;
        return;
    }
    // The amount is zero or negative here, so subtracting it stores a positive figure: -50 of
    // MONEY_SALARY adds 50 to SALARY and to EXPENSES, while +50 of that kind would have raised
    // INCOME alone.
    if (const int f = expenseField(kind); f >= 0) m_aflAmounts[f] -= amount;
    m_aflAmounts[EXPENSES] -= amount;
}

void writeMoneyStats(const moneyStats& stats, archive& out)
{
    out.writeInt(static_cast<int32_t>(stats.m_iYear));
    for (float amount : stats.m_aflAmounts) out.writeInt(amount);
}

void readMoneyStats(moneyStats& stats, archive& in)
{
    // Read into a copy so that a record cut short leaves the world's as it was.
    moneyStats read = stats;
    int32_t year = 0;
    in.readInt(year);
    read.m_iYear = year;
    for (int i = 0; i < moneyStats::FIELDS; ++i) {
        // A skipped field takes nothing from the stream: a version 400 record holds 11 amounts,
        // and WEALTH_TAX and TAVERNS_TAX keep the values they had.
        if (in.m_iVersion < FIELD_VERSION[i]) continue;
        float amount = 0.0f;
        in.readInt(amount);
        if (!std::isfinite(amount)) {
            logLine("WARNING: money statistics of year %d hold a non-finite amount; counted as 0", year);
            amount = 0.0f;
        }
        read.m_aflAmounts[i] = amount;
    }
    stats = read;
}

void rollYearStats(chunk_array<resourceStat>& thisYear, chunk_array<resourceStat>& lastYear)
{
    // Last year is filled from this year's list, so that list may be cleared only afterwards. It
    // then restarts with the types just kept: amounts 5 and 0 leave one record in each list, and
    // the second type drops out of both.
    lastYear.clear();
    for (const resourceStat& stat : thisYear)
        if (stat.m_flAmount != 0.0f) lastYear.push(stat);
    thisYear.clear();
    for (const resourceStat& stat : lastYear) thisYear.push(resourceStat{0.0f, stat.m_eType, 0.0f, 0.0f});
}

void worldState::addMoneyFlow(const float& amount, const int& kind)
{
    m_flTreasury += amount;
    m_moneyThisYear.add(amount, kind);
}

void worldState::addResourceSpent(const int& type, const float& amount)
{
    ent::addToYearStats(m_aSpentStats[0], m_aSpentStats[1], static_cast<ent::resource::type>(type), amount, 0.0f);
}

void worldState::addResourceSold(const ent::resource::type& type, float amount, float money)
{
    ent::addToYearStats(m_aSoldStats[0], m_aSoldStats[1], type, amount, money);
}

void worldState::addResourceProduced(const ent::resource::type& type, float amount)
{
    ent::addToYearStats(m_aProducedStats[0], m_aProducedStats[1], type, amount, 0.0f);
}

void worldState::addResourceExported(const ent::resource::type& type, float amount)
{
    ent::addToYearStats(m_aExportedStats[0], m_aExportedStats[1], type, amount, 0.0f);
}

void worldState::addResourceImported(const ent::resource::type& type, float amount)
{
    ent::addToYearStats(m_aImportedStats[0], m_aImportedStats[1], type, amount, 0.0f);
}

void worldState::rollOverYear()
{
    // The copy must come before the reset, or the closed year's figures are lost. The fresh record
    // has year 0 until it is set.
    m_moneyLastYear = m_moneyThisYear;
    m_moneyThisYear = moneyStats{};
    m_moneyThisYear.m_iYear = getYear();
    for (chunk_array<resourceStat>* pair :
         {m_aSoldStats, m_aProducedStats, m_aExportedStats, m_aImportedStats, m_aSpentStats, m_aProductionStats})
        rollYearStats(pair[0], pair[1]);
    for (ent::base* e : m_aEnts) e->onNewYear();
    for (ent::base* e : m_aBuildings)
        if (auto* b = ent::asBuilding(e)) b->rollProductionStats();
}

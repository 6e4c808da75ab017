#pragma once
// The counts the population popup and the control panel show, taken afresh
// from the world's lists at every draw: one pass over the entities, no
// statistics kept between frames.

#include "buildings/resource_stat.h"
#include "core/chunk_array.h"

namespace ent {
class base;
class family;
} // namespace ent

// The residents of at least 18 years, by sex.
struct adultCount {
    int m_iAdults = 0;
    int m_iMen = 0;
    int m_iWomen = 0;
};
adultCount countAdults(const chunk_array<ent::base*>& ents);

// Everything the population page shows.
struct townCensus {
    static constexpr int AGES = 200;
    // Residents by whole years; older and negative ages land in the last and
    // first counters.
    int m_aiAges[AGES] = {};
    int m_iOldest = 0;
    int m_iCounted = 0;
    adultCount m_adults;
    int m_iMenEmployed = 0;
    int m_iWomenEmployed = 0;
    // From the buildings' own lists, not from the citizens.
    int m_iWorking = 0;
    int m_iLaborers = 0;
    int m_iVacancies = 0;

    int m_iCarts = 0;
    int m_iWagons = 0;
    int m_iPloughs = 0;
    int m_iTradeWagons = 0;
    int m_iFishingBoats = 0;
    int m_iTradeBoats = 0;
    int m_iHorses = 0;
    int m_iOxen = 0;
    int m_iBulls = 0;
    int m_iCows = 0;
    int m_iChicks = 0;
    int m_iPigs = 0;
    int m_iBoars = 0;
    int m_iSheep = 0;
    int m_iRams = 0;

    // The age chart's columns: at least 100, more when someone is older.
    int columns() const { return m_iOldest > 100 ? m_iOldest : 100; }
    int tallestColumn() const;
};
townCensus takeCensus(const chunk_array<ent::base*>& ents);

// floor((1 - employed / people) x 100), 0 when there is less than one person;
// negative when more posts are filled than there are people.
int unemploymentPercent(float employed, float people);

// Families by money: below 5 (negative and unreadable money included), 5-20,
// 20-40, 40-100 and 100 or more.
struct wealthClasses {
    static constexpr int CLASSES = 5;
    int m_aiCount[CLASSES] = {};
    int m_iFamilies = 0;
};
wealthClasses classifyWealth(const chunk_array<ent::family*>& families);
const char* wealthClassLabel(int wealthClass);

// The amount of the first record of the type in a yearly list, 0 without one.
float statAmount(const chunk_array<resourceStat>& list, int type);

// Rows of one column of the economy popup over a screen of this height: the
// rows below the popup's heading, at least one.
int economyRowsPerColumn(float screenHeight, float popupTop, float uiScale);

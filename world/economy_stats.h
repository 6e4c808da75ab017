#pragma once

#include <cstdint>

#include "buildings/resource_stat.h"
#include "core/chunk_array.h"

class archive;

// The kinds of money flow; the sign of an amount tells income from expense.
enum moneyKind : int32_t {
    MONEY_OTHER = 0,
    MONEY_MESSENGERS = 1,
    MONEY_SALARY = 2,
    MONEY_HOUSING_RENT = 3,
    MONEY_IMPORT = 4,
    MONEY_EXPORT = 5,
    MONEY_LOCAL_SALES = 6,
    MONEY_FINANCIAL_HELP = 7,
    MONEY_LOCAL_PURCHASES = 8,
    MONEY_LAND_TAX = 9,
    MONEY_WEALTH_TAX = 10,
    MONEY_TAVERNS_TAX = 11,
};

// The money flows of one year. The amounts are kept in the order a saved
// game stores them: total income, total expenses (as a positive number),
// then one field per kind. Expense fields hold positive numbers too.
struct moneyStats {
    static constexpr int FIELDS = 13;
    enum field : int {
        INCOME = 0,
        EXPENSES,
        MESSENGERS,
        FINANCIAL_HELP,
        SALARY,
        HOUSING_RENT,
        IMPORT,
        EXPORT,
        LOCAL_SALES,
        LOCAL_PURCHASES,
        LAND_TAX,
        WEALTH_TAX,
        TAVERNS_TAX,
    };

    int m_iYear = 0;
    float m_aflAmounts[FIELDS] = {};

    float income() const { return m_aflAmounts[INCOME]; }
    float expenses() const { return m_aflAmounts[EXPENSES]; }
    float balance() const { return income() - expenses(); }
    float operator[](field f) const { return m_aflAmounts[f]; }

    // Adds one payment: income kinds count only positive amounts, expense
    // kinds only amounts at or below zero; a kind on the wrong side (or
    // MONEY_OTHER) reaches the totals only.
    void add(float amount, int kind);

    void reset()
    {
        for (float& amount : m_aflAmounts) amount = 0.0f;
    }
};

// The record's save form: every field is written; fields the file's version
// does not hold yet are left as they are. A record cut short throws as every
// stream transfer does; a non-finite amount read becomes 0 with a warning.
void writeMoneyStats(const moneyStats& stats, archive& out);
void readMoneyStats(moneyStats& stats, archive& in);

// Rolls one pair of yearly resource lists into a new year: last year keeps
// the records that saw any amount, this year restarts them at zero.
void rollYearStats(chunk_array<resourceStat>& thisYear, chunk_array<resourceStat>& lastYear);

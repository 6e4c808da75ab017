#pragma once

#include <cstdint>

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

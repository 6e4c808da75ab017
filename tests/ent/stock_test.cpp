/*
 * Checks the rules for lists of resource records by running an operation on a small list and
 * comparing the result with an expected one. Both lists go through the same text form, so type,
 * flags, order and amount in thousandths must agree. A table covers adding, taking, reserving,
 * cancelling and clearing; the tests after it cover the exact amount that ties a reservation to
 * its take, the sums and filters, and joining two lists. Tests share no state, as each builds its
 * own lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ent/stock.h"

using ent::resource;
namespace stock = ent::stock;

namespace {

constexpr resource::type WOOD = resource::WOOD;
constexpr resource::type CLAY = resource::CLAY;

resource freeRec(resource::type t, float a) { return resource{t, a, false, false}; }
resource reservedRec(resource::type t, float a) { return resource{t, a, true, false}; }
resource incomingRec(resource::type t, float a) { return resource{t, a, false, true}; }

// Pushes the records straight in, in the given order. Going through stock::add would merge free
// records of one type and consume announced ones, and the tests need such lists as a starting
// point.
stock::list make(std::initializer_list<resource> records)
{
    stock::list list;
    for (const resource& r : records) list.push(r);
    return list;
}

std::string describe(const stock::list& list)
{
    std::string s;
    for (const resource& r : list) {
        // Writes amounts as whole thousandths. Adding 0.5 before the cast rounds to the nearest,
        // so 69.99999 and 70 both read 70000, while 50.02 reads 50020 and stays distinct from 50.
        s += std::to_string(r.m_eType) + (r.m_bReserved ? "R" : "") + (r.m_bIncoming ? "I" : "") + ":" +
             std::to_string(static_cast<int>(r.m_flAmount * 1000.0f + 0.5f)) + " ";
    }
    return s;
}

// One rule: act runs on a list made of before, and the outcome must equal after, record for record
// and in the same order. The name is printed when the row fails.
struct stockCase {
    const char* name;
    std::vector<resource> before;
    std::function<void(stock::list&)> act;
    std::vector<resource> after;
};

} // namespace

TEST(Stock, RulesTable)
{
    // The amounts are chosen to sit around a limit. A difference of 0.005 counts as a match and
    // 0.02 does not; a reservation of 0.005 counts as spent. Taking 40 from records of 10 and 100
    // uses up the first and 30 of the second, leaving 70. Reserving 30 from the same two takes 10
    // and 20, leaving 80 free.
    const std::vector<stockCase> cases = {
        {"delivery consumes its announced record",
         {incomingRec(WOOD, 50)},
         [](stock::list& l) { stock::add(l, WOOD, 50); },
         {freeRec(WOOD, 50)}},
        {"delivery within tolerance still consumes it",
         {incomingRec(WOOD, 50.005f)},
         [](stock::list& l) { stock::add(l, WOOD, 50); },
         {freeRec(WOOD, 50)}},
        {"delivery out of tolerance leaves the announcement",
         {incomingRec(WOOD, 50.02f)},
         [](stock::list& l) { stock::add(l, WOOD, 50); },
         {incomingRec(WOOD, 50.02f), freeRec(WOOD, 50)}},
        {"delivery merges into the first free record",
         {freeRec(CLAY, 5), freeRec(WOOD, 10), freeRec(WOOD, 3)},
         [](stock::list& l) { stock::add(l, WOOD, 5); },
         {freeRec(CLAY, 5), freeRec(WOOD, 15), freeRec(WOOD, 3)}},
        {"exact-match take removes only the reservation",
         {freeRec(WOOD, 100), reservedRec(WOOD, 30)},
         [](stock::list& l) { stock::add(l, WOOD, -30); },
         {freeRec(WOOD, 100)}},
        {"take walks the free records in order",
         {freeRec(WOOD, 10), freeRec(WOOD, 100)},
         [](stock::list& l) { stock::add(l, WOOD, -40); },
         {freeRec(WOOD, 70)}},
        {"take of more than there is empties the free stock",
         {freeRec(WOOD, 10), reservedRec(WOOD, 5)},
         [](stock::list& l) { stock::add(l, WOOD, -40); },
         {reservedRec(WOOD, 5)}},
        {"take from nothing changes nothing",
         {incomingRec(WOOD, 10)},
         [](stock::list& l) { stock::add(l, WOOD, -5); },
         {incomingRec(WOOD, 10)}},
        {"spent reservations are purged by the next change",
         {reservedRec(WOOD, 0.005f), freeRec(CLAY, 1)},
         [](stock::list& l) { stock::add(l, CLAY, 1); },
         {freeRec(CLAY, 2)}},
        {"reserve part of one record",
         {freeRec(WOOD, 100)},
         [](stock::list& l) { stock::reserve(l, WOOD, 30); },
         {freeRec(WOOD, 70), reservedRec(WOOD, 30)}},
        {"reserve a whole record marks it",
         {freeRec(WOOD, 100)},
         [](stock::list& l) { stock::reserve(l, WOOD, 100); },
         {reservedRec(WOOD, 100)}},
        {"reserve over several records makes one record of the request",
         {freeRec(WOOD, 10), freeRec(WOOD, 100)},
         [](stock::list& l) { stock::reserve(l, WOOD, 30); },
         {reservedRec(WOOD, 30), freeRec(WOOD, 80)}},
        {"reserve more than there is reserves all of it in one record",
         {freeRec(WOOD, 10), freeRec(CLAY, 4), freeRec(WOOD, 5)},
         [](stock::list& l) { stock::reserve(l, WOOD, 30); },
         {reservedRec(WOOD, 15), freeRec(CLAY, 4)}},
        {"unlimited source ignores takes and reservations",
         {freeRec(WOOD, resource::UNLIMITED)},
         [](stock::list& l) {
             // The three calls run one after another on the same list, so the single record left
             // shows that none of them added a reservation, a second free record or a changed
             // amount.
             stock::add(l, WOOD, -50);
             stock::reserve(l, WOOD, 20);
             stock::add(l, WOOD, 20);
         },
         {freeRec(WOOD, resource::UNLIMITED)}},
        {"cancel an announced delivery",
         {incomingRec(WOOD, 20), incomingRec(WOOD, 10)},
         [](stock::list& l) { stock::cancelIncoming(l, WOOD, 10); },
         {incomingRec(WOOD, 20)}},
        {"clear free stock keeps reservations",
         {freeRec(WOOD, 5), reservedRec(WOOD, 3), incomingRec(CLAY, 2)},
         [](stock::list& l) { stock::clear(l, true); },
         {reservedRec(WOOD, 3), incomingRec(CLAY, 2)}},
        {"clear everything",
         {freeRec(WOOD, 5), reservedRec(WOOD, 3)},
         [](stock::list& l) { stock::clear(l, false); },
         {}},
    };
    for (const stockCase& c : cases) {
        stock::list list;
        for (const resource& r : c.before) list.push(r);
        c.act(list);
        stock::list expected;
        for (const resource& r : c.after) expected.push(r);
        // Not fatal, so one failing row does not hide the rows after it.
        EXPECT_EQ(describe(list), describe(expected)) << c.name;
    }
}

// A reservation made over several records must be found again by the take
// (or the cancel) of exactly the requested amount.
TEST(Stock, SplitReservationIsCollectedByItsExactTake)
{
    stock::list list = make({freeRec(WOOD, 10), freeRec(WOOD, 100)});
    // Takes 10 from the first record and 20 from the second but must store one reservation of 30;
    // two of 10 and 20 would not match a later take of 30.
    stock::reserve(list, WOOD, 30);
    // Reserving moves stock and does not remove it: 80 free and 30 reserved still make 110.
    EXPECT_FLOAT_EQ(stock::amountOf(list, WOOD, true, false), 110.0f);
    stock::add(list, WOOD, -30);
    EXPECT_EQ(describe(list), describe(make({freeRec(WOOD, 80)})));

    stock::list cancelled = make({freeRec(WOOD, 10), freeRec(WOOD, 100)});
    stock::reserve(cancelled, WOOD, 30);
    ASSERT_TRUE(stock::removeReservation(cancelled, WOOD, 30));
    // Cancelling only drops the reservation, which leaves 80. The caller has to add the 30 back
    // itself to reach 110.
    stock::add(cancelled, WOOD, 30);
    EXPECT_FLOAT_EQ(stock::amountOf(cancelled, WOOD, true, true), 110.0f);
    EXPECT_FALSE(stock::removeReservation(cancelled, WOOD, 30));
}

TEST(Stock, SummariesAndMeasures)
{
    const stock::list list = make({reservedRec(WOOD, 4), freeRec(resource::CHICKEN_EGG, 200), freeRec(WOOD, 6),
                                   incomingRec(WOOD, 9), freeRec(resource::LOGS, 50), freeRec(resource::FLOUR, 3)});

    // The two flags widen the sum step by step: 6 free, 10 with the 4 reserved, 19 with the 9
    // announced.
    EXPECT_FLOAT_EQ(stock::amountOf(list, WOOD, false, false), 6.0f);
    EXPECT_FLOAT_EQ(stock::amountOf(list, WOOD, true, false), 10.0f);
    EXPECT_FLOAT_EQ(stock::amountOf(list, WOOD, true, true), 19.0f);
    // 4 + 200 + 6 + 50 + 3, without the 9 still on the way.
    EXPECT_FLOAT_EQ(stock::total(list, true, false, false), 263.0f);
    // Logs do not fill a storage; eggs fill it by the hundred.
    EXPECT_NEAR(stock::total(list, true, false, true), 4 + 2 + 6 + 3, 1e-4);
    // Eggs and flour count as food: 200 + 3 as plain amounts, and 200 / 100 + 3 = 5 when measured
    // as storage space.
    EXPECT_NEAR(stock::food(list, false), 203.0f, 1e-4);
    EXPECT_NEAR(stock::food(list, true), 5.0f, 1e-4);

    // The first record names the type even when it is a reservation; the
    // amount is everything present.
    const resource first = stock::first(list);
    EXPECT_EQ(first.m_eType, WOOD);
    EXPECT_FLOAT_EQ(first.m_flAmount, 263.0f);
    EXPECT_EQ(stock::first(stock::list()).m_eType, resource::NONE);

    chunk_array<float> reserved, incoming;
    // One row for each type, in order of first appearance. The two arrays run parallel to the rows
    // by index, and the 9 announced wood is reported there without entering the row's 10.
    const stock::list summary = stock::summary(list, reserved, incoming);
    ASSERT_EQ(summary.size(), 4);
    EXPECT_EQ(summary[0].m_eType, WOOD);
    EXPECT_FLOAT_EQ(summary[0].m_flAmount, 10.0f);
    EXPECT_FLOAT_EQ(reserved[0], 4.0f);
    EXPECT_FLOAT_EQ(incoming[0], 9.0f);
    EXPECT_EQ(summary[1].m_eType, resource::CHICKEN_EGG);
    EXPECT_FLOAT_EQ(reserved[1], 0.0f);

    EXPECT_TRUE(stock::hasIncoming(list));
    // The unlimited amount wins over the sum; the extra 5 must not be added to it.
    EXPECT_FLOAT_EQ(stock::amountOf(make({freeRec(WOOD, resource::UNLIMITED), freeRec(WOOD, 5)}), WOOD, false, false),
                    resource::UNLIMITED);
}

TEST(Stock, AppendingAnInventoryKeepsRecordsUnmerged)
{
    stock::list home = make({freeRec(WOOD, 5)});
    stock::list old = make({freeRec(WOOD, 3), reservedRec(CLAY, 1)});
    // The source comes first and the destination second. The source keeps its two records, so this
    // copies and does not move.
    stock::appendTo(old, home);
    EXPECT_EQ(describe(home), describe(make({freeRec(WOOD, 5), freeRec(WOOD, 3), reservedRec(CLAY, 1)})));
    EXPECT_EQ(old.size(), 2);
}

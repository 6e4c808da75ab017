/*
 * Tests the town's money: rent, taxes and wages paid for elapsed time, and the yearly books that
 * record them. The fixture puts up a building with a fresh family, sets the time of the last
 * payment and the clock, and runs one payment. The outcome is then read from the year's
 * statistics, the treasury and the family's purse. Rates and books belong to the world and last
 * from case to case, so the loops set again those they check. The last test goes through the whole
 * tick instead of calling the payment itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/economy_stats.h"
#include "world/town_rules.h"

namespace {

using F = moneyStats::field;

// Plot and fence are plain fields, so a case can change what the land tax sees without laying out
// any ground.
struct hata : ent::building {
    float plot = 400.0f;
    bool fenceless = false;
    bool isHata() const override { return true; }
    bool isBaseLiving() const override { return true; }
    float getPlotArea() override { return plot; }
    bool isFenceless() const override { return fenceless; }
};

struct tavern : ent::building {
    bool isTavern() const override { return true; }
};

// A town of one dwelling or tavern with its family, paid up to the start.
class TownCharges : public ::testing::Test {
protected:
    static constexpr double START = 1000.0;

    // The fixture holds one family at a time, and placing another building frees the one before. A
    // loop must therefore detach the old building's family before the next case.
    template <class Kind>
    Kind* place(float money)
    {
        auto* b = hw.spawn(new Kind());
        b->m_eState = ent::building::ACTIVE;
        fam = std::make_unique<ent::family>();
        fam->m_flMoney = money;
        b->m_pFamily = fam.get();
        return b;
    }
    // Runs the payment as if `elapsed` had passed since the last one.
    void payAfter(double elapsed)
    {
        // The last payment is put back to the start on each call, so calls do not build on each
        // other and the elapsed time is exactly the one given.
        w().m_dLastWageTime = START;
        hw.setGameTime(START + elapsed);
        w().payWagesAndTaxes();
    }
    uiMapView& w() { return hw.world(); }
    const moneyStats& year() { return w().m_moneyThisYear; }

    headlessMapView hw;
    std::unique_ptr<ent::family> fam;
};

TEST_F(TownCharges, FirstPaymentOnlyStartsTheClockThenWholeElapsedDaysArePaid)
{
    auto* home = place<hata>(50.0f);
    w().m_flHouseRent = 1.0f;
    w().m_flLandTax = 0.0f;
    hw.setGameTime(START);
    w().payWagesAndTaxes();
    EXPECT_EQ(w().m_dLastWageTime, START) << "a new level starts the wage clock";
    EXPECT_EQ(year().income(), 0.0f);

    struct interval {
        double elapsed;
        bool paid;
    };
    // At 0.0006 a unit a month lasts about 1666.7 units, and a thirtieth of that is about 55.56.
    // The two middle cases lie on either side of this day.
    for (const interval& c : std::vector<interval>{{10.0, false}, {55.5, false}, {55.6, true}, {300.0, true}}) {
        SCOPED_TRACE(testing::Message() << "elapsed " << c.elapsed);
        w().m_moneyThisYear = moneyStats{};
        payAfter(c.elapsed);
        // Once a day has passed, all the elapsed time is charged, without rounding down to whole
        // days: 300 units at 0.0006 and a rent of 1 come to 0.18.
        const float rent = static_cast<float>(PER_MONTH * c.elapsed);
        EXPECT_FLOAT_EQ(year()[F::HOUSING_RENT], c.paid ? rent : 0.0f);
        // A call that comes too early leaves the clock where it was, so the waiting time keeps
        // adding up until it is long enough to pay.
        EXPECT_EQ(w().m_dLastWageTime, c.paid ? START + c.elapsed : START);
    }
    EXPECT_TRUE(home->isHata());
}

TEST_F(TownCharges, HouseholdsPayOnlyWhatTheirMoneyCovers)
{
    // Over 100 units of time at 0.0006 a unit: each rate of 1 charges 0.06.
    constexpr double D = 100.0;
    const float unit = static_cast<float>(PER_MONTH * D);
    struct charge {
        const char* name;
        float money;
        float rent, landTax, wealthTax;
        float plot;
        bool fenceless;
        float wantRent, wantLand, wantWealth;
    };
    // Land tax takes a hundredth of its rate for each unit of plot: a rate of 2 on a plot of 400
    // gives 2 * 0.01 * 400 * 0.06 = 0.48. Both limits are strict: rent is skipped when it equals
    // the money, and wealth tax when the money is exactly 100.
    const std::vector<charge> cases = {
        {"all three", 500.0f, 1.0f, 2.0f, 3.0f, 400.0f, false, unit, 2.0f * 0.01f * 400.0f * unit, 3.0f * unit},
        {"rent equal to the money", unit, 1.0f, 0.0f, 0.0f, 400.0f, false, 0.0f, 0.0f, 0.0f},
        {"rent just below the money", unit * 1.01f, 1.0f, 0.0f, 0.0f, 400.0f, false, unit, 0.0f, 0.0f},
        {"fenceless pays no land tax", 500.0f, 0.0f, 2.0f, 0.0f, 400.0f, true, 0.0f, 0.0f, 0.0f},
        {"land tax follows the plot", 500.0f, 0.0f, 1.0f, 0.0f, 50.0f, false, 0.0f, 0.5f * unit, 0.0f},
        {"no wealth tax at 100", 100.0f, 0.0f, 0.0f, 5.0f, 400.0f, false, 0.0f, 0.0f, 0.0f},
        {"wealth tax just above 100", 100.5f, 0.0f, 0.0f, 5.0f, 400.0f, false, 0.0f, 0.0f, 5.0f * unit},
        // Money is read again before each charge: rent takes it down to 100.
        {"rent first, then wealth", 100.0f + unit, 1.0f, 0.0f, 5.0f, 400.0f, false, unit, 0.0f, 0.0f},
    };
    for (const charge& c : cases) {
        SCOPED_TRACE(c.name);
        auto* home = place<hata>(c.money);
        home->plot = c.plot;
        home->fenceless = c.fenceless;
        w().m_flHouseRent = c.rent;
        w().m_flLandTax = c.landTax;
        w().m_flWealthTax = c.wealthTax;
        w().m_moneyThisYear = moneyStats{};
        w().m_flTreasury = 0.0f;
        payAfter(D);
        EXPECT_FLOAT_EQ(year()[F::HOUSING_RENT], c.wantRent);
        EXPECT_FLOAT_EQ(year()[F::LAND_TAX], c.wantLand);
        EXPECT_FLOAT_EQ(year()[F::WEALTH_TAX], c.wantWealth);
        const float paid = c.wantRent + c.wantLand + c.wantWealth;
        // What the household loses must reach the treasury in full. In the first case that is 0.06
        // + 0.48 + 0.18 = 0.72, which leaves the family 499.28.
        EXPECT_FLOAT_EQ(w().m_flTreasury, paid);
        EXPECT_FLOAT_EQ(fam->m_flMoney, c.money - paid);
        EXPECT_FLOAT_EQ(fam->m_flSpentThisMonth, paid);
        // The building stays in the world, while its family is freed by the next placing.
        home->m_pFamily = nullptr;
        home->m_eState = ent::building::PLACING; // out of the next case
    }
}

TEST_F(TownCharges, TavernKeepersPayTheTavernTaxWhileTheyHaveMoney)
{
    constexpr double D = 100.0;
    const float unit = static_cast<float>(PER_MONTH * D);
    struct charge {
        float money, rate, want;
    };
    // Unlike rent, this tax only asks that there is some money, not that it is enough. A keeper
    // with 0.01 at a rate of 50 pays 3.0 and ends at -2.99, while one with nothing pays nothing.
    for (const charge& c : std::vector<charge>{
             {50.0f, 2.0f, 2.0f * unit}, {0.01f, 50.0f, 50.0f * unit}, {0.0f, 2.0f, 0.0f}, {50.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "money " << c.money << " rate " << c.rate);
        auto* inn = place<tavern>(c.money);
        w().m_flTavernTax = c.rate;
        w().m_flHouseRent = 1.0f; // a tavern is no dwelling: no rent
        w().m_moneyThisYear = moneyStats{};
        payAfter(D);
        EXPECT_FLOAT_EQ(year()[F::TAVERNS_TAX], c.want);
        EXPECT_EQ(year()[F::HOUSING_RENT], 0.0f);
        EXPECT_FLOAT_EQ(fam->m_flMoney, c.money - c.want) << "the tax may take a keeper below zero";
        // The old tavern stays active, but without a family there is nobody to charge, so the next
        // case counts its own keeper alone.
        inn->m_pFamily = nullptr;
    }
}

TEST_F(TownCharges, OperationalBuildingsPayWagesForTheElapsedTime)
{
    auto manager = std::make_unique<ent::citizen>();
    auto* working = place<tavern>(0.0f);
    auto* site = hw.spawn(new ent::building());
    site->m_eState = ent::building::CONSTRUCTION;
    working->m_pManager = manager.get();
    // One manager serves both buildings. If the unfinished one paid too, the salary would come out
    // doubled.
    site->m_pManager = manager.get();
    w().m_flBasicWage = 2.0f;
    payAfter(100.0);
    // A manager earns one and a half times the basic wage: 2.0 * 1.5 * 0.0006 * 100 = 0.18.
    EXPECT_FLOAT_EQ(year()[F::SALARY], static_cast<float>(2.0 * 1.5 * PER_MONTH * 100.0))
        << "only the operational building pays its manager";
    // The manager is freed at the end of this test, before the fixture's world, so both buildings
    // must drop him.
    working->m_pManager = site->m_pManager = nullptr;
}

TEST_F(TownCharges, TheWorldMapsTownsReplenishForTheTimePaidFor)
{
    recordingFrontEnd frontEnd;
    // The world's front end calls go to the recorder until this object leaves scope. The recorder
    // is declared first and so outlives it.
    scopedSeam<frontEndSeam> useFrontEnd(w().m_seams, frontEnd);
    const std::vector<double>& replenished = frontEnd.m_aReplenished;
    payAfter(50.0);
    EXPECT_TRUE(replenished.empty()) << "not before a day has passed";
    // The last payment is put back to the start again, so the towns are given 120 and not the 70
    // since the earlier call.
    payAfter(120.0);
    ASSERT_EQ(replenished.size(), 1u);
    EXPECT_DOUBLE_EQ(replenished[0], 120.0);
}

TEST(TownRulesTick, TheTickPaysAndRollsTheYear)
{
    headlessMapView hw;
    uiMapView& w = hw.world();
    w.m_bLevelStarted = true;
    hw.setGameTime(3 * uiMapView::YEAR_LENGTH + 1000.0);
    // The books are set to the clock's own year, so the first tick has no year to roll and the
    // export stays in this year.
    w.m_moneyThisYear.m_iYear = 3;
    w.addMoneyFlow(5.0f, MONEY_EXPORT);
    hw.tick();
    EXPECT_NE(w.m_dLastWageTime, -1.0) << "the first tick starts the wage clock";
    EXPECT_EQ(w.m_moneyThisYear.m_iYear, 3);

    // One unit into the next year is enough: the tick moves the finished year's books to last year
    // and opens empty ones.
    hw.setGameTime(4 * uiMapView::YEAR_LENGTH + 1.0);
    hw.tick();
    EXPECT_EQ(w.m_moneyThisYear.m_iYear, 4);
    EXPECT_FLOAT_EQ(w.m_moneyLastYear[F::EXPORT], 5.0f);
    EXPECT_EQ(w.m_moneyThisYear.income(), 0.0f);
}

} // namespace

/*
 * Checks how updateTownConditions turns buildings, stocks, population and open posts into the
 * flags and states that decide on arrivals. The tests drive it with tables whose rows sit just on
 * either side of a limit. The call also returns a base waiting time and pushes back the two
 * arrival timers while a condition fails. Tests that keep one town across rows reset or undo each
 * row's changes, since the next call reads whatever is left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/world/town_life.h"

namespace {

using ent::resource;

class TownConditions : public ::testing::Test, public townLife {
protected:
    void clearTown()
    {
        // Buildings are not removed but put back to the placing state, in which they no longer
        // count for the town.
        for (ent::base* e : w().m_aBuildings) static_cast<ent::building*>(e)->m_eState = ent::building::PLACING;
        w().m_aResourceTotals.clear();
    }
};

TEST_F(TownConditions, MarketNeedsAShopAndThreeUnitsOfFoodOnOffer)
{
    struct offer {
        const char* name;
        bool shop;
        resource::type food;
        float onMarket, heldElsewhere;
        int state;
    };
    // State 0 means no shop, 1 a shop with less than three units of food, and 2 enough. Eggs count
    // a hundredth each, so 299 make 2.99 units and fall short, while 300 make exactly 3.
    const std::vector<offer> offers = {
        {"no shop", false, resource::FLOUR, 50.0f, 0.0f, 0},
        {"shop without food", true, resource::NONE, 0.0f, 0.0f, 1},
        {"2.9 flour", true, resource::FLOUR, 2.9f, 0.0f, 1},
        {"3 flour", true, resource::FLOUR, 3.0f, 0.0f, 2},
        {"town stock counts with the market", true, resource::FLOUR, 1.0f, 2.0f, 2},
        {"eggs by the hundred", true, resource::CHICKEN_EGG, 299.0f, 0.0f, 1},
        {"300 eggs", true, resource::CHICKEN_EGG, 300.0f, 0.0f, 2},
    };
    for (const offer& o : offers) {
        SCOPED_TRACE(o.name);
        clearTown();
        townHouse* shop = build(o.shop ? "building_shop" : "building_stall", 0);
        // The stall is marked as a shop too, so with 50 flour in it the first row fails only
        // through the kind of building.
        shop->m_bShop = true;
        if (o.food != resource::NONE) shop->stock(o.food, o.onMarket);
        // Stock held elsewhere in town is added to what the shop holds: 1 flour on the market and
        // 2 in the totals reach the limit of 3.
        w().m_aResourceTotals.push(resourceTotal{o.food, o.heldElsewhere});
        w().updateTownConditions();
        EXPECT_EQ(w().m_iMarketState, o.state);
    }
}

TEST_F(TownConditions, WaterHousingAndAlcohol)
{
    struct scene {
        const char* name;
        std::function<void(townLife&)> build;
        bool water, housing, alcohol;
    };
    // Water and alcohol both need more than their limit, not just the limit itself: 5.1 water is
    // enough and 5.0 is not, 81 drinks are enough and 80 are not.
    const std::vector<scene> scenes = {
        {"empty town", [](townLife&) {}, false, false, false},
        {"well with 5.1 water",
         [](townLife& t) { t.build("building_well", townHouse::WELL)->stock(resource::DRINKING_WATER, 5.1f); }, true,
         false, false},
        {"well with 5 water",
         [](townLife& t) { t.build("building_well", townHouse::WELL)->stock(resource::DRINKING_WATER, 5.0f); }, false,
         false, false},
        {"two wells together",
         [](townLife& t) {
             // Neither well passes alone, but 3 + 3 = 6 is above 5, so the wells must be summed.
             t.build("building_well", townHouse::WELL)->stock(resource::DRINKING_WATER, 3.0f);
             t.build("building_well", townHouse::WELL)->stock(resource::DRINKING_WATER, 3.0f);
         },
         true, false, false},
        {"well not for citizens",
         [](townLife& t) {
             townHouse* well = t.build("building_well", townHouse::WELL);
             well->stock(resource::DRINKING_WATER, 50.0f);
             // There is plenty of water here; what rules the well out is that citizens may not use
             // it.
             well->m_bForCitizens = false;
         },
         false, false, false},
        {"well being built",
         [](townLife& t) {
             t.build("building_well", townHouse::WELL, ent::building::CONSTRUCTION)
                 ->stock(resource::DRINKING_WATER, 50.0f);
         },
         false, false, false},
        {"free house", [](townLife& t) { t.hata(); }, false, true, false},
        {"free tent", [](townLife& t) { t.build("building_tent", townHouse::LIVING); }, false, false, false},
        {"house on hold", [](townLife& t) { t.hata()->m_bOnHold = true; }, false, false, false},
        {"house being built",
         [](townLife& t) { t.build("building_hata", townHouse::HATA, ent::building::CONSTRUCTION); }, false, false,
         false},
        {"81 drinks for sale",
         [](townLife& t) {
             townHouse* shop = t.build("building_shop", 0);
             shop->m_bShop = true;
             // Three kinds of drink add up to 30 + 30 + 21 = 81, so no single kind has to pass the
             // limit.
             shop->stock(resource::HORILKA, 30.0f);
             shop->stock(resource::MEAD, 30.0f);
             shop->stock(resource::BEER, 21.0f);
         },
         false, false, true},
        {"80 drinks for sale",
         [](townLife& t) {
             townHouse* shop = t.build("building_shop", 0);
             shop->m_bShop = true;
             shop->stock(resource::BEER, 80.0f);
         },
         false, false, false},
    };
    for (const scene& s : scenes) {
        SCOPED_TRACE(s.name);
        // A new town for every scene keeps one scene's buildings from supplying the next.
        townLife town;
        s.build(town);
        town.w().updateTownConditions();
        EXPECT_EQ(town.w().m_bWaterSufficient, s.water);
        EXPECT_EQ(town.w().m_bHousingAvailable, s.housing);
        EXPECT_EQ(town.w().m_bAlcoholAvailable, s.alcohol);
    }
}

TEST_F(TownConditions, ReligionAndTavernFollowThePopulation)
{
    struct step {
        int population;
        bool chapel, church, drinks;
        int religion, tavern;
    };
    // From 100 people the town needs a chapel (state 0) and from 300 a church (state 1); 2 means
    // nothing is needed yet and 3 that the need is met. A church also stands in for the chapel,
    // and at 400 with neither the chapel is asked for first. The tavern state is 1 below 400
    // people, then 0 without drinks and 2 with them.
    const std::vector<step> steps = {
        {99, false, false, false, 2, 1}, {100, false, false, false, 0, 1}, {100, true, false, false, 3, 1},
        {299, true, false, false, 3, 1}, {300, true, false, false, 1, 1},  {300, false, true, false, 3, 1},
        {399, false, true, false, 3, 1}, {400, false, true, false, 3, 0},  {400, false, true, true, 3, 2},
        {400, false, false, true, 0, 2},
    };
    townHouse* chapel = build("building_chapel", townHouse::CHAPEL);
    townHouse* church = build("building_church", townHouse::CHURCH);
    townHouse* inn = build("building_tavern", townHouse::TAVERN);
    for (const step& s : steps) {
        SCOPED_TRACE(testing::Message() << "population " << s.population << " chapel " << s.chapel << " church "
                                        << s.church << " drinks " << s.drinks);
        setPopulation(s.population);
        // The same three buildings serve all steps. A building under construction counts as
        // absent, so switching the state replaces building and removing.
        chapel->m_eState = s.chapel ? ent::building::ACTIVE : ent::building::CONSTRUCTION;
        church->m_eState = s.church ? ent::building::ACTIVE : ent::building::CONSTRUCTION;
        inn->m_bDrinks = s.drinks;
        w().updateTownConditions();
        EXPECT_EQ(w().m_iReligionState, s.religion);
        EXPECT_EQ(w().m_iTavernState, s.tavern);
    }
}

// The wait for newcomers starts over, five minutes and a little more, every
// tick in which one condition fails; so does the wait for tavern keepers.
TEST_F(TownConditions, EachFailingConditionPutsTheArrivalsOff)
{
    // High enough for tavern keepers, who need more than 200 people, and below the 300 at which
    // the chapel would no longer do.
    setPopulation(250);
    build("building_chapel", townHouse::CHAPEL);
    townHouse* well = build("building_well", townHouse::WELL);
    // The supplies sit clearly above their limits, 10 water against 5, 10 flour against 3 and 90
    // beer against 80, so that only the row's own change can make a condition fail.
    well->stock(resource::DRINKING_WATER, 10.0f);
    townHouse* shop = build("building_shop", 0);
    shop->m_bShop = true;
    shop->stock(resource::FLOUR, 10.0f);
    shop->stock(resource::BEER, 90.0f);
    townHouse* home = hata();
    townHouse* inn = build("building_tavern", townHouse::TAVERN);
    w().m_aEntStats.push(entStatRecord{});

    // All rows work on one town, so undo has to restore exactly what apply changed, or later rows
    // would see two failing conditions.
    struct cause {
        const char* name;
        std::function<void()> apply, undo;
        bool newcomersWait, keepersWait;
    };
    const std::vector<cause> causes = {
        {"all hold", [] {}, [] {}, false, false},
        {"migration forbidden", [&] { w().m_bMigrationAllowed = false; }, [&] { w().m_bMigrationAllowed = true; }, true,
         true},
        {"no open post", [&] { w().m_aEntStats.clear(); }, [&] { w().m_aEntStats.push(entStatRecord{}); }, true, false},
        {"no water", [&] { well->m_bForCitizens = false; }, [&] { well->m_bForCitizens = true; }, true, true},
        {"no free house", [&] { home->m_bOnHold = true; }, [&] { home->m_bOnHold = false; }, true, false},
        {"no food", [&] { shop->m_bShop = false; }, [&] { shop->m_bShop = true; }, true, true},
        {"tavern has a keeper", [&] { inn->m_bOnHold = true; }, [&] { inn->m_bOnHold = false; }, false, true},
        {"population of 200", [&] { setPopulation(200); }, [&] { setPopulation(250); }, false, true},
    };
    for (const cause& c : causes) {
        SCOPED_TRACE(c.name);
        c.apply();
        // The value -1 marks an untouched timer, so a row that expects no wait can be compared
        // with it exactly.
        w().m_flNextNewcomersTime = w().m_flNextTavernFamilyTime = -1.0f;
        const float base = w().updateTownConditions();
        EXPECT_GE(base, 295.0f);
        EXPECT_LT(base, 305.0f);
        for (auto [timer, waits] : {std::pair{w().m_flNextNewcomersTime, c.newcomersWait},
                                    std::pair{w().m_flNextTavernFamilyTime, c.keepersWait}}) {
            if (!waits) {
                EXPECT_EQ(timer, -1.0f);
                continue;
            }
            // The delay is the returned base plus less than 50 more: with a base of 300 the timer
            // lands between 300 and 350 after the current time.
            EXPECT_GE(timer, static_cast<float>(START) + base);
            EXPECT_LT(timer, static_cast<float>(START) + base + 50.0f);
        }
        c.undo();
    }
}

// An empty list means no jobs, and a single record is enough to change that on the next update.
TEST_F(TownConditions, JobsAreAvailableWhileTheLastListHasPosts)
{
    w().updateTownConditions();
    EXPECT_FALSE(w().m_bJobsAvailable);
    w().m_aEntStats.push(entStatRecord{});
    w().updateTownConditions();
    EXPECT_TRUE(w().m_bJobsAvailable);
}

} // namespace

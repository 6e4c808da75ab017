/*
 * Sets up a dwelling, a family and stalls, calls goShopping, and reads the resulting plan. Given
 * an empty task pointer, goShopping queues a new trip with the family; given a task, it extends
 * that task in place. Either way the family pays during the call, so larder, stock, prices and
 * money have to be set beforehand. In a new trip action 1 is the taking of the goods, with a
 * negative amount. The last test checks shufflePointers by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ent/plan_type.h"
#include "tests/buildings/town/dwelling_town.h"
#include "world/searches.h"
#include "world/town_marriages.h"

namespace {

using ai::action;
using ent::resource;

// A stall selling these foods, 400 units from the home by road.
fixtureSupplier* stall(dwellingTown& t, fixtureDwelling* d, std::initializer_list<resource::type> foods,
                       float stock = 100.0f, const vec3& at = vec3(400, 0, 0))
{
    // A food has to be both listed as sold and stocked. Stocking follows the order of the list,
    // which lets a test reach the second food as m_aResources[1].
    fixtureSupplier* s = t.supplier(at, d);
    for (resource::type r : foods) {
        s->m_aSells.insert(r);
        s->stock(r, stock);
    }
    return s;
}

void fill(fixtureDwelling* d, std::initializer_list<resource::type> kinds, float each)
{
    // Pushed straight into the larder, each kind as an entry of its own; an entry of the same kind
    // already there is not merged.
    for (resource::type r : kinds) d->m_aResources.push(resource{r, each, false, false});
}

TEST(FoodShopping, VarietyAndTheSufficientLarder)
{
    struct row {
        std::vector<resource::type> home;
        float each;
        resource::type sold;
        bool buys;
    } rows[] = {
        // 40 units in three kinds, food factor 1.3 wants six kinds
        {{resource::FLOUR, resource::POTATO, resource::BEEF}, 40.0f / 3, resource::CABBAGE, true},
        {{resource::FLOUR, resource::POTATO, resource::BEEF, resource::MILK, resource::SALT, resource::FISH},
         7,
         resource::CABBAGE,
         false},
        // a sufficient larder does not buy more of what it has
        {{resource::POTATO}, 35, resource::POTATO, false},
        {{resource::POTATO}, 25, resource::POTATO, true},
    };
    // The six-kind larder holds 42 units, hardly more than the 40 in three kinds, so the number of
    // kinds decides between the first two rows. With potatoes alone, 25 units still lead to a
    // purchase and 35 do not, so the sufficient amount lies between them.
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.home.size() << " " << r.each);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28}, 100.0f);
        for (resource::type k : r.home) d->m_aResources.push(resource{k, r.each, false, false});
        stall(t, d, {r.sold});
        // The empty pointer asks for a new trip instead of an addition to a running one.
        std::shared_ptr<ai::task> none;
        d->goShopping(none);
        EXPECT_EQ(queuedPlans(*f).size(), r.buys ? 1u : 0u);
    }
}

TEST(FoodShopping, ANewTripWalksTakesPaysLooksAroundAndCarriesHome)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28}, 100.0f);
    // Both kinds are equally low at home, so the larder gives no reason to prefer one. The stall's
    // 2 cabbages are what turn the choice to potatoes.
    fill(d, {resource::POTATO, resource::CABBAGE}, 3);
    fixtureSupplier* s = stall(t, d, {resource::POTATO, resource::CABBAGE});
    s->m_aResources[1].m_flAmount = 2.0f; // Cabbage: only 2, not worth the trip
    std::shared_ptr<ai::task> none;
    d->goShopping(none);
    const auto plans = queuedPlans(*f);
    ASSERT_EQ(plans.size(), 1u);
    const ai::task& p = *plans[0];
    EXPECT_EQ(p.m_iType, ai::PLAN_BUY_FOOD);
    EXPECT_EQ(actionKinds(p), (std::vector<int>{action::WALK_AND_WAIT, action::TRANSFER_RESOURCE, action::EARN_MONEY,
                                                action::SHOPPING_STEP, action::TRANSFER_RESOURCE}));
    EXPECT_EQ(p.m_aActions[1]->m_iResource, resource::POTATO);
    EXPECT_EQ(p.m_aActions[1]->m_pNode, s->m_pVisitorNode);
    // Negative because the goods leave the stall; the transfer that ends the plan brings them
    // home.
    EXPECT_FLOAT_EQ(p.m_aActions[1]->m_flAmount, -10.0f) << "ten units a purchase";
    // Ten units cost 1 in all, 0.1 each, and the money is gone before any action of the plan has
    // run.
    EXPECT_FLOAT_EQ(f->m_flMoney, 99.0f) << "paid when planned";

    std::shared_ptr<ai::task> again;
    d->goShopping(again);
    EXPECT_EQ(queuedPlans(*f).size(), 1u) << "one trip at a time";
}

TEST(FoodShopping, AmountsMoneyEggsAndTheTavernsCap)
{
    struct row {
        resource::type food;
        float stock, price, money;
        bool tavern;
        float bought; // 0: nothing
    } rows[] = {
        {resource::POTATO, 100, 0.1f, 100.0f, false, 10},       {resource::POTATO, 100, 0.1f, 100.0f, true, 20},
        {resource::CHICKEN_EGG, 100, 0.01f, 100.0f, false, 20}, {resource::CHICKEN_EGG, 100, 0.01f, 100.0f, true, 40},
        {resource::CHICKEN_EGG, 100, 1.0f, 4.3f, false, 5},     // rounded up to a whole egg
        {resource::CHICKEN_EGG, 3.5f, 0.01f, 100.0f, false, 3}, // never more than the stall has
        {resource::CHICKEN_EGG, 0.5f, 0.01f, 100.0f, false, 0}, {resource::POTATO, 100, 0.1f, 0.0009f, false, 0},
        {resource::POTATO, 100, 1.0f, 4.0f, false, 0},
    };
    // A tavern buys double: 20 potatoes instead of 10, 40 eggs instead of 20. Eggs are whole: 4.3
    // coins at 1.0 each give 5, a stock of 3.5 gives 3, and a stock of 0.5 gives no trip. Four
    // potatoes, all that 4 coins buy at 1.0, are too few for a trip as well.
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.food << " " << r.stock << " " << r.money << " " << r.tavern);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        d->m_bTavern = r.tavern;
        ent::family* f = t.family(d, {30, 28}, r.money);
        fixtureSupplier* s = stall(t, d, {r.food}, r.stock);
        // Replaces the price the stall came with, and must be in place before goShopping works out
        // the amount.
        s->m_aPrices[r.food] = r.price;
        std::shared_ptr<ai::task> none;
        d->goShopping(none);
        const auto plans = queuedPlans(*f);
        ASSERT_EQ(plans.size(), r.bought > 0 ? 1u : 0u);
        // A row that buys nothing has no plan to look into.
        if (plans.empty()) continue;
        EXPECT_FLOAT_EQ(-plans[0]->m_aActions[1]->m_flAmount, r.bought);
        EXPECT_LE(r.bought, r.stock);
    }
}

TEST(FoodShopping, TheLeastStockedKindThatSomeoneSellsIsBought)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28}, 100.0f);
    d->m_aResources.push(resource{resource::POTATO, 1, false, false});
    d->m_aResources.push(resource{resource::CABBAGE, 3, false, false});
    d->m_aResources.push(resource{resource::FLOUR, 0.5f, true, false}); // promised away: counts nothing
    stall(t, d, {resource::POTATO, resource::CABBAGE, resource::FLOUR});
    std::shared_ptr<ai::task> none;
    d->goShopping(none);
    const auto plans = queuedPlans(*f);
    ASSERT_EQ(plans.size(), 1u);
    // One stall sells all three kinds, so distance plays no part. The larder counts as potatoes 1,
    // cabbage 3 and flour 0, and the lowest is bought.
    EXPECT_EQ(plans[0]->m_aActions[1]->m_iResource, resource::FLOUR);
}

TEST(FoodShopping, AtAStallTheTripAddsAPurchaseNearbyInFrontAndItsDeliveryLast)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28}, 100.0f);
    fixtureSupplier* first = stall(t, d, {resource::POTATO});
    fixtureSupplier* next = stall(t, d, {resource::CABBAGE}, 100.0f, vec3(400, 0, 300));
    // The roads to the other stalls start at the first stall's visitor node, where the shopper
    // stands. Cabbage and flour are both missing at home, so it is the road, 300 against 600, that
    // separates the two stalls.
    t.road(first->m_pVisitorNode, next->m_pEntrance, 300.0f);
    fixtureSupplier* far = stall(t, d, {resource::FLOUR}, 100.0f, vec3(400, 0, 900));
    t.road(first->m_pVisitorNode, far->m_pEntrance, 600.0f);
    d->m_aResources.push(resource{resource::POTATO, 10, false, false});

    // Built by hand as the rest of a trip: the shopper is at the first stall with held model 7 and
    // still has 10 potatoes to deliver.
    auto plan = std::make_shared<ai::task>();
    plan->addAction(first->m_pVisitorNode, 0.0f, first, action::SHOPPING_STEP, false, 7, nullptr, 0.0f);
    plan->addResourceTransfer(d->m_pEntrance, 0.0f, 7, d, resource{resource::POTATO, 0, false, false}, 10, 0,
                              action::STAT_NONE);
    d->goShopping(plan);
    // Two actions have become five. Taking the cabbage and paying for it come first, the shopping
    // step and the potato delivery keep their order, and the cabbage delivery goes to the end.
    EXPECT_EQ(actionKinds(*plan),
              (std::vector<int>{action::TRANSFER_RESOURCE, action::EARN_MONEY, action::SHOPPING_STEP,
                                action::TRANSFER_RESOURCE, action::TRANSFER_RESOURCE}));
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, next);
    EXPECT_EQ(plan->m_aActions[0]->m_iHeldModel, 7) << "the basket is carried on";
    EXPECT_EQ(plan->m_aActions[4]->m_iResource, resource::CABBAGE);
    EXPECT_EQ(plan->m_aActions[4]->_pEnt, d);
    EXPECT_FLOAT_EQ(f->m_flMoney, 99.0f);
}

TEST(FoodShopping, DrinksOnlyNowAndThenForFamiliesThatLikeThemAndNeverForATavern)
{
    int drinksBought = 0;
    // Seeding the town makes each round repeatable. Of the 120 rounds the 60 tavern ones must buy
    // nothing, so one in ten of the others gives about 6 purchases, well under the limit of 20.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        for (bool tavern : {false, true}) {
            dwellingTown t(seed);
            fixtureDwelling* d = t.dwelling();
            d->m_bTavern = tavern;
            ent::family* f = t.family(d, {30, 28}, 1000.0f);
            f->m_flHouseholdFactor = 0.5f;
            d->m_aResources.push(resource{resource::POTATO, 5, false, false});
            // Only drinks are on sale, so a queued plan can only be a purchase of drinks, however
            // low the potatoes are.
            stall(t, d, {resource::BEER, resource::MEAD, resource::HORILKA});
            std::shared_ptr<ai::task> none;
            d->goShopping(none);
            const auto plans = queuedPlans(*f);
            if (tavern) {
                EXPECT_TRUE(plans.empty()) << seed;
            }
            drinksBought += static_cast<int>(plans.size());
        }
    }
    EXPECT_GT(drinksBought, 0);
    EXPECT_LT(drinksBought, 20) << "about one round in ten";
}

TEST(FoodShopping, TheShuffleReachesEveryOrderOfFour)
{
    int a = 1, b = 2, c = 3, e = 4;
    chunk_array<int*> list;
    for (int* p : {&a, &b, &c, &e}) list.push(p);
    std::set<std::vector<int>> seen;
    // Four items have 4! = 24 orders. An even shuffle gives each of them about 16 times in 400
    // seeds, so a missing order points to one the shuffle cannot reach.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        seedGameRandom(seed);
        std::vector<int> order;
        for (int* p : shufflePointers(list)) order.push_back(*p);
        seen.insert(order);
    }
    EXPECT_EQ(seen.size(), 24u);
}

} // namespace

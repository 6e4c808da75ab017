/*
 * Covers three household errands: fetching water, buying firewood and buying clothes. Each row
 * builds a fresh town with one family and one supplier, calls a single chore on the dwelling and
 * then inspects the plans queued for the family. Besides the steps of a plan, the tests check what
 * changes at the moment of planning, before anybody walks: the announced delivery, the family's
 * money and the seller's unreserved stock. Most rows sit just on either side of a threshold, so
 * changing a limit in the game means changing the rows with it.
 */
#include <gtest/gtest.h>

#include "ent/plan_type.h"
#include "tests/buildings/town/dwelling_town.h"
#include "world/searches.h"

namespace {

using ai::action;
using ent::resource;

TEST(HouseholdWater, AMemberFetchesAHundredWhenTheHomeRunsLow)
{
    // The limits are strict: 9.9 held sends somebody while 10 does not, and a well with 101 will
    // do while one with exactly 100 will not.
    struct row {
        float held;
        float wellStock;
        float wellAt;
        bool planned;
    } rows[] = {
        {9.9f, 500, 300, true}, {10.0f, 500, 300, false}, {0.0f, 100, 300, false}, // a well must hold more than a trip
        {0.0f, 101, 300, true}, {0.0f, 500, 2100, false},                          // beyond reach
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.held << " " << r.wellStock << " " << r.wellAt);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28});
        d->m_aResources.push(resource{resource::DRINKING_WATER, r.held, false, false});
        fixtureSupplier* well = t.supplier(vec3(r.wellAt, 0, 0), d);
        well->m_bWell = true;
        well->m_aSources = {resource::DRINKING_WATER};
        well->stock(resource::DRINKING_WATER, r.wellStock);
        d->fetchWater();
        const auto plans = queuedPlans(*f);
        ASSERT_EQ(plans.size(), r.planned ? 1u : 0u);
        if (!r.planned) continue;
        const ai::task& p = *plans[0];
        EXPECT_EQ(p.m_iType, ai::PLAN_GET_DRINKING_WATER);
        EXPECT_EQ(actionKinds(p), (std::vector<int>{action::WALK_AND_WAIT, action::WALK_AND_WAIT, action::DRAW_WATER,
                                                    action::TRANSFER_RESOURCE, action::TRANSFER_RESOURCE}));
        EXPECT_EQ(p.m_aActions[1]->m_pNode, well->m_pEntrance);
        // A negative amount takes goods out. The 100 leave the well in this step, and the next
        // transfer brings them to the home.
        EXPECT_EQ(p.m_aActions[3]->m_flAmount, -100.0f);
        EXPECT_EQ(p.m_aActions[3]->m_iStatMode, action::STAT_SPENT);
        EXPECT_EQ(p.m_aActions[4]->_pEnt, d);
        EXPECT_EQ(p.m_aActions[4]->m_pNode, d->m_pEntrance);
        // The last argument includes goods still on their way. A home holding 9.9 already counts
        // 109.9 here, which keeps it from sending a second member for the same water.
        EXPECT_FLOAT_EQ(d->getResourceAmount(resource::DRINKING_WATER, false, true), r.held + 100.0f)
            << "the home announces the delivery";
        EXPECT_FLOAT_EQ(f->m_flMoney, 100.0f) << "water is free";
    }
}

TEST(HouseholdFirewood, TheWantedStockFallsThroughTheWinter)
{
    // A year lasts 20000 time units, so a month is about 1666.7. The wanted stock falls evenly
    // from 32.5 at the start of December to 20 at the end of February. Mid-January is 1.5 of those
    // 3 months, so half of the 12.5 is gone: 32.5 - 6.25 = 26.25.
    const double month = 20000.0 / 12.0;
    struct row {
        double time;
        float wanted;
    } rows[] = {
        {20000.0 + 6 * month, 32.5f},
        {20000.0 + 11 * month + 1.0, 32.5f},
        {40000.0 + 0.5 * month, 26.25f},
        {40000.0 + 2 * month - 1.0, 20.0f},
    };
    // Two rows lie one time unit inside the edge of the falling stretch. One unit changes the
    // result by 12.5 / 5000 = 0.0025, which the tolerance absorbs.
    for (const row& r : rows) EXPECT_NEAR(ent::wantedFirewood(r.time), r.wanted, 0.01f) << r.time;
}

TEST(HouseholdFirewood, BoughtAtTheEntranceAndPaidWhenPlanned)
{
    // The two amounts lie on either side of 32.5, the stock wanted at the time the town starts
    // with.
    for (float held : {30.0f, 33.0f}) {
        SCOPED_TRACE(held);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28}, 100.0f);
        d->m_aResources.push(resource{resource::FIREWOOD, held, false, false});
        fixtureSupplier* shop = t.supplier(vec3(400, 0, 0), d);
        shop->m_aSells = {resource::FIREWOOD};
        shop->m_aPrices[resource::FIREWOOD] = 0.1f;
        shop->stock(resource::FIREWOOD, 1000);
        d->buyFirewood();
        const auto plans = queuedPlans(*f);
        ASSERT_EQ(plans.size(), held < 32.5f ? 1u : 0u);
        if (plans.empty()) continue;
        const ai::task& p = *plans[0];
        // One carrying trip, affordable and in stock.
        const float q = resource::getCarryAmount(resource::FIREWOOD);
        // Makes sure that the size of one trip is the limit. Below 1000 units the shop has enough,
        // and at 0.1 each the cost stays under the family's 100, so the amounts expected below can
        // be computed from q alone.
        ASSERT_LT(q, 1000.0f);
        EXPECT_EQ(p.m_iType, ai::PLAN_BUY_FIREWOOD);
        EXPECT_EQ(actionKinds(p), (std::vector<int>{action::WALK_AND_WAIT, action::TRANSFER_RESOURCE,
                                                    action::EARN_MONEY, action::TRANSFER_RESOURCE}));
        EXPECT_EQ(p.m_aActions[1]->m_pNode, shop->m_pEntrance);
        EXPECT_EQ(p.m_aActions[1]->m_iStatMode, action::STAT_BUILDING_PRODUCTION);
        EXPECT_FLOAT_EQ(p.m_aActions[2]->m_flParam, q * 0.1f);
        EXPECT_EQ(p.m_aActions[3]->m_iHeldModel, resource::getCarryModel(resource::FIREWOOD));
        // The money is gone as soon as the plan is queued, so a purchase planned later in the same
        // month cannot spend it again.
        EXPECT_FLOAT_EQ(f->m_flMoney, 100.0f - q * 0.1f);
        EXPECT_FLOAT_EQ(f->m_flSpentThisMonth, q * 0.1f);
        EXPECT_FLOAT_EQ(unreservedStock(shop, resource::FIREWOOD), 1000.0f - q) << "the seller sets it aside";
    }
}

TEST(HouseholdClothing, LevelByMoneyAndMembersCapAndThePurchaseRule)
{
    // The wanted level is for the whole family: for three members it is 6 with 150 money and 12
    // with 250. In the fourth row they wear 3 * 3.9 = 11.7, just under 12, so they buy. An amount
    // of 0 in a row that plans a purchase means the amount is not checked.
    struct row {
        float money;
        float worn; // per member, three members
        float sellerStock;
        float price;
        int plans;
        float amount;
    } rows[] = {
        {39.99f, 0, 500, 0.1f, 0, 0},     // too poor to think of clothes
        {150.0f, 1.9f, 500, 0.1f, 1, 0},  // 5.7 worn, level 6: buys
        {150.0f, 2.0f, 500, 0.1f, 0, 0},  // 6 worn: enough
        {250.0f, 3.9f, 500, 0.1f, 1, 0},  // level 12
        {250.0f, 0, 4, 0.1f, 0, 0},       // a seller with 4 is never chosen
        {45.0f, 0, 500, 10.0f, 0, 0},     // 4.5 affordable: nothing
        {1e6f, 0, 5000, 0.0001f, 1, 200}, // the cap
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.money << " " << r.worn << " " << r.sellerStock);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28, 8}, r.money);
        d->m_aResources.push(resource{resource::POTATO, 1000, false, false});
        for (ent::citizen* c : f->m_aMembers) c->m_flClothes = r.worn;
        fixtureSupplier* shop = t.supplier(vec3(400, 0, 0), d);
        shop->m_aSells = {resource::CLOTHES};
        shop->m_aPrices[resource::CLOTHES] = r.price;
        shop->stock(resource::CLOTHES, r.sellerStock);
        d->buyClothes();
        const auto plans = queuedPlans(*f);
        ASSERT_EQ(static_cast<int>(plans.size()), r.plans);
        if (plans.empty()) continue;
        const ai::task& p = *plans[0];
        EXPECT_EQ(p.m_iType, ai::PLAN_BUY_CLOTHES);
        EXPECT_EQ(p.m_aActions[1]->m_pNode, shop->m_pVisitorNode) << "clothing is sold at the visitor node";
        // Only the last row gets here. Its money would pay for 1e10 units and the seller has 5000,
        // yet the purchase stops at 200.
        if (r.amount > 0) {
            EXPECT_FLOAT_EQ(p.m_aActions[3]->m_flAmount, r.amount);
        }
    }
}

} // namespace

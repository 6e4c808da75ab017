/*
 * Tests how a village household sells spare potatoes to a building that wants them. The fixture
 * sets up one house, one family and one granary, and sell() runs the sale and returns the queued
 * plans. The tests vary the surplus, the demand, the kind of house, the price and the people
 * available. They then check the amount moved, the payment and, when a cart is within reach, the
 * steps that take and return it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ent/agent.h"
#include "ent/cart.h"
#include "ent/plan_type.h"
#include "tests/buildings/town/dwelling_town.h"

namespace {

using ai::action;
using ent::resource;

// The members are initialized in the order they are declared, and each initializer uses earlier
// ones: the dwelling needs the town, and the granary needs both. Moving them around would use a
// member before it exists.
struct produceSale {
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f;
    fixtureSupplier* granary = t.supplier(vec3(600, 0, 0), d);

    // Two adults and two children under ten keep 300 units a year.
    explicit produceSale(float potato, float wanted = 500.0f, std::vector<float> ages = {30, 28, 6, 4})
    {
        d->m_bHata = true;
        f = t.family(d, std::move(ages), 10.0f);
        d->m_aResources.push(resource{resource::POTATO, potato, false, false});
        granary->m_aWants[resource::POTATO] = wanted;
    }
    std::vector<std::shared_ptr<ai::task>> sell()
    {
        d->sellProduce();
        return queuedPlans(*f);
    }
};

TEST(ProduceSale, TheSurplusOverAYearsNeedGoesToABuyerWhoWantsEnough)
{
    // The surplus is what exceeds the 300 kept for the year. With 329 it is 29 and nothing is
    // sold, with 330 it is 30 and the sale goes ahead. The buyer's demand has a lower limit too:
    // 20 is too little, 40 is enough.
    struct row {
        float potato, wanted;
        bool sells;
    } rows[] = {{329, 500, false}, {330, 500, true}, {400, 20, false}, {400, 40, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.potato << " " << r.wanted);
        produceSale s(r.potato, r.wanted);
        const auto plans = s.sell();
        ASSERT_EQ(plans.size(), r.sells ? 1u : 0u);
        if (plans.empty()) continue;
        const ai::task& p = *plans[0];
        EXPECT_EQ(p.m_iType, ai::PLAN_SELL_GARDEN_PRODUCE);
        EXPECT_EQ(actionKinds(p),
                  (std::vector<int>{action::TRANSFER_RESOURCE, action::TRANSFER_RESOURCE, action::PAY_FAMILY}));
        // The smallest of surplus, demand and one carrying trip decides. For 330 potatoes the
        // surplus of 30 is the upper bound, worth at most 30 * 0.09 = 2.7.
        const float q = std::min({r.potato - 300.0f, r.wanted, resource::getCarryAmount(resource::POTATO)});
        EXPECT_NEAR(-p.m_aActions[0]->m_flAmount, q, 0.01f);
        EXPECT_EQ(p.m_aActions[1]->_pEnt, s.granary);
        EXPECT_EQ(p.m_aActions[1]->m_iStatMode, action::STAT_SOLD);
        EXPECT_NEAR(p.m_aActions[2]->m_flParam, q * 0.09f, 1e-3f) << "0.9 of a tenth a unit";
        EXPECT_FLOAT_EQ(s.f->m_flMoney, 10.0f) << "paid only when the pay step is done";
    }
}

TEST(ProduceSale, OnlyFencedVillageHousesSellAndOnlyAtAPrice)
{
    struct row {
        bool hata, fenceless;
        float factor;
        bool sells;
    } rows[] = {
        {true, false, 0.9f, true}, {true, true, 0.9f, false}, {false, false, 0.9f, false}, {true, false, 0.0f, false}};
    for (const row& r : rows) {
        // 400 potatoes leave a surplus of 100 and the granary wants 500, so only the condition
        // varied by the row can prevent the sale.
        produceSale s(400);
        s.d->m_bHata = r.hata;
        s.d->m_bFenceless = r.fenceless;
        s.t.w.m_flPurchasePriceFactor = r.factor;
        EXPECT_EQ(s.sell().size(), r.sells ? 1u : 0u) << r.hata << r.fenceless << r.factor;
    }
}

TEST(ProduceSale, AnAdultSellsAndAWomanLoadsACartToSixTenths)
{
    produceSale children(400, 500, {15, 14});
    EXPECT_TRUE(children.sell().empty()) << "nobody older than sixteen";

    produceSale s(2000, 2000, {30, 28});
    s.f->m_aMembers[0]->m_flAge = 12; // only the wife is grown up
    auto* cart = new ent::cart;
    cart->setPosition(vec3(50, 0, 0));
    s.t.hw.spawn(cart);
    // A new cart stands nowhere until its home is set, which spawning leaves alone.
    cart->m_pHomeNode = s.t.node(vec3(50, 0, 0));
    // The cart has to be reachable from the house by road; setting its home node alone does not
    // connect it.
    s.t.road(s.d->m_pEntrance, cart->m_pHomeNode, 50);
    const auto plans = s.sell();
    ASSERT_EQ(plans.size(), 1u);
    const ai::task& p = *plans[0];
    EXPECT_EQ(p.m_aActions[0]->m_iKind, action::TAKE_CART);
    EXPECT_EQ(p.m_aActions[p.m_aActions.size() - 1]->m_iKind, action::RETURN_CART);
    EXPECT_EQ(cart->m_eState, ent::base_cart::RESERVED);
    // Stock and demand are both 2000, so the cart's capacity sets the load here.
    const float load = resource::getCartCapacity(resource::POTATO) * 0.6f;
    bool paid = false;
    // The pay step is looked up by its kind, as its place among the cart steps is not fixed by
    // this test. The flag makes a plan without any pay step fail.
    for (const ai::action* a : p.m_aActions)
        if (a->m_iKind == action::PAY_FAMILY) {
            EXPECT_NEAR(a->m_flParam, load * 0.09f, 1e-3f);
            paid = true;
        }
    EXPECT_TRUE(paid);
}

} // namespace

/*
 * Plans the sale of food a home does not need. sellProduce works out what exceeds a year's need,
 * goes through the kinds in stock, and for the first kind with a buyer in reach queues one trip,
 * by cart or on foot, for a single adult. Each call plans one sale at most. Unlike a purchase, a
 * sale leaves the family's money alone while planning; payment is a step of the task after
 * delivery.
 */
#include <algorithm>

#include "buildings/town/building_base_living.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/stock.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/town_marriages.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Twelve months of this make 100 units for a grown member, and half as much for a child under
// kGrownAge.
constexpr float kMonthlyNeedGrown = 8.3333f;
constexpr float kMonthlyNeedChild = 4.1667f;
constexpr float kGrownAge = 10.0f;
// A family keeps a year of food.
constexpr float kMonthsKept = 12.0f;
constexpr float kSellerAge = 16.0f;
constexpr float kMinimumSale = 30.0f;
constexpr float kBuyerReach = 2500.0f;
constexpr float kCartReach = 1500.0f;
constexpr float kWomanCartShare = 0.6f;

// The adult who carries the sale. Nobody keeps a load score today, so every
// adult scores 0 and the last in the shuffled order wins.
citizen* pickSeller(const family& f)
{
    citizen* best = nullptr;
    for (citizen* c : shufflePointers(f.m_aMembers))
        if (c && c->m_flAge > kSellerAge) best = c;
    return best;
}

// The nearest active building by road that still wants at least kMinimumSale of the type, or null.
// On equal roads the one met first stays.
building* findBuyer(const resource::type& type, NavNode* home)
{
    if (!gpWorld || !home) return nullptr;
    building* best = nullptr;
    float bestRoad = kBuyerReach;
    for (base* e : gpWorld->m_aBuildings) {
        auto* b = dynamic_cast<building*>(e);
        if (!b || b->m_eState != building::ACTIVE || !b->buysResource(type) || b->getBuyAmount(type) < kMinimumSale)
            continue;
        NavNode* entrance = b->getEntranceNode();
        // A road cannot be shorter than the straight line, so a building already too far that way
        // is dropped before the costlier path search. With a best road of 800, one 900 away in a
        // straight line cannot win.
        if (!entrance || entrance->vPos.distance(home->vPos) > bestRoad) continue;
        const float road = gpWorld->getPathDistance(entrance, home, false);
        if (road > kBuyerReach || (best && road >= bestRoad)) continue;
        best = b;
        bestRoad = road;
    }
    return best;
}

} // namespace

void building_base_living::sellProduce()
{
    // A purchase price factor of 0 switches these sales off altogether.
    if (!m_pFamily || !gpWorld || !isHata() || isFenceless() || gpWorld->m_flPurchasePriceFactor == 0.0f) return;
    family& f = *m_pFamily;
    float need = 0.0f;
    for (const citizen* c : f.m_aMembers)
        if (c) need += c->m_flAge >= kGrownAge ? kMonthlyNeedGrown : kMonthlyNeedChild;
    // Two grown members and one child need about 20.8 a month, or 250 a year; with 300 units of
    // food, 50 can go.
    const float surplus = getFoodAmount(true) - kMonthsKept * need;
    if (surplus < 0.0f) return;
    const chunk_array<resource> offers = stock::freeByType(m_aResources, resource::isFood);
    citizen* seller = pickSeller(f);
    if (!seller) return;
    NavNode* home = getEntranceNode();
    for (const resource& offer : offers) {
        // The surplus covers all food together, so it also limits each kind: 50 to spare and 80 of
        // one kind offers 50.
        float amount = std::min(surplus, offer.m_flAmount);
        if (amount < kMinimumSale) continue;
        const resource::type type = offer.m_eType;
        building* buyer = findBuyer(type, home);
        if (!buyer) continue;
        // findBuyer took only buyers wanting at least kMinimumSale, so this cannot push the amount
        // below it; the load limits further down can.
        amount = std::min(amount, buyer->getBuyAmount(type));
        // One price for every kind of food: a factor of 5 pays 0.5 a unit.
        const float unitPrice = gpWorld->m_flPurchasePriceFactor * 0.1f;
        base_cart* cart = findNearestIdleCart(this, kCartReach);
        const resource record{type, 0.0f, false, false};
        auto plan = std::make_shared<ai::task>();
        // The cart is used only for more than one person can carry. A cart found but not needed
        // keeps its state.
        if (cart && amount > resource::getCarryAmount(type)) {
            const float share = seller->isMale() ? 1.0f : kWomanCartShare;
            // With room for 100, a man takes up to 100 and a woman up to 60.
            amount = std::min(amount, resource::getCartCapacity(type) * share);
            // Set while planning, not when the seller arrives, so the cart is already spoken for
            // during the walk.
            cart->m_eState = base_cart::RESERVED;
            NavNode* stand = cart->m_pHomeNode;
            NavNode* unloading = buyer->getResourceNode(type);
            // The order matters: fetch the cart from its stand, load at home, unload at the buyer,
            // get paid, and only then bring the cart back.
            plan->addAction(stand, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
            plan->addLoadCart(this, cart, record, amount);
            // Unloading is a pair: the goods leave the cart, then the same amount enters the
            // buyer's stock. Change both together, or goods appear or vanish.
            plan->addResourceTransfer(unloading, 0.0f, -1, cart, record, -amount, 0.0f, ai::action::STAT_NONE);
            plan->addResourceTransfer(unloading, 0.0f, -1, buyer, record, amount, unitPrice * amount,
                                      ai::action::STAT_SOLD);
            plan->addAction(buyer->getEntranceNode(), 0.0f, buyer, ai::action::PAY_FAMILY, false, -1, nullptr,
                            unitPrice * amount);
            plan->addAction(stand, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
        } else {
            // On foot one load goes, and the rest of the surplus stays at home.
            amount = std::min(amount, resource::getCarryAmount(type));
            plan->addResourceTransfer(home, 0.0f, -1, this, record, -amount, 0.0f, ai::action::STAT_NONE);
            plan->addResourceTransfer(buyer->getEntranceNode(), 0.0f, resource::getCarryModel(type), buyer, record,
                                      amount, unitPrice * amount, ai::action::STAT_SOLD);
            plan->addAction(buyer->getEntranceNode(), 0.0f, buyer, ai::action::PAY_FAMILY, false, -1, nullptr,
                            unitPrice * amount);
        }
        plan->m_iType = ai::PLAN_SELL_GARDEN_PRODUCE;
        seller->queueTask(plan);
        // Ends after the first planned sale. The surplus was worked out once and is not lowered,
        // so going on could offer the same units again under another kind.
        return;
    }
}

} // namespace ent

/*
 * Plans the errands that restock a home with water, firewood and clothing. Each errand compares
 * the stock at home with a target, looks for a nearby well or seller, and queues a task on a
 * member picked by the family. Purchases go through planPurchase, which charges the family when
 * the trip is planned, so a later errand in the same round sees the smaller balance. Water costs
 * nothing and builds its own task. Goods move in paired transfers, negative at the source and
 * positive at home.
 */
#include <algorithm>
#include <cmath>

#include "buildings/town/building_base_living.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Below this much a purchase is not worth the walk.
constexpr float kMinimumPurchase = 5.0f;
// Below this much drinking water at home a member fetches more.
constexpr float kWaterWanted = 10.0f;
// Fixed amount of one water trip: what leaves the well is what reaches home. The well search gets
// the same figure.
constexpr float kWaterTrip = 100.0f;
constexpr float kWellReach = 2000.0f;
constexpr float kFirewoodReach = 2000.0f;
constexpr float kClothingCap = 200.0f;
// A twelfth of the 20000-unit year that wantedFirewood works with.
constexpr double kMonthLength = 1666.6667;

// Without a world the time is 0, which falls in month 0, so wantedFirewood then gives about 28.3.
double choresTime() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

// Only the kind is set here; the amount travels beside the record as an argument of the transfer.
resource record(resource::type type)
{
    resource r;
    r.m_eType = type;
    return r;
}

} // namespace

// How much firewood a home wants in stock: enough for the winter months
// still ahead, so the wanted stock falls through the winter.
float wantedFirewood(double gameTime)
{
    const double timeOfYear = std::fmod(gameTime, 20000.0);
    // 20000 * 0.0006 is 12, so the product runs through the months 0 to 11.
    const int month = static_cast<int>(std::floor(timeOfYear * 0.0006)) % 12;
    double left = 3.0;
    if (month == 11 || month == 0 || month == 1) {
        // The part of the current month still to come, from 1 down to 0. Months 11 and 0 then add
        // the whole winter months that follow.
        left = 1.0 - std::fmod(gameTime, kMonthLength) * 0.0006;
        if (month == 11)
            left += 2.0;
        else if (month == 0)
            left += 1.0;
    }
    // Outside winter 3 months give 3 * 50 / 12 + 20 = 32.5. Halfway through month 0, 1.5 months
    // give 26.25, and at the end of month 1 the reserve of 20 remains.
    return static_cast<float>(left * 50.0 / 12.0 + 20.0);
}

// Shared by the firewood and clothing errands. Returns false, with no money taken, when the amount
// is too small or no member can go. The caller must have checked that there is a family.
bool building_base_living::planPurchase(building* seller, const resource::type& type, float cap, NavNode* sellerNode,
                                        int homeModel, int planType)
{
    family& f = *m_pFamily;
    const float price = seller->getPrice(type);
    const float available = unreservedStock(seller, type);
    // A price of 0 would divide by zero, so only the stock limits free goods. A family in debt can
    // afford 0, not a negative amount.
    const float affordable = price > 0.0f ? std::max(0.0f, f.m_flMoney / price) : available;
    // With a cap of 200, 50 in stock, 30 money and a price of 2, the family can afford 15, so 15
    // are bought for 30.
    const float amount = std::min({cap, available, affordable});
    if (amount < kMinimumPurchase) return false;
    citizen* member = f.pickMember();
    if (!member) return false;
    const float cost = amount * price;
    // Charged now, not at the stall, so that the same money cannot pay for a second plan made
    // before the walk is over.
    f.m_flMoney -= cost;
    f.m_flSpentThisMonth += cost;

    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(getEntranceNode(), 0.0f, -1);
    plan->addResourceTransfer(sellerNode, 0.0f, -1, seller, record(type), -amount, cost,
                              ai::action::STAT_BUILDING_PRODUCTION);
    plan->addAction(sellerNode, 0.0f, seller, ai::action::EARN_MONEY, false, -1, nullptr, cost);
    plan->addResourceTransfer(getEntranceNode(), 0.0f, homeModel, this, record(type), amount, 0.0f,
                              ai::action::STAT_NONE);
    plan->m_iType = planType;
    member->queueTask(plan);
    return true;
}

void building_base_living::fetchWater()
{
    if (!m_pFamily) return;
    const float held = freeAmount(resource::DRINKING_WATER, true);
    // Unlimited water is tested by itself, so the answer does not depend on how that constant
    // compares with the threshold.
    if (held >= kWaterWanted || held == resource::UNLIMITED) return;
    NavNode* home = getEntranceNode();
    building* well = findNearestWell(home, kWaterTrip, kWellReach);
    citizen* member = m_pFamily->pickMember();
    if (!well || !member) return;
    NavNode* at = well->getEntranceNode();
    const int waterModel = resource::getCarryModel(resource::DRINKING_WATER);
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(home, 0.0f, -1);
    // The carry model is set on the way to the well as well as on the way home; planPurchase sets
    // it for the home leg only.
    plan->addWalkAndWait(at, 0.0f, waterModel);
    plan->addAction(at, 0.0f, well, ai::action::DRAW_WATER, false, -1, nullptr, 0.0f);
    plan->addResourceTransfer(at, 0.0f, -1, well, record(resource::DRINKING_WATER), -kWaterTrip, 0.0f,
                              ai::action::STAT_SPENT);
    plan->addResourceTransfer(home, 0.0f, waterModel, this, record(resource::DRINKING_WATER), kWaterTrip, 0.0f,
                              ai::action::STAT_NONE);
    plan->m_iType = ai::PLAN_GET_DRINKING_WATER;
    member->queueTask(plan);
}

void building_base_living::buyFirewood()
{
    if (!m_pFamily) return;
    if (freeAmount(resource::FIREWOOD, true) >= wantedFirewood(choresTime())) return;
    building* seller = findNearestSeller(resource::FIREWOOD, getEntranceNode(), kMinimumPurchase, kFirewoodReach);
    if (!seller) return;
    // A shortage of any size buys up to one carry load, so the stock may end above the wanted
    // level.
    planPurchase(seller, resource::FIREWOOD, resource::getCarryAmount(resource::FIREWOOD), seller->getEntranceNode(),
                 resource::getCarryModel(resource::FIREWOOD), ai::PLAN_BUY_FIREWOOD);
}

void building_base_living::buyClothes()
{
    if (!m_pFamily || !canAffordClothing(*m_pFamily)) return;
    const family& f = *m_pFamily;
    // Stays 0 for a family with 100 money or less, so buyClothing finds nothing to buy. Four
    // members want 8 of each kind at 150 money and 16 at 250.
    float wanted = 0.0f;
    if (f.m_flMoney > 100.0f) wanted = static_cast<float>(f.m_aMembers.size()) * 2.0f;
    if (f.m_flMoney > 200.0f) wanted *= 2.0f;
    // The target is worked out once for all three kinds, but each purchase lowers the money left
    // for the next one.
    buyClothing(resource::CLOTHES, wanted, 2500.0f, ai::PLAN_BUY_CLOTHES);
    buyClothing(resource::WARM_CLOTHES, wanted, 2500.0f, ai::PLAN_BUY_CLOTHES);
    buyClothing(resource::SHOES, wanted, 2000.0f, ai::PLAN_BUY_SHOES);
}

// The shortage only decides whether somebody goes; the amount comes from kClothingCap, the stock
// and the money. Any type other than clothes or warm clothes is counted as shoes.
void building_base_living::buyClothing(const resource::type& type, float wanted, float radius, int planType)
{
    if (!m_pFamily) return;
    // What members wear counts along with the stock at home, but only for those older than
    // CLOTHING_AGE.
    float have = freeAmount(type, true);
    for (citizen* c : m_pFamily->m_aMembers) {
        if (!c || c->m_flAge <= CLOTHING_AGE) continue;
        have += type == resource::CLOTHES        ? c->m_flClothes
                : type == resource::WARM_CLOTHES ? c->m_flWarmClothes
                                                 : c->m_flShoes;
    }
    if (wanted <= have) return;
    building* seller = findNearestSeller(type, getEntranceNode(), kMinimumPurchase, radius);
    if (!seller) return;
    const int crate = gpWorld ? gpWorld->m_assets.getModelIndex(str("carry_crate.tst")) : -1;
    planPurchase(seller, type, kClothingCap, seller->getVisitorNode(), crate, planType);
}

} // namespace ent

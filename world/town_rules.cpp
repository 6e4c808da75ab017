/*
 * Runs the town-wide rules in two fixed passes. The first houses homeless families, derives the
 * town's condition flags and arrival times, lets families arrive by them, then handles the month,
 * hay, open posts, the year and trade visits. The second settles wages and taxes, frees forgotten
 * carts, applies policies and refreshes counts. Results stay in the world's members, where later
 * steps read them, so the order of calls matters. Monthly rates become amounts through PER_MONTH
 * and the time elapsed.
 */
#include "world/town_rules.h"

#include <algorithm>

#include "buildings/building.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "world/economy_stats.h"
#include "world/searches.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace {

// The building list may hold entities that only answer isBuilding.
using ent::asBuilding;

bool isOperational(const ent::building& b) { return b.m_eState == ent::building::ACTIVE; }

// Charges a family when it can pay: the charge must stay below its money.
void chargeBelowMoney(worldState& world, ent::family& f, float amount, int kind)
{
    // The test is strict: with 50 in hand a charge of 50 is dropped whole, neither taken in part
    // nor owed, and no income is booked.
    if (amount < f.m_flMoney) {
        f.spendMoney(amount);
        world.addMoneyFlow(amount, kind);
    }
}

constexpr int CART_IDLE = 0;
constexpr int CART_RESERVED = 1;

// Newcomers are awaited about this long once the town welcomes them.
constexpr float ARRIVAL_DELAY = 300.0f;
// Gives a base delay of 295 to 305; with the extra wait below, 295 to 355.
constexpr float ARRIVAL_DELAY_SPREAD = 5.0f;
constexpr float ARRIVAL_WAIT_EXTRA = 50.0f;

// Planted trees of these kinds stand as grown ones after this long.
constexpr int PLANTED_TREE_KINDS[] = {0, 14, 15};
constexpr float PLANTED_TREE_GROWN_AFTER = 40000.0f;

// What the "easy money" policy brings in a month.
constexpr float EASY_MONEY_PER_MONTH = 100.0f;

// A trade visit comes after a third to a whole of a month of game time,
// sooner the larger the town.
float tradeVisitFactor(int population)
{
    // A population of 60 still gives 1.0 and 61 gives 0.9. At 0.6 the wait runs from 1000 to 3000
    // instead of 1666.67 to 5000.
    if (population < 61) return 1.0f;
    if (population < 91) return 0.9f;
    if (population < 151) return 0.8f;
    if (population < 301) return 0.7f;
    return 0.6f;
}

// Food for sale: what the town holds of every food the market offers, eggs
// by the hundred.
float foodOnOffer(worldState& world)
{
    // Asked every frame: the market is counted once for every food.
    const std::array<float, ent::resource::COUNT> onSale = marketTotalsOf(world);
    float offer = 0.0f;
    for (ent::resource::type food : ent::resource::getFoodTypes()) {
        const float market = ent::resource::isValidType(food) ? onSale[food] : world.getMarketTotal(food);
        if (market <= 0.0f) continue;
        const float amount = world.getResourceTotal(food, false) + market;
        offer += food == ent::resource::CHICKEN_EGG ? amount / 100.0f : amount;
    }
    return offer;
}

int marketState(worldState& world)
{
    // No shop gives 0, less than 3 units of food 1, enough food 2; newcomers need 2. With nothing
    // but 250 eggs the offer is 2.5, so the state is 1.
    if (!world.findNextBuildingByName("building_shop", nullptr, false)) return 0;
    return foodOnOffer(world) < 3.0f ? 1 : 2;
}

bool isUsedByAnyone(worldState& world, const ent::base* cart)
{
    for (ent::base* e : world.m_aCitizens) {
        const auto* c = dynamic_cast<const ent::agent*>(e);
        if (c && c->m_pTask && c->m_pTask->usesEnt(cart)) return true;
    }
    for (ent::base* e : world.m_aEnts)
        if (e->hasQueuedTaskFor(cart)) return true;
    return false;
}

} // namespace

void worldState::updateTownRulesBeforeMerge()
{
    settleHomelessFamilies();
    step("homeless families");
    const int population = countCitizens();
    // Must come before the arrivals, which read the flags and times set here and reuse the same
    // delay.
    const float baseDelay = updateTownConditions(population);
    step("town conditions");
    if (!m_bPaused) updateFamilyArrivals(baseDelay, population);
    step("tavern keepers, marriages and newcomers");
    updateMonthChange();
    step("month change");
    updateHayStock();
    step("hay stock");
    if (!m_bPaused) updateStatistics();
    step("statistics");
    updateNewYear();
    step("new year");
    updateTradeVisits(population);
    step("trade visits");
}

void worldState::updateTownRulesAfterEntities()
{
    drawJobSeeker();
    step("job seeker draw");
    payWagesAndTaxes();
    step("wages and taxes");
    repairReservedCarts();
    step("cart repair");
    applyPolicies();
    step("policies");
    updateForesterCount();
    step("forester count");
    regrowFishingSpots();
    step("fishing spot regrowth");
    recountResourceTotals();
    step("resource totals");
}

float worldState::updateTownConditions(int population)
{
    const double now = getGameTime();
    if (population < 0) population = countCitizens();
    // updateStatistics refills this list later in the pass, so jobs are judged by the list from an
    // earlier pass.
    m_bJobsAvailable = !m_aEntStats.isEmpty();
    m_iMarketState = marketState(*this);

    float water = 0.0f;
    bool housing = false, chapel = false, church = false, drinks = false, keeperless = false;
    for (ent::base* e : m_aBuildings) {
        ent::building* b = asBuilding(e);
        if (!b) continue;
        const bool active = isOperational(*b);
        if (active && b->isWell() && b->isForCitizens())
            water += b->getResourceAmount(ent::resource::DRINKING_WATER, true, false);
        if (active && !housing && b->isBaseLiving() && !b->m_pFamily && !b->isOnHold() && !b->isType("building_tent"))
            housing = true;
        chapel = chapel || (active && (b->isChapel() || b->isChurch()));
        church = church || (active && b->isChurch());
        if (b->isTavern()) {
            const bool hasDrinks = b->hasDrinks();
            drinks = drinks || hasDrinks;
            keeperless = keeperless || (!hasDrinks && !b->m_pFamily && !b->isOnHold());
        }
    }
    m_bWaterSufficient = water > 5.0f;
    m_bHousingAvailable = housing;

    // Values above 1 let newcomers in. 99 people give 2; 100 without a chapel give 0, with one 3;
    // 300 with a chapel but no church give 1. The chapel is tested first, so 300 people with
    // neither get 0.
    if (population >= 100 && !chapel)
        m_iReligionState = 0;
    else if (population >= 300 && !church)
        m_iReligionState = 1;
    else if (population > 99)
        m_iReligionState = 3;
    else
        m_iReligionState = 2;

    // The demand starts at 400 people: 399 give 1, 400 give 0 without drinks and 2 with them. Only
    // 0 keeps newcomers away.
    if (population >= 400 && !drinks)
        m_iTavernState = 0;
    else if (population > 399)
        m_iTavernState = 2;
    else
        m_iTavernState = 1;

    m_bAlcoholAvailable = getMarketTotal(ent::resource::HORILKA) + getMarketTotal(ent::resource::MEAD) +
                              getMarketTotal(ent::resource::BEER) >
                          80.0f;

    const float baseDelay = randomFloat(-ARRIVAL_DELAY_SPREAD, ARRIVAL_DELAY_SPREAD) + ARRIVAL_DELAY;
    const bool marketAndWater = m_bMigrationAllowed && m_bWaterSufficient && m_iMarketState == 2;
    // While a condition fails, each call pushes the time ahead again, so families come only after
    // all conditions have held without a break. At time 1000 the next arrival falls between 1295
    // and 1355.
    if (!(marketAndWater && m_bJobsAvailable && m_bHousingAvailable && m_iReligionState > 1 && m_iTavernState > 0))
        m_flNextNewcomersTime = static_cast<float>(now + baseDelay + randomFloat(0.0f, ARRIVAL_WAIT_EXTRA));
    // The bound of 201 matches the arrivals' test for more than 200 people. Jobs and free homes
    // play no part here.
    if (!(marketAndWater && m_iReligionState >= 2 && population >= 201 && m_bAlcoholAvailable && keeperless))
        m_flNextTavernFamilyTime = static_cast<float>(now + baseDelay + randomFloat(0.0f, ARRIVAL_WAIT_EXTRA));
    return baseDelay;
}

void worldState::updateNewYear()
{
    if (getYear() == m_moneyThisYear.m_iYear) return;
    rollOverYear();
    updateTreeFlags();
}

void worldState::updateTreeFlags()
{
    const double now = getGameTime();
    for (TreeInstance* tree : m_aTrees) {
        // An age of exactly 40000 is still too young. Only trees whose flag is set go on, so a
        // tree is uploaded just when it changes.
        if (!tree || !tree->m_bFruitsHarvested || now - tree->m_flBirthTime <= PLANTED_TREE_GROWN_AFTER) continue;
        if (std::find(std::begin(PLANTED_TREE_KINDS), std::end(PLANTED_TREE_KINDS), tree->m_iKind) ==
            std::end(PLANTED_TREE_KINDS))
            continue;
        tree->m_bFruitsHarvested = 0;
        uploadTreeInstance(tree);
    }
}

void worldState::updateTradeVisits(int population)
{
    const double now = getGameTime();
    // -1 means no time has been set yet, so the first call goes straight through.
    if (m_flNextTradeVisit != -1.0f && now <= m_flNextTradeVisit) return;
    const float k = tradeVisitFactor(population < 0 ? countCitizens() : population);
    // Set before the managers are looked at: a town with none at either post misses this visit and
    // waits a full interval again.
    m_flNextTradeVisit = static_cast<float>(now + randomFloat(k * 1666.67f, k * 5000.0f));
    const auto managed = [this](const char* type) {
        const ent::building* b = findNextBuildingByName(type, nullptr, false);
        return b && b->m_pManager;
    };
    if (managed("building_trading_post") || managed("building_trading_dock")) m_seams.frontEnd().startTownVisit();
}

void worldState::repairReservedCarts()
{
    for (ent::base* e : m_aCarts) {
        ent::base_cart* cart = ent::asCart(e);
        // The state is tested before the search for users, which walks citizens and entities and
        // so runs for reserved carts alone.
        if (!cart || cart->m_eState != CART_RESERVED || isUsedByAnyone(*this, cart)) continue;
        logLine("ERROR: a cart RESERVED by no one! Resetting to IDLE");
        cart->m_eState = CART_IDLE;
    }
}

void worldState::applyPolicies()
{
    ent::building* townHall = findTownHall();
    // Without a town hall no policy has effect, not even one that uses no paper.
    if (!townHall) return;
    // A frame of 10 time units is 0.006 of a month, so easy money brings in 0.6. Paper is used up
    // by adding a negative amount.
    const float perElapsed = static_cast<float>(m_dFrameTime * PER_MONTH);
    for (const townPolicy& policy : m_aPolicies) {
        if (!policy.m_bActive) continue;
        if (policy.m_sName == str("easy money")) addMoneyFlow(perElapsed * EASY_MONEY_PER_MONTH, MONEY_OTHER);
        if (policy.m_flRate > 0.0f) townHall->addResource(ent::resource::PAPER, -policy.m_flRate * perElapsed);
    }
}

void worldState::payWagesAndTaxes()
{
    const double now = getGameTime();
    // -1 marks a clock not yet started; the first call only starts it, and nothing is paid for the
    // time before.
    if (m_dLastWageTime == -1.0) {
        m_dLastWageTime = now;
        return;
    }
    const double elapsed = now - m_dLastWageTime;
    // The whole elapsed time is charged below, so a late payment loses nothing: 100 time units at
    // a rent of 50 a month cost 50 x 0.06 = 3.
    if (elapsed <= WAGE_INTERVAL) return;

    for (ent::base* e : m_aBuildings)
        if (ent::building* b = asBuilding(e); b && isOperational(*b)) b->payWages(elapsed);

    const float perElapsed = static_cast<float>(PER_MONTH * elapsed);
    for (ent::base* e : m_aBuildings) {
        ent::building* b = asBuilding(e);
        if (!b || !b->m_pFamily) continue;
        ent::family& f = *b->m_pFamily;
        if (b->isHata()) {
            chargeBelowMoney(*this, f, m_flHouseRent * perElapsed, MONEY_HOUSING_RENT);
            // The land tax is a rate per hundred units of plot area: a rate of 2 on 300 units
            // makes 6 a month.
            if (!b->isFenceless())
                chargeBelowMoney(*this, f, m_flLandTax * 0.01f * b->getPlotArea() * perElapsed, MONEY_LAND_TAX);
            // A fixed sum a month, not a share of the money; a family with 100 or less pays none.
            if (m_flWealthTax > 0.0f && f.m_flMoney > 100.0f) {
                const float wealth = m_flWealthTax * perElapsed;
                f.spendMoney(wealth);
                addMoneyFlow(wealth, MONEY_WEALTH_TAX);
            }
        } else if (b->isTavern() && f.m_flMoney > 0.0f && m_flTavernTax > 0.0f) {
            const float tax = m_flTavernTax * perElapsed;
            f.spendMoney(tax);
            addMoneyFlow(tax, MONEY_TAVERNS_TAX);
        }
    }
    m_seams.frontEnd().replenishTowns(elapsed);
    m_dLastWageTime = now;
}

void worldState::updateMonthChange()
{
    const int month = getMonth();
    // With seasonal hiring off the month seen here stands still, so switching
    // it on runs the seasonal update at once.
    if (month != m_iLastMonth && m_bSeasonalHiring) {
        for (ent::base* e : m_aBuildings)
            if (ent::building* b = asBuilding(e)) b->updateSeasonalHiring();
        m_iLastMonth = month;
    }
    // Kept apart from the month above, so family accounts close at a month change even with
    // seasonal hiring off.
    if (month != m_iLastFamilyMonth) {
        for (ent::base* e : m_aBuildings) {
            ent::building* b = asBuilding(e);
            if (!b || !b->isBaseLiving() || !b->m_pFamily) continue;
            ent::family& f = *b->m_pFamily;
            f.m_flIncomeLastMonth = f.m_flIncomeThisMonth;
            f.m_flSpentLastMonth = f.m_flSpentThisMonth;
            f.m_flIncomeThisMonth = 0.0f;
            f.m_flSpentThisMonth = 0.0f;
        }
        m_iLastFamilyMonth = month;
    }
}

void worldState::updateHayStock()
{
    const float half = ent::resource::getCarryAmount(ent::resource::HAY) * 0.5f;
    m_flHayStock = 0.0f;
    for (ent::base* e : m_aBuildings) {
        ent::building* b = asBuilding(e);
        if (!b || !b->isHayDryer() || !isOperational(*b)) continue;
        const float hay = b->getResourceAmount(ent::resource::HAY, true, false);
        // A dryer counts in full or not at all: if a carry were 10, a stock of 4 would be left out
        // and 5 added.
        if (hay >= half) m_flHayStock += hay;
    }
}

void worldState::resetJobSeekers()
{
    if (m_bPaused) return;
    m_iJobSeekers = m_iJobSeekersMen = m_iJobSeekersWomen = 0;
}

void worldState::drawJobSeeker() { m_iJobSeekerDraw = m_iJobSeekers != 0 ? randomInt(0, m_iJobSeekers) : 0; }

// Finds the largest staff of a single forestry, not the sum, and stops once it passes 1. Staffs of
// 1 and 3 give 3, but 2 followed by 5 gives 2, so above 1 the number is only a lower bound.
void worldState::updateForesterCount()
{
    m_iForesterCount = 0;
    for (ent::building* b = findNextBuildingByName("building_forestry", nullptr, false); b;
         b = findNextBuildingByName("building_forestry", b, false)) {
        m_iForesterCount = std::max(m_iForesterCount, static_cast<int>(b->m_aWorkers.size()));
        if (m_iForesterCount > 1) break;
    }
}

void worldState::regrowFishingSpots()
{
    // Three units of stock a month: 100 time units add 0.18.
    const float growth = static_cast<float>(m_dFrameTime * PER_MONTH * 3.0);
    // Only fished-out spots grow back: a taken spot waits for its boat and a
    // covered one for its removal.
    for (fishingSpot& spot : m_aFishingSpots)
        if (spot.m_flStock >= 0.0f && spot.m_flStock < fishingSpot::READY)
            spot.m_flStock = std::min(fishingSpot::READY, spot.m_flStock + growth);
}

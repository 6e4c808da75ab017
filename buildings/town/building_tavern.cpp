/*
 * Runs a tavern that is also its keepers' home. On each update it tends the chimney smoke, then,
 * if a family lives here and is not moving out, draws its adults into working here and restocks
 * drinks once the household time is due. Restocking pays from the family's purse at once and
 * queues a walk to the seller and back for one member; the drinks arrive only when that plan is
 * carried out. The base class update runs last.
 */
#include "buildings/town/building_tavern.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/calendar.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/particle_emitter.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr resource::type kDrinks[] = {resource::HORILKA, resource::MEAD, resource::BEER};
const vec3 kChimney(-35.0f, 94.0f, -13.0f);

resource drinkRecord(resource::type type)
{
    resource r;
    r.m_eType = type;
    return r;
}

// Free stock of a record kind: set-aside and announced records left out; an
// unlimited record is enough on its own.
float servable(const base& b, resource::type type)
{
    // With records of 8 free, 5 reserved and 4 incoming, the sum is 8.
    float sum = 0.0f;
    for (const resource& r : b.m_aResources) {
        if (r.m_eType != type || r.m_bReserved || r.m_bIncoming) continue;
        if (r.m_flAmount >= resource::UNLIMITED) return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

double tavernTime() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

} // namespace

void building_tavern::init()
{
    m_iMaxWorkers = 0;
    m_bShowHiring = false;
    // Parts already present are kept, so a repeated setup does not add a second model.
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "building_tavern.tst", "building_tavern.build");
}

bool building_tavern::hasDrinks()
{
    if (m_eState != ACTIVE || !m_pFamily || m_pFamily->m_bMovingOut) return false;
    // One drink above the threshold is enough; exactly 5 does not count.
    for (resource::type drink : kDrinks)
        if (servable(*this, drink) > SERVING_STOCK) return true;
    return false;
}

void building_tavern::update()
{
    if (m_eState == ACTIVE) updateSmoke();
    if (m_pFamily && !m_pFamily->m_bMovingOut) {
        gatherKeepers();
        const float next = m_pFamily->m_flNextHouseholdTime;
        // A time of -1 counts as due at once. The time is only read here, not moved on.
        if (next == -1.0f || tavernTime() >= next) restock();
    }
    building_base_living::update();
}

void building_tavern::updateSmoke()
{
    // The emitter is made once, on the first update with a world, and later calls reuse it through
    // m_pEmitter.
    if (!m_pEmitter && gpWorld) {
        auto* smoke = new particle_emitter();
        const float lift =
            m_aParts.isEmpty() || m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];
        smoke->setup(m_matWorld.transformPoint(kChimney) + vec3(0.0f, lift, 0.0f), SMOKE_PARTICLES);
        smoke->m_flWinterFactor = 2.0f;
        m_pEmitter = smoke;
        gpWorld->m_aNewEnts.push(smoke);
        smoke->setTypeName();
    }
    auto* smoke = dynamic_cast<particle_emitter*>(m_pEmitter);
    if (!smoke) return;
    // No family means no fire, so this test comes before the season is looked at.
    if (!m_pFamily) {
        if (smoke->m_bActive) stopEmitter();
        return;
    }
    const double now = tavernTime();
    // In winter the smoke burns without a break, and the toggle time is left as it was.
    if (isWinterTime(std::fmod(now, 20000.0))) {
        if (!smoke->m_bActive) startEmitter();
        return;
    }
    if (m_flNextSmokeToggle != -1.0f && now < m_flNextSmokeToggle) return;
    if (smoke->m_bActive)
        stopEmitter();
    else
        startEmitter();
    // The smoke is the player's alone: its draw leaves the game's sequence.
    m_flNextSmokeToggle = static_cast<float>(now + 20.0 + 80.0 * presentationFraction());
}

void building_tavern::gatherKeepers()
{
    for (citizen* c : m_pFamily->m_aMembers) {
        // Members already working here are skipped, so calling this on every update changes
        // nothing once they are gathered. Age 18 exactly is still too young.
        if (!c || c->m_flAge <= KEEPER_AGE || c->m_pWorkplace == this) continue;
        // The old workplace must release the worker before the pointer to it is overwritten.
        if (c->m_pWorkplace) c->m_pWorkplace->fireWorker(c);
        c->m_pWorkplace = this;
    }
}

void building_tavern::restock()
{
    resource::type order[] = {kDrinks[0], kDrinks[1], kDrinks[2]};
    // Shuffles from the end. Each purchase shrinks the purse before the next drink is tried, so a
    // fixed order would always favour the same drink.
    for (int i = 2; i > 0; --i) std::swap(order[i], order[gameRandom() % (i + 1)]);
    for (resource::type drink : order)
        if (freeAmount(drink, true) < WANTED_STOCK) restockDrink(drink);
}

bool building_tavern::restockDrink(resource::type drink)
{
    NavNode* home = getEntranceNode();
    building* seller = findNearestSeller(drink, home, SERVING_STOCK, SELLER_REACH);
    if (!seller) return false;
    family& f = *m_pFamily;
    const float price = seller->getPrice(drink);
    // A free drink must not be divided by its price; money then sets no limit.
    const float affordable = price > 0.0f ? std::max(0.0f, f.m_flMoney / price) : resource::UNLIMITED;
    // With 30 money, a price of 2 and 40 in the seller's free stock, the family can afford 15,
    // below the cap of 20, so it buys 15 for 30.
    const float amount = std::min({PURCHASE_CAP, servable(*seller, drink), affordable});
    citizen* member = f.pickMember();
    // Purchases of 5 or less are dropped before any money is taken.
    if (!member || amount <= SERVING_STOCK) return false;
    const float cost = amount * price;
    // Charged when the trip is planned, so the next drink in the same restock sees only what is
    // left.
    f.m_flMoney -= cost;
    f.m_flSpentThisMonth += cost;

    NavNode* at = seller->getVisitorNode();
    const int basket = townParts::modelIndex(gameRandom() % 2 == 0 ? "carry_basket.tst" : "carry_basket2.tst");
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(home, 0.0f, -1);
    // The same amount is negative at the seller and positive at home, so the two transfers must
    // stay equal.
    plan->addResourceTransfer(at, 0.0f, basket, seller, drinkRecord(drink), -amount, cost,
                              ai::action::STAT_BUILDING_PRODUCTION);
    plan->addAction(at, 0.0f, seller, ai::action::EARN_MONEY, false, -1, nullptr, cost);
    plan->addAction(at, 0.0f, seller, ai::action::SHOPPING_STEP, false, basket, nullptr, 0.0f);
    plan->addResourceTransfer(home, 0.0f, basket, this, drinkRecord(drink), amount, 0.0f, ai::action::STAT_NONE);
    plan->m_iType = ai::PLAN_BUY_ALCOHOL;
    member->queueTask(plan);
    return true;
}

} // namespace ent

/*
 * Plans trips for food and lengthens those under way. With a null plan, goShopping first lets a
 * trip already planned stand, and otherwise builds a new one for a member. With a plan passed in,
 * it adds one more purchase at a stall close by. Both ways share the choice of food, the amount
 * and the price, and both charge the family at planning time.
 */
#include <algorithm>
#include <cmath>

#include "buildings/town/building_base_living.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/town_marriages.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A larder with this many food units only adds kinds it lacks.
constexpr double kSufficientFood = 30.0;
// Eggs are counted by the piece, a hundred to a unit of food, so 250 eggs weigh as 2.5 units.
constexpr double kEggUnit = 0.01;
constexpr float kNewTripReach = 2000.0f;
// Another stall on the way is worth it only this close.
constexpr float kNextStallReach = 500.0f;
constexpr float kMinimumFood = 5.0f;

resource shoppingRecord(resource::type type)
{
    resource r;
    r.m_eType = type;
    return r;
}

// A shopping trip already planned for somebody; a queued one goes to the
// least busy member. True when there was one.
bool handOverPlannedTrip(family& f)
{
    for (citizen* member : f.m_aMembers) {
        if (!member) continue;
        // A trip under way counts as planned but stays with its member; only a queued one can
        // change hands.
        const bool current = member->m_pTask && member->m_pTask->m_iType == ai::PLAN_BUY_FOOD;
        int32_t queued = -1;
        for (int32_t i = 0; i < member->m_aTaskQueue.size() && queued < 0; ++i)
            if (member->m_aTaskQueue[i] && member->m_aTaskQueue[i]->m_iType == ai::PLAN_BUY_FOOD) queued = i;
        if (!current && queued < 0) continue;
        if (queued >= 0) {
            citizen* other = f.pickMember();
            if (other && other != member) {
                // This copy of the shared pointer keeps the trip alive while it is erased from one
                // queue and added to the other.
                std::shared_ptr<ai::task> trip = member->m_aTaskQueue[queued];
                member->m_aTaskQueue.erase(queued);
                other->queueTask(trip);
            }
        }
        // True even if nothing changed hands, so the caller does not plan a second trip.
        return true;
    }
    return false;
}

} // namespace

// A null plan asks for a new trip; a plan that is set gets extended in place.
void building_base_living::goShopping(std::shared_ptr<ai::task>& plan)
{
    if (!m_pFamily || m_pFamily->m_flMoney < 0.001f) return;
    family& f = *m_pFamily;
    const bool continuing = plan != nullptr;
    if (!continuing && handOverPlannedTrip(f)) return;

    int records = 0;
    double units = 0.0;
    for (const resource& r : m_aResources) {
        if (r.m_bReserved || !resource::isFood(r.m_eType)) continue;
        ++records;
        units += r.m_eType == resource::CHICKEN_EGG ? r.m_flAmount * kEggUnit : r.m_flAmount;
    }
    // A family with a food factor above 1 wants six kinds in stock, others four. Enough units
    // alone do not end the search; both tests must pass.
    const int variety = f.getFoodFactor() > 1.0f ? 6 : 4;
    if (units >= kSufficientFood && records >= variety) return;

    chunk_array<resource::type> candidates = resource::getFoodTypes();
    // Horse meat is left out of about half the trips.
    if (gameRandom() % 2 == 0) candidates.removeAll(resource::HORSE_MEAT);
    // About one trip in ten also considers drinks, and only for a better-off household that is no
    // tavern and has some food already.
    if (variety == 6 && gameRandom() % 10 == 0 && !isTavern() && units > 0.0 && f.m_flHouseholdFactor > 0.1f) {
        candidates.push(resource::HORILKA);
        candidates.push(resource::MEAD);
        candidates.push(resource::BEER);
    }
    // On equal stock the loop below keeps the first kind found, so without the shuffle the order
    // of the table would decide.
    shuffleInPlace(candidates.data(), candidates.size());

    // A continued trip searches from its next step, not from home.
    NavNode* from = continuing ? (plan->hasActions() ? plan->getFirstNode() : nullptr) : getEntranceNode();
    resource::type chosen = resource::NONE;
    building* seller = nullptr;
    for (resource::type r : candidates) {
        // A stall met on the way may sell any amount, but never less than a whole egg.
        const float wanted = r == resource::CHICKEN_EGG ? 1.0f : (continuing ? 0.0f : kMinimumFood);
        building* s = findNearestSeller(r, from, wanted, continuing ? kNextStallReach : kNewTripReach);
        if (!s) continue;
        // Among the kinds sold within reach, the one scarcest at home wins: with 12 of one and 3
        // of another, the second is bought.
        if (!seller || freeAmount(chosen, true) > freeAmount(r, true)) {
            chosen = r;
            seller = s;
        }
    }
    if (!seller) return;
    // Here the larder has enough units but too few kinds, so more of a kind already held would not
    // help.
    if (units >= kSufficientFood && freeAmount(chosen, true) > 0.0f) return;

    const float price = seller->getPrice(chosen);
    const float available = unreservedStock(seller, chosen);
    const float affordable = price > 0.0f ? std::max(0.0f, f.m_flMoney / price) : available;
    // Twenty eggs or ten units of anything else, and double for a tavern.
    float cap = chosen == resource::CHICKEN_EGG ? 20.0f : 10.0f;
    if (isTavern()) cap *= 2.0f;
    float amount = std::min({cap, available, affordable});
    if (chosen == resource::CHICKEN_EGG) {
        // Whole eggs, and never more than the stall has.
        amount = std::min(std::ceil(amount), std::floor(available));
        if (amount < 1.0f) return;
    } else if (amount < kMinimumFood) {
        // Holds for a stall on the way too, although the search there asked for no minimum.
        return;
    }
    citizen* member = f.pickMember();
    const float cost = amount * price;
    NavNode* stall = seller->getVisitorNode();

    if (continuing) {
        f.m_flMoney -= cost;
        f.m_flSpentThisMonth += cost;
        // Read before new steps are added, so the member goes on with the basket already in hand.
        const int held = plan->hasActions() ? plan->front()->m_iHeldModel : -1;
        plan->addAction(stall, 0.0f, seller, ai::action::EARN_MONEY, true, held, nullptr, cost);
        plan->addResourceTransfer(stall, 0.0f, held, seller, shoppingRecord(chosen), -amount, cost,
                                  ai::action::STAT_BUILDING_PRODUCTION);
        // addResourceTransfer appends, so the pick-up is taken off the end and put at the front,
        // ahead of the steps that lead home. The delivery added next may stay at the end.
        ai::action* take = plan->m_aActions[plan->m_aActions.size() - 1];
        plan->m_aActions.pop();
        plan->m_aActions.insert(0, take);
        plan->addResourceTransfer(getEntranceNode(), 0.0f, held, this, shoppingRecord(chosen), amount, 0.0f,
                                  ai::action::STAT_NONE);
        return;
    }
    // A continued trip already has somebody walking it, so only a new one needs a member. Tested
    // before any money is taken.
    if (!member) return;
    f.m_flMoney -= cost;
    f.m_flSpentThisMonth += cost;
    const bool even = gameRandom() % 2 == 0;
    const int basket =
        gpWorld ? gpWorld->m_assets.getModelIndex(str(even ? "carry_basket.tst" : "carry_basket2.tst")) : -1;
    auto trip = std::make_shared<ai::task>();
    trip->addWalkAndWait(getEntranceNode(), 0.0f, -1);
    trip->addResourceTransfer(stall, 0.0f, basket, seller, shoppingRecord(chosen), -amount, cost,
                              ai::action::STAT_BUILDING_PRODUCTION);
    trip->addAction(stall, 0.0f, seller, ai::action::EARN_MONEY, false, basket, nullptr, cost);
    // Comes after paying and before the way home, while the member is still at the stall and
    // another purchase can be fitted in.
    trip->addAction(stall, 0.0f, seller, ai::action::SHOPPING_STEP, false, basket, nullptr, 0.0f);
    trip->addResourceTransfer(getEntranceNode(), 0.0f, basket, this, shoppingRecord(chosen), amount, 0.0f,
                              ai::action::STAT_NONE);
    // handOverPlannedTrip recognises a planned trip by this type alone.
    trip->m_iType = ai::PLAN_BUY_FOOD;
    member->queueTask(trip);
}

} // namespace ent

/*
 * Plans the trips that bring goods into a building and clear them out again. createTransportTask
 * is the centre: a building being emptied tries createEmptyingTask first, otherwise
 * chooseResourceToFetch picks a request, a supplier is looked up, and the trip is planned by cart
 * or on foot. needOf does the sums for both choosing methods, so trips on foot and cart loads
 * judge a request alike. A null task or a resource of type NONE means there is nothing to do.
 */
#include "buildings/building.h"

#include <algorithm>

#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

// How far an idle cart may stand from the building to be taken.
constexpr float kCartReach = 1500.0f;
// A woman loads this share of a full cart.
constexpr float kWomanCartShare = 0.6f;
// Neither idle (0) nor busy (3) in getDeliverableNeeds, so a cart with a planned trip drops out of
// the idle count there.
constexpr int32_t CART_RESERVED = 1;
// The least a batch works fetches to finish its batch.
constexpr float kLeastBatchTrip = 0.1f;

bool isWater(resource::type type) { return type == resource::WATER || type == resource::DRINKING_WATER; }

float minOf(float a, float b) { return static_cast<float>(std::min<double>(a, b)); }

float freeStock(const base* b, resource::type type) { return b->getResourceAmount(type, false, false); }

float stockWithIncoming(const base* b, resource::type type) { return b->getResourceAmount(type, false, true); }

// A pick-up at `from` and a delivery to `to`, each reserved as it is built.
void addPickUp(ai::task& plan, building* from, resource::type nodeType, resource::type type, float amount)
{
    // The sign gives the direction: a negative amount leaves the building, the positive one in
    // addDelivery enters it.
    plan.addResourceTransfer(from->getResourceNode(nodeType), 0.0f, -1, from, resource{type, 0.0f, false, false},
                             -amount, 0.0f, ai::action::STAT_NONE);
}

void addDelivery(ai::task& plan, building* to, resource::type type, float amount, int heldModel)
{
    plan.addResourceTransfer(to->getResourceNode(type), 0.0f, heldModel, to, resource{type, 0.0f, false, false}, amount,
                             0.0f, ai::action::STAT_NONE);
}

bool hasMinimumTrip(const building* b, resource::type type)
{
    switch (type) {
    case resource::METAL_PARTS:
    case resource::HORSESHOE:
    case resource::CHARCOAL:
    case resource::QUICKLIME: return true;
    default: break;
    }
    // A batch works starts a batch only with its full amount in stock: the
    // last few units must be worth a trip, or the batch waits for ever.
    for (const char* name : {"building_tannery", "building_brickworks", "building_distillery", "building_charcoal_pile",
                             "building_carpenter", "building_lime_kiln"})
        if (b->m_sTypeName == name) return true;
    return false;
}

// How much of a request is still wanted, over the stock with incoming.
struct requestNeed {
    float withIncoming;
    // The level the stock should reach, not the amount to fetch; that is want minus withIncoming.
    float want;
};

requestNeed needOf(const building* b, const supply_request& r)
{
    const float withIncoming = stockWithIncoming(b, r.m_eType);
    const float incoming = withIncoming - freeStock(b, r.m_eType);
    // A limit of 0 means no limit. Goods received and goods under way both count against it: with
    // an amount of 20, a limit of 30, 15 received and 5 incoming, want is min(20, 10) = 10. A
    // used-up limit gives 0, not a negative want.
    const float limit = r.m_flLimit == 0.0f ? resource::UNLIMITED : r.m_flLimit;
    const float want = minOf(r.m_flAmount, std::max(0.0f, limit - r.m_flReceived - incoming));
    return {withIncoming, want};
}

} // namespace

building* building::findSupplier(const resource& type, const float& minimum, const bool& firstFound)
{
    return findNearestSupplier(type.m_eType, m_pEntrance, this, SUPPLY_ANY, minimum, firstFound);
}

// The cart is taken from its home node and brought back there at the end. With nextTaskAt given,
// the carrier asks for further work at that node while he still has the cart.
std::shared_ptr<ai::task> building::planCartTrip(base_cart* cart, building* from, building* to,
                                                 const resource::type& type, const float& amount, NavNode* nextTaskAt)
{
    // Taken at once, not when the carrier sets out, so call this only for a trip that will be
    // handed out.
    cart->m_eState = CART_RESERVED;
    NavNode* stand = cart->m_pHomeNode;
    const resource record{type, 0.0f, false, false};
    auto plan = std::make_shared<ai::task>();
    plan->addAction(stand, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
    plan->addLoadCart(from, cart, record, amount);
    plan->addUnloadCart(to, cart, record, amount);
    if (nextTaskAt) plan->addAction(nextTaskAt, 0.0f, cart, ai::action::NEXT_BUILDER_TASK, false, -1, nullptr, 0.0f);
    plan->addAction(stand, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
    return plan;
}

std::shared_ptr<ai::task> building::getTransportTask(citizen* carrier)
{
    const resource nothing{resource::NONE, -1.0f, false, false};
    return createTransportTask(carrier, nullptr, &nothing);
}

std::shared_ptr<ai::task> building::createEmptyingTask(citizen* carrier, bool isWorker)
{
    // The first carriable leftover that some building takes goes out: by
    // cart when a man finds one near and it is more than he carries.
    for (const resource& record : m_aResources) {
        if (!record.isFree() || record.m_eType == resource::LOGS) continue;
        const resource::type type = record.m_eType;
        const float load = minOf(resource::getCartCapacity(type), record.m_flAmount);
        building* destination = findNearestAcceptor(type, m_pEntrance, load, str(""));
        if (!destination) continue;
        base_cart* cart = carrier->m_iSex == 1 ? findNearestIdleCart(this, kCartReach) : nullptr;
        // With 10 carried by hand and a load of 60 the cart is worth taking; a load of 10 or less
        // is walked.
        if (cart && resource::getCarryAmount(type) < load) {
            std::shared_ptr<ai::task> trip = planCartTrip(cart, this, destination, type, load, nullptr);
            // Not his workplace: the work loop does not bring him back here.
            trip->m_bWorkLoop = isWorker;
            trip->m_iType = ai::PLAN_EMPTY_STORAGE;
            return trip;
        }
        auto plan = std::make_shared<ai::task>();
        const float carried = minOf(resource::getCarryAmount(type), record.m_flAmount);
        addPickUp(*plan, this, type, type, carried);
        addDelivery(*plan, destination, type, carried, resource::getCarryModel(type));
        plan->m_iType = ai::PLAN_EMPTY_STORAGE;
        return plan;
    }
    return nullptr;
}

// Gives one trip, or null when the building is not active, nothing is wanted or no way of carrying
// is open. A supplier given with a request overrides both the emptying and the building's own
// choice, and opens the way on foot to anyone and by cart to men, whatever the permission flags
// say.
std::shared_ptr<ai::task> building::createTransportTask(citizen* carrier, building* supplier, const resource* request)
{
    if (m_eState != ACTIVE || !carrier) return nullptr;
    const bool isWorker = m_aWorkers.contains(carrier);
    if (m_bEmptying && getTotalResourceAmount(false, false, false) != 0.0f && !supplier)
        if (std::shared_ptr<ai::task> plan = createEmptyingTask(carrier, isWorker)) return plan;

    resource wanted;
    if (supplier && request) {
        wanted = *request;
    } else {
        wanted = chooseResourceToFetch();
        // While emptying, nothing new is brought in, even when no leftover found a taker above.
        if (wanted.m_eType == resource::NONE || m_bEmptying) return nullptr;
    }
    const resource::type type = wanted.m_eType;
    if (isStorageFull() && !isWater(type)) return nullptr;

    const bool male = carrier->m_iSex == 1;
    const bool mayTakeCart = (m_bWorkerByCart && isWorker) || (male && ((m_bLaborerByCart && !isWorker) || supplier));
    if (!isWater(type) && mayTakeCart) {
        base_cart* cart = findNearestIdleCart(this, kCartReach);
        building* source = !cart ? nullptr : (supplier ? supplier : findSupplier(wanted, 0.0f, false));
        if (source) {
            const float available = freeStock(source, type);
            // The least of cart capacity, request and free stock: with 100, 80 and 70 a man loads
            // 70 and a woman 42.
            float load = minOf(minOf(resource::getCartCapacity(type), wanted.m_flAmount), available);
            if (!male) load *= kWomanCartShare;
            if (load <= 0.0f) return nullptr;
            // A load that can be carried by hand leaves the cart alone, unless nobody may walk for
            // this building; then even a small load goes by cart.
            if (resource::getCarryAmount(type) < load || (!m_bWorkerByHands && !m_bLaborerByHands && !supplier)) {
                std::shared_ptr<ai::task> trip = planCartTrip(cart, source, this, type, load, nullptr);
                trip->m_bWorkLoop = isWorker;
                trip->m_iType = ai::PLAN_SUPPLY;
                return trip;
            }
        }
    }

    const bool onFoot = (m_bWorkerByHands && isWorker) || (m_bLaborerByHands && !isWorker) || supplier;
    if (!onFoot) return nullptr;
    building* source = supplier ? supplier : findSupplier(wanted, 0.0f, false);
    resource::type fetchType = type;
    // Plain water may also come from a drinking water source, if that has the shorter path to the
    // entrance. It is picked up there as drinking water but put in here as the water asked for.
    if (type == resource::WATER) {
        const resource drinking{resource::DRINKING_WATER, 0.0f, false, false};
        building* well = findSupplier(drinking, 50.0f, false);
        if (well && (!source || gpWorld->getPathDistance(source->getEntranceNode(), m_pEntrance, false) >
                                    gpWorld->getPathDistance(well->getEntranceNode(), m_pEntrance, false))) {
            source = well;
            fetchType = resource::DRINKING_WATER;
        }
    }
    if (!source) return nullptr;

    auto plan = std::make_shared<ai::task>();
    const float available = freeStock(source, fetchType);
    const float amount = minOf(resource::getCarryAmount(fetchType), minOf(wanted.m_flAmount, available));
    NavNode* at = source->getResourceNode(fetchType);
    if (isWater(type)) plan->addWalkAndWait(at, 0.0f, resource::getCarryModel(type));
    if (source->isWell() && isWater(type))
        plan->addAction(at, 0.0f, source, ai::action::DRAW_WATER, false, -1, nullptr, 0.0f);
    addPickUp(*plan, source, type, fetchType, amount);
    // Drinking water asked for is put in as drinking water: stored as plain
    // water it would never meet its own request, which would then be fetched
    // for ever, nor the building that uses it (the distillery's mash).
    addDelivery(*plan, this, type, amount, resource::getCarryModel(type));
    plan->m_iType = isWater(type) ? ai::PLAN_SUPPLY_WATER : ai::PLAN_SUPPLY;
    return plan;
}

// The request with the lowest stock, deliveries under way included, wins; on a tie the earlier one
// stays. The result holds the whole gap, which createTransportTask cuts down to one load.
resource building::chooseResourceToFetch()
{
    resource result{resource::NONE, 0.0f, false, false};
    if (m_bEmptying) return result;
    float best = resource::UNLIMITED;
    for (const supply_request& r : m_aSupplyRequests) {
        const requestNeed need = needOf(this, r);
        // With 20 carried per trip the gap must reach 10: want 30 against a stock of 22 is left
        // alone, against 18 it is fetched.
        const float minTrip =
            hasMinimumTrip(this, r.m_eType) ? kLeastBatchTrip : 0.5f * resource::getCarryAmount(r.m_eType);
        // Too little in the whole world rules a request out before the supplier search; for water,
        // enough drinking water will do as well.
        if (gpWorld->getResourceTotal(r.m_eType, false) < minTrip &&
            !(r.m_eType == resource::WATER && gpWorld->getResourceTotal(resource::DRINKING_WATER, false) >= minTrip))
            continue;
        if (need.want <= need.withIncoming || need.want - need.withIncoming < minTrip) continue;
        bool supplied;
        if (r.m_eType == resource::WATER)
            supplied = findSupplier(resource{resource::WATER, 0.0f, false, false}, 50.0f, true) ||
                       findSupplier(resource{resource::DRINKING_WATER, 0.0f, false, false}, 50.0f, true);
        else
            supplied = findSupplier(resource{r.m_eType, 0.0f, false, false}, 0.0f, true);
        if (!supplied) continue;
        if (need.withIncoming < best) {
            best = need.withIncoming;
            result = resource{r.m_eType, need.want - need.withIncoming, false, false};
        }
    }
    return result;
}

// Sized for a cart or wagon: water is passed over, the gap must fill the minFullness share of the
// vehicle, and the result is capped at one load.
resource building::chooseResourceForCart(const float& minFullness, const bool& forWagon)
{
    resource result{resource::NONE, 0.0f, false, false};
    if (isStorageFull()) return result;
    float best = resource::UNLIMITED;
    for (const supply_request& r : m_aSupplyRequests) {
        if (r.m_eType == resource::WATER) continue;
        const requestNeed need = needOf(this, r);
        const float load =
            forWagon ? (r.m_eType == resource::CHICKEN_EGG ? 1000.0f : 3.0f * resource::getCartCapacity(r.m_eType))
                     : resource::getCartCapacity(r.m_eType);
        const float gap = need.want - need.withIncoming;
        // With a load of 100 and minFullness 0.5 the minimum is 50. A batch works that lacks 8
        // lowers it to 8, so its gap passes and the supplier search asks for 8 only. A gap below
        // 0.1 is still skipped.
        float minimum = load * minFullness;
        // The batch works wait for their whole batch: its last units are
        // worth a trip however little of the cart they fill.
        if (hasMinimumTrip(this, r.m_eType)) minimum = std::min(minimum, std::max(gap, kLeastBatchTrip));
        if (need.withIncoming >= need.want || gap < minimum) continue;
        if (!findSupplier(resource{r.m_eType, 0.0f, false, false}, minimum, true)) continue;
        if (need.withIncoming < best) {
            best = need.withIncoming;
            result = resource{r.m_eType, minOf(need.want - need.withIncoming, load), false, false};
        }
    }
    return result;
}

void building::toggleEmptyStorage()
{
    m_bEmptying = !m_bEmptying;
    if (!m_bEmptying) return;
    // Free remnants under one unit are dropped, as each could otherwise cost a trip in
    // createEmptyingTask. The index stays after an erase, because the next record has moved into
    // that place.
    for (int32_t i = 0; i < m_aResources.size();)
        if (m_aResources[i].isFree() && m_aResources[i].m_flAmount < 1.0f)
            m_aResources.erase(i);
        else
            ++i;
}

} // namespace ent

/*
 * Turns a depot's vehicle and settings into a task: a player's move, an input for a building, or
 * material for the next project. Each planner picks source, destination, resource and amount, then
 * hands them to trip, which lays down the steps for a cart or a wagon. Construction supply may
 * instead skip the fetch and unload what the vehicle already carries. The overloads taking a
 * base_cart wrap it in a depotVehicle and call the same planners. A null result means there is
 * nothing to do now; the move requests in the world state are the shared data these planners
 * change.
 */
#include "buildings/logistics/cart_deliveries.h"

#include <algorithm>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/base_cart.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "ent/transport.h"
#include "world/move_requests.h"
#include "world/occupied_space.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace cartDeliveries {

namespace {

ent::resource ofType(int type)
{
    ent::resource r;
    r.m_eType = static_cast<ent::resource::type>(type);
    return r;
}

// The chaining step, then the cart home again.
void endTrip(ai::task& plan, ent::base_cart& cart)
{
    // The step is placed at the plan's last node, so endTrip has to be called after the loading
    // and unloading steps have been added.
    plan.addAction(plan.getLastNode(), 0.0f, &cart, ai::action::NEXT_CART_TASK, false, -1, nullptr, 0.0f);
    plan.addAction(cart.m_pHomeNode, 0.0f, &cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
}

void takeCart(ai::task& plan, ent::base_cart& cart)
{
    // The cart is marked while the plan is made, not when the driver reaches it. The cart form of
    // constructionSupply reads any state but IDLE as a cart already out.
    cart.m_eState = ent::base_cart::RESERVED;
    plan.addAction(cart.m_pHomeNode, 0.0f, &cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
}

// The driver comes out of the shed, is put on the wagon's place, boards
// and drives out over the slot's exit; the wagon is his from now on.
void takeWagon(ai::task& plan, const depotVehicle& v)
{
    auto& wagon = static_cast<ent::agent&>(*v.m_pVehicle);
    // The mode changes at planning time, before the driver has walked to the wagon.
    wagon.m_eMode = ent::transport::MODE_PARKED_AWAY;
    NavNode* home = wagon.getHomeNode();
    // Depot and exit are optional: without them the driver skips the walk to the entrance or the
    // drive over the exit, and the boarding steps stay the same.
    if (v.m_pDepot) plan.addWalkAndWait(v.m_pDepot->getEntranceNode(), 0.5f, -1);
    plan.addAction(home, 0.0f, &wagon, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
    plan.addAction(home, 0.0f, &wagon, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
    if (v.m_pExit) plan.addWalkAndWait(v.m_pExit, 0.0f, -1);
}

void wagonHome(ai::task& plan, ent::base& vehicle)
{
    auto& wagon = static_cast<ent::agent&>(vehicle);
    plan.addAction(wagon.getHomeNode(), 0.0f, &wagon, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
}

void startNow(ai::task& plan)
{
    if (gpWorld) plan.m_flStartTime = static_cast<float>(gpWorld->getGameTime());
}

// Written so that a NaN amount fails as well as zero and negative ones.
bool validRequest(const moveRequest& r) { return r.m_flAmount > 0.0f && r.m_pSource && r.m_pDestination; }

float carriedFree(const ent::base& vehicle)
{
    float carried = 0.0f;
    // Incoming records are goods still expected, not cargo on board, so they must not make an
    // empty vehicle look loaded.
    for (const ent::resource& r : vehicle.m_aResources)
        if (!r.m_bIncoming) carried += r.m_flAmount;
    return carried;
}

// Unloading what the vehicle holds at the project, then home.
std::shared_ptr<ai::task> unloadAt(const depotVehicle& v, ent::building& project, const ent::resource& what,
                                   float amount)
{
    // The goods are on the vehicle already, so the plan has neither a taking nor a loading step
    // and starts with the unloading.
    auto plan = std::make_shared<ai::task>();
    startNow(*plan);
    if (v.isWagon()) {
        plan->m_iType = ai::PLAN_WAGON_SUPPLY_CONSTRUCTION;
        static_cast<ent::agent*>(v.m_pVehicle)->setLinkBuilding(&project);
        plan->addDeliverTo(&project, v.m_pVehicle, what, amount, true, false);
        wagonHome(*plan, *v.m_pVehicle);
        return plan;
    }
    auto& cart = static_cast<ent::base_cart&>(*v.m_pVehicle);
    plan->m_iType = ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION;
    plan->addUnloadCart(&project, &cart, what, amount);
    endTrip(*plan, cart);
    return plan;
}

} // namespace

depotVehicle depotVehicle::cart(ent::base_cart& cart, bool bGiven)
{
    depotVehicle v;
    v.m_pVehicle = &cart;
    v.m_bGiven = bGiven;
    return v;
}

// An agent is taken to be a wagon and anything else a cart. The static casts in this file rest on
// that, so a depot must not hand in another kind of vehicle.
bool depotVehicle::isWagon() const { return m_pVehicle && m_pVehicle->isAgent(); }

float depotVehicle::load(int resource) const
{
    const auto type = static_cast<ent::resource::type>(resource);
    return isWagon() ? ent::resource::getWagonCapacity(type) : ent::resource::getCartCapacity(type);
}

std::shared_ptr<ai::task> trip(const depotVehicle& v, ent::building& source, ent::building& destination, int resource,
                               float amount, int planType)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = planType;
    startNow(*plan);
    if (v.isWagon()) {
        // A vehicle given by an earlier trip is already out; taking it again would send the driver
        // back to its home node first.
        if (!v.m_bGiven) takeWagon(*plan, v);
        static_cast<ent::agent*>(v.m_pVehicle)->setLinkBuilding(&destination);
        plan->addFetchFrom(&source, v.m_pVehicle, ofType(resource), amount, true, false);
        plan->addDeliverTo(&destination, v.m_pVehicle, ofType(resource), amount, true, false);
        // Wagon trips get no chaining step: after the delivery the wagon goes straight home, while
        // a cart can pick up another task first.
        wagonHome(*plan, *v.m_pVehicle);
        return plan;
    }
    auto& cart = static_cast<ent::base_cart&>(*v.m_pVehicle);
    if (!v.m_bGiven) takeCart(*plan, cart);
    plan->addLoadCart(&source, &cart, ofType(resource), amount);
    plan->addUnloadCart(&destination, &cart, ofType(resource), amount);
    endTrip(*plan, cart);
    return plan;
}

std::shared_ptr<ai::task> trip(ent::base_cart& cart, bool bCartGiven, ent::building& source, ent::building& destination,
                               int resource, float amount, int planType)
{
    return trip(depotVehicle::cart(cart, bCartGiven), source, destination, resource, amount, planType);
}

std::shared_ptr<ai::task> specialDelivery(const depotVehicle& v, int vehicleKind)
{
    if (!gpWorld) return nullptr;
    const int planType = v.isWagon() ? ai::PLAN_WAGON_MOVE : ai::PLAN_SUPPLY;
    chunk_array<moveRequest>& requests = gpWorld->m_aMoveRequests;
    // There is no increment in the loop header because erasing moves the next request into index
    // i. Only a request for another vehicle kind is stepped over.
    for (int i = 0; i < requests.size();) {
        moveRequest& r = requests[i];
        if (r.m_iVehicle != vehicleKind) {
            ++i;
            continue;
        }
        if (!validRequest(r)) {
            requests.erase(i, 1);
            continue;
        }
        const auto type = static_cast<ent::resource::type>(r.m_iResource);
        const float left = r.m_flAmount;
        // The request holds the whole rest aside at both ends in records of
        // its own (at the source only when it reserved it: a move read back
        // from a saved game may hold nothing there, and must not give back
        // a hold of someone else's); the trip places its own holds for its
        // share, and the request holds what is left after it.
        if (r.m_iReserved) r.m_pSource->cancelReservation(type, left);
        r.m_pDestination->cancelIncoming(type, left);
        // Only what the source has free can be carried or held back for
        // later trips: a move worth more is cut to it.
        const float free = unreservedStock(r.m_pSource, type);
        // The free stock is read after the request's own hold was released, so it includes that
        // hold. With 100 left to move, a load of 30 and 60 free, this trip takes 30.
        const float amount = std::min({left, v.load(type), free});
        // Both holds were released above, so a request dropped here leaves nothing reserved at
        // either end.
        if (!(amount > 0.0f)) {
            requests.erase(i, 1);
            continue;
        }
        // Continuing the example, min(100, 60) - 30 = 30 is asked to be held back. The request
        // keeps the amount the call returns, and the same amount is announced at the destination.
        r.m_flAmount = reserveForMove(*r.m_pSource, r.m_iResource, std::min(left, free) - amount);
        r.m_iReserved = 1;
        if (r.m_flAmount > 0.0f) r.m_pDestination->reserveIncoming(type, r.m_flAmount);
        // The ends are taken out first because r refers into the array, and after the erase it
        // would no longer name this request.
        ent::building& source = *r.m_pSource;
        ent::building& destination = *r.m_pDestination;
        if (r.m_flAmount <= 0.0f) requests.erase(i, 1);
        return trip(v, source, destination, type, amount, planType);
    }
    return nullptr;
}

std::shared_ptr<ai::task> specialDelivery(ent::base_cart& cart, bool bCartGiven, int vehicleKind)
{
    return specialDelivery(depotVehicle::cart(cart, bCartGiven), vehicleKind);
}

std::shared_ptr<ai::task> regularDelivery(const depotVehicle& v, float minFullness, float& nextScan)
{
    // Paced by real time, but the world's: a test's run replays.
    if (!gpWorld) return nullptr;
    const float now = static_cast<float>(gpWorld->realSeconds());
    // nextScan belongs to the caller and carries the pause between calls. Time equal to it still
    // counts as too early.
    if (now <= nextScan) return nullptr;
    const bool wagon = v.isWagon();
    for (ent::base* e : gpWorld->m_aBuildings) {
        auto* b = dynamic_cast<ent::building*>(e);
        if (!b || !(wagon ? b->m_bByWagon : b->m_bByCarter) || b->m_eState != ent::building::ACTIVE) continue;
        const ent::resource wanted = b->chooseResourceForCart(minFullness, wagon);
        if (wanted.m_eType == ent::resource::NONE || wanted.m_flAmount <= 0.0f) {
            // Sets a pause of 1 to just under 2 seconds, random so that depots do not all scan at
            // once. The present scan still goes on to the remaining buildings, and a later one may
            // yet give a trip.
            nextScan = now + 1.0f + static_cast<float>(gameRandom() % 1000) / 1000.0f;
            continue;
        }
        // Less than the fullness asks for only when it finishes a batch.
        const float minimum = std::min(v.load(wanted.m_eType) * minFullness, wanted.m_flAmount);
        // With a load of 40 and a fullness of 0.5 the supplier must normally offer 20. If the
        // building wants just 12, then 12 is enough.
        ent::building* supplier = b->findSupplier(wanted, minimum, false);
        if (!supplier) continue;
        // The supplier may hold less than is wanted, so the trip carries the smaller of the two
        // amounts.
        const float amount = std::min(unreservedStock(supplier, wanted.m_eType), wanted.m_flAmount);
        if (amount <= 0.0f) continue;
        return trip(v, *supplier, *b, wanted.m_eType, amount, wagon ? ai::PLAN_WAGON_MOVE : ai::PLAN_SUPPLY);
    }
    return nullptr;
}

std::shared_ptr<ai::task> regularDelivery(ent::base_cart& cart, bool bCartGiven, float minFullness, float& nextScan)
{
    return regularDelivery(depotVehicle::cart(cart, bCartGiven), minFullness, nextScan);
}

std::shared_ptr<ai::task> constructionSupply(const depotVehicle& v, float minFullness)
{
    if (!gpWorld || !v.m_pVehicle) return nullptr;
    // Cargo on board decides the whole search below: a loaded vehicle can only unload at the
    // project, and gets no new load even when none of its cargo fits.
    const float carried = carriedFree(*v.m_pVehicle);
    ent::building* project = gpWorld->getNextProject(true, true);
    if (!project || project->m_bDemolishing) return nullptr;
    const int planType = v.isWagon() ? ai::PLAN_WAGON_SUPPLY_CONSTRUCTION : ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION;
    for (const ent::resource& need : project->getNeededResources()) {
        if (carried > 0.0f) {
            const float held = unreservedStock(v.m_pVehicle, need.m_eType);
            // Cargo is delivered only whole. Holding 20 of a material when the project needs 15 is
            // passed over, since 5 would be left on the vehicle.
            if (held == 0.0f || held > need.m_flAmount) continue;
            return unloadAt(v, *project, need, held);
        }
        const float minimum = v.load(need.m_eType) * minFullness;
        // With a load of 40 and a fullness of 0.5, a need below 20 is left alone. Unlike
        // regularDelivery, the minimum is not lowered for a small remainder.
        if (need.m_flAmount < minimum) continue;
        ent::building* supplier =
            findNearestSupplier(need.m_eType, project->getConstructionNode(), nullptr, SUPPLY_ANY, minimum, false);
        if (!supplier) continue;
        const float amount = std::min({unreservedStock(supplier, need.m_eType), v.load(need.m_eType), need.m_flAmount});
        if (amount <= 0.0f) continue;
        return trip(v, *supplier, *project, need.m_eType, amount, planType);
    }
    return nullptr;
}

std::shared_ptr<ai::task> constructionSupply(ent::base_cart& cart, float minFullness)
{
    // This overload has no given flag of its own, so the state stands in for it: a cart that is
    // not idle gets no step for taking it from home.
    return constructionSupply(depotVehicle::cart(cart, cart.m_eState != ent::base_cart::IDLE), minFullness);
}

} // namespace cartDeliveries

/*
 * Builds the steps that move goods between a building and a cart or other vehicle. An amount is
 * split into trips, and each trip becomes a pair of transfers, a negative one where goods are
 * taken and a positive one where they are put down, so the pair moves goods without changing their
 * total. Cart plans are framed by parking and retaking the cart, carrier plans optionally by
 * leaving and boarding the transport. These methods only append steps; nothing moves until the
 * plan is carried out.
 */
#include "buildings/building.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ai {

namespace {

// The shovel a digger holds at a clay pit; -1 while no models are loaded.
int shovelModel() { return gpWorld ? gpWorld->m_assets.getModelIndex(str("citizen_tool_shovel.tst2")) : -1; }

// Both conditions are needed: clay taken from another building is simply picked up, and so are
// other goods at a clay pit.
bool isClayPitDig(ent::building* b, const ent::resource& r)
{
    return r.m_eType == ent::resource::CLAY && b->isType(str("building_clay_pit"));
}

// Goods go by cart while the site is built or when the building says so.
bool cartWalksStraight(const ent::building* b)
{
    return b->m_eState == ent::building::CONSTRUCTION || b->m_bStraightCartWalk;
}

// The boat's own factor applies only when the trip is a trade and the vehicle is a trading boat. A
// null vehicle gets the ordinary carry factor.
double carrierTripFactor(const ent::base* vehicle, const bool& trade)
{
    return trade && vehicle && vehicle->isTradingBoat() ? task::TRADING_BOAT_TRIP_FACTOR : task::CARRY_TRIP_FACTOR;
}

// The size of a trip depends on the resource's own carry amount, scaled by the caller's factor.
chunk_array<float> tripsOf(const ent::resource& r, const float& amount, const double& factor)
{
    return splitIntoTrips(amount, ent::resource::getCarryAmount(r.m_eType), factor);
}

} // namespace

// Adds the transfer and then sets its walking flag through the last action, which relies on
// addResourceTransfer appending its step at the end. The sign of the amount gives the direction:
// negative takes from the entity, positive adds to it.
action* task::addTransfer(NavNode* node, const int& heldModel, ent::base* ent, const ent::resource& resource,
                          const float& amount, const int& statMode, const bool& walkStraight)
{
    addResourceTransfer(node, 0.0f, heldModel, ent, resource, amount, 0.0f, statMode);
    action* step = m_aActions.last();
    step->m_bWalkStraight = walkStraight;
    return step;
}

// For trips of 2 and 1 the plan reads: park, take 2, load 2, take 1, load 1, retake. At a clay pit
// a digging step precedes each taking, so there is one dig per trip. The building must not be
// null.
void task::addLoadCart(ent::building* b, ent::base* cart, const ent::resource& r, const float& amount)
{
    NavNode* cartNode = b->getEntranceNodeFor(cart, false);
    NavNode* resourceNode = b->getResourceNode(r.m_eType);
    const bool straight = cartWalksStraight(b);
    const bool dig = isClayPitDig(b, r);
    const int shovel = dig ? shovelModel() : -1;
    const int carried = ent::resource::getCarryModel(r.m_eType);
    addAction(cartNode, 0.0f, cart, action::PARK_CART_TO_LOAD, false, -1, nullptr, 0.0f);
    for (const float trip : tripsOf(r, amount, CART_TRIP_FACTOR)) {
        if (dig) addAction(resourceNode, 0.0f, b, action::DIG_CLAY, false, shovel, nullptr, 0.0f);
        // The taking step shows no held model, since the hands are still empty; the carry model
        // belongs to the step that brings the goods to the cart.
        addTransfer(resourceNode, -1, b, r, -trip, action::STAT_NONE, straight);
        addTransfer(cartNode, carried, cart, r, trip, action::STAT_NONE, straight);
    }
    addAction(cartNode, 0.0f, cart, action::RETAKE_CART, false, -1, nullptr, 0.0f);
}

// Mirrors addLoadCart with the signs exchanged: goods leave the cart and enter the building, and
// no digging is involved.
void task::addUnloadCart(ent::building* b, ent::base* cart, const ent::resource& r, const float& amount)
{
    NavNode* cartNode = b->getEntranceNodeFor(cart, false);
    NavNode* resourceNode = b->getResourceNode(r.m_eType);
    const bool straight = cartWalksStraight(b);
    const int carried = ent::resource::getCarryModel(r.m_eType);
    addAction(cartNode, 0.0f, cart, action::PARK_CART_TO_UNLOAD, false, -1, nullptr, 0.0f);
    for (const float trip : tripsOf(r, amount, CART_TRIP_FACTOR)) {
        addTransfer(cartNode, -1, cart, r, -trip, action::STAT_NONE, straight);
        addTransfer(resourceNode, carried, b, r, trip, action::STAT_NONE, straight);
    }
    addAction(cartNode, 0.0f, cart, action::RETAKE_CART, false, -1, nullptr, 0.0f);
}

// Passes true for toVehicle, so the building is the side that gives.
void task::addFetchFrom(ent::building* b, ent::base* vehicle, const ent::resource& r, const float& amount,
                        const bool& boarding, const bool& trade)
{
    addCarrierTrips(b, vehicle, r, amount, boarding, trade, true);
}

// Passes false for toVehicle, so the vehicle gives and the building receives.
void task::addDeliverTo(ent::building* b, ent::base* vehicle, const ent::resource& r, const float& amount,
                        const bool& boarding, const bool& trade)
{
    addCarrierTrips(b, vehicle, r, amount, boarding, trade, false);
}

// Each trip takes from one side and puts into the other; traded goods count
// as exported when they leave the building and imported when they reach it.
void task::addCarrierTrips(ent::building* b, ent::base* vehicle, const ent::resource& r, const float& amount,
                           const bool& boarding, const bool& trade, const bool& toVehicle)
{
    NavNode* vehicleNode = b->getEntranceNodeFor(vehicle, false);
    const bool straight = b->m_bStraightCarryWalk;
    const int carried = ent::resource::getCarryModel(r.m_eType);
    // Only the building's side carries a trade statistic and the vehicle's side has none, so a
    // traded load is counted once although it appears in two transfers.
    const int buildingStat = !trade ? action::STAT_NONE : toVehicle ? action::STAT_EXPORTED : action::STAT_IMPORTED;
    struct tripEnd {
        NavNode* node;
        ent::base* ent;
        int stat;
    };
    const tripEnd store{b->getResourceNode(r.m_eType), b, buildingStat};
    const tripEnd carrier{vehicleNode, vehicle, action::STAT_NONE};
    const tripEnd& from = toVehicle ? store : carrier;
    const tripEnd& to = toVehicle ? carrier : store;
    // The driver leaves before the first trip and boards after the last, both at the vehicle's
    // node, so all carrying happens on foot in between.
    if (boarding) addAction(vehicleNode, 0.0f, vehicle, action::LEAVE_TRANSPORT, false, -1, nullptr, 0.0f);
    for (const float trip : tripsOf(r, amount, carrierTripFactor(vehicle, trade))) {
        addTransfer(from.node, -1, from.ent, r, -trip, from.stat, straight);
        addTransfer(to.node, carried, to.ent, r, trip, to.stat, straight);
    }
    if (boarding) addAction(vehicleNode, 0.0f, vehicle, action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
}

} // namespace ai

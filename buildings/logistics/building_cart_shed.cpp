/*
 * Runs a shed whose drivers take its carts out on supply and delivery trips. A worker's request
 * goes through relocation, then a cart trip, then the ordinary building work, and planCartTask
 * chooses the trip by the player's delivery switches. Arrival and departure set and clear each
 * cart's m_bInShed flag, and postLoad sets it again for carts found in the slots. The minimum
 * fullness is saved with the shed and handed on to supply and regular trips.
 */
#include "buildings/logistics/building_cart_shed.h"

#include <algorithm>
#include <cmath>

#include "buildings/logistics/cart_deliveries.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/occupied_space.h"
#include "world/vehicle_orders.h"

namespace ent {

building_cart_shed::building_cart_shed() : delivery_depot(SLOTS, false)
{
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
}

void building_cart_shed::init()
{
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
    // A shed that already has parts gets neither a second model nor a second fence.
    if (!m_aParts.isEmpty()) return;
    townParts::addPart(*this, townParts::modelIndex("building_cart_shed.tst"),
                       townParts::modelIndex("building_cart_shed.build"));
    createFence(str("fence_wood4x15.tst"));
}

void building_cart_shed::save(archive& ar)
{
    // The order here must match load: the depot's record, the delivery choices, then the fullness.
    vehicle_depot::save(ar);
    saveDeliveryChoices(ar);
    ar.writeInt(m_flMinCartFullness);
}

void building_cart_shed::load(archive& ar)
{
    vehicle_depot::load(ar);
    loadDeliveryChoices(ar);
    ar.readInt(m_flMinCartFullness);
    // A NaN fails both range comparisons, so it needs the isfinite test to be caught.
    if (!std::isfinite(m_flMinCartFullness) || m_flMinCartFullness < 0.0f || m_flMinCartFullness > 1.0f) {
        logLine("WARNING: %s: minimum cart fullness %g out of range, clamped", className(),
                static_cast<double>(m_flMinCartFullness));
        // A stored 1.7 becomes 1 and -0.2 becomes 0, while NaN or infinity falls back to 0.5, the
        // field's starting value.
        m_flMinCartFullness = std::isfinite(m_flMinCartFullness) ? std::clamp(m_flMinCartFullness, 0.0f, 1.0f) : 0.5f;
    }
}

void building_cart_shed::postLoad()
{
    vehicle_depot::postLoad();
    // A cart read back into a slot is the shed's own again.
    for (const vehicleSlot& s : m_aVehicleSlots)
        if (s.m_pVehicle && s.m_pVehicle->isCart()) asCart(s.m_pVehicle)->m_bInShed = true;
}

void building_cart_shed::createNodes()
{
    // Entrance and slot nodes are made together, and only while there are no vehicle nodes, so a
    // repeated call does not double them.
    if (m_aVehicleNodes.isEmpty()) {
        m_pEntrance = addNode(m_matWorld.transformPoint(vec3(60, 0, 25)), true, false, false, true);
        addSlotNodes({vec3(-85, 0, 33), vec3(-85, 0, 15), vec3(-85, 0, -2), vec3(-85, 0, -20), vec3(-85, 0, -35)});
    }
    building::createNodes();
}

void building_cart_shed::vehicleArrived(base& vehicle, NavNode*)
{
    if (vehicle.isCart()) asCart(&vehicle)->m_bInShed = true;
}

void building_cart_shed::vehicleLeft(base& vehicle)
{
    if (vehicle.isCart()) asCart(&vehicle)->m_bInShed = false;
}

bool building_cart_shed::canDemolish(wstr& reason)
{
    // A refusal by the slots ends the check, so their reason is the one the player gets.
    if (!slots().canDemolish(reason)) return false;
    return building::canDemolish(reason);
}

base_cart* building_cart_shed::firstIdleCart() const
{
    // The clamp keeps the loop inside the array whatever the slot count says: a count of 9 still
    // reads five slots.
    for (int i = 0; i < std::clamp(m_iVehicleSlots, 0, SLOTS); ++i) {
        const vehicleSlot& s = m_aVehicleSlots[i];
        base_cart* cart = s.m_pVehicle && s.m_pVehicle->isCart() ? asCart(s.m_pVehicle) : nullptr;
        // A cart marked for relocation is left out even when idle, so that a trip does not take it
        // away from its move.
        if (cart && cart->m_eState == base_cart::IDLE && !s.m_bRelocating) return cart;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_cart_shed::getNextTask(citizen* worker)
{
    // Until the shed is active its carts stay put and workers get only the general building tasks.
    if (m_eState != ACTIVE) return building::getNextTask(worker);
    // The drivers move the carts the player sent elsewhere before any trip.
    if (std::shared_ptr<ai::task> move = slots().planRelocation(*this)) return move;
    // Passing no cart lets planCartTask pick the first idle one.
    if (std::shared_ptr<ai::task> trip = planCartTask(worker, nullptr)) return trip;
    return building::getNextTask(worker);
}

std::shared_ptr<ai::task> building_cart_shed::getTransportTask(citizen* carrier) { return relocationFirst(carrier); }

std::shared_ptr<ai::task> building_cart_shed::planCartTask(citizen*, base_cart* given)
{
    // A cart given by the caller is used as it is, without the idle test, and marks the delivery
    // as chained to an earlier one.
    base_cart* cart = given ? given : firstIdleCart();
    if (!cart) return nullptr;
    if (m_bSupplyConstruction)
        if (std::shared_ptr<ai::task> supply = planConstructionSupply(cart)) return supply;
    const bool chained = given != nullptr;
    if (m_bSpecialDeliveries)
        if (std::shared_ptr<ai::task> move = cartDeliveries::specialDelivery(*cart, chained, moveRequest::BY_CART))
            return move;
    // This is the last choice, so its answer is returned even when it is null; the earlier choices
    // return only a real task.
    if (m_bRegularDeliveries)
        return cartDeliveries::regularDelivery(*cart, chained, m_flMinCartFullness, m_flNextDeliveryScan);
    return nullptr;
}

std::shared_ptr<ai::task> building_cart_shed::planConstructionSupply(base_cart* cart)
{
    return cart ? cartDeliveries::constructionSupply(*cart, m_flMinCartFullness) : nullptr;
}

} // namespace ent

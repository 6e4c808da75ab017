/*
 * Gives the river dock one mooring and follows a trade boat from its order to its arrival there.
 * orderBoat places the request, reserveVehicleSlotFor offers the mooring to the finished boat, and
 * arriveEnt records it as moored. The list of moored boats also decides whether the mooring is
 * free.
 */
#include "buildings/logistics/building_river_dock.h"

#include "ent/building_part.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kRiverDockMooring{55.0f, 0.0f, 0.0f};

} // namespace

building_river_dock::building_river_dock() = default;

void building_river_dock::init() { building_dock::init(); }

void building_river_dock::createNodes()
{
    if (m_aVehicleNodes.isEmpty()) {
        m_aVehicleNodes.push(addNode(pierFrame().transformPoint(kRiverDockMooring), true, false, false, true));
    }
    building_dock::createNodes();
}

NavNode* building_river_dock::getVehicleNode(base*, const int&)
{
    // The number of moored boats is the index of the next free mooring. With one node, no boats
    // gives index 0, and one boat gives index 1, which is past the end, so the result is null.
    const int32_t next = m_aMooredBoats.size();
    return next < m_aVehicleNodes.size() ? m_aVehicleNodes[next] : nullptr;
}

NavNode* building_river_dock::reserveVehicleSlotFor(order* o)
{
    // The boatyard asks where the boat it finished goes: a boat this dock
    // ordered sails to the free mooring. Nothing else is moved here.
    if (!o || o->m_pClient != this) return nullptr;
    return reserveVehicleSlot(nullptr, o->m_iKind);
}

void building_river_dock::arriveEnt(base* vehicle, NavNode* node)
{
    // A delivered boat ends its trip at the mooring: from then on it is ours.
    if (!vehicle || !vehicle->isType(str("trading_boat")) || !m_aVehicleNodes.contains(node)) return;
    // A boat listed twice would push the index in getVehicleNode too far.
    if (!m_aMooredBoats.contains(vehicle)) m_aMooredBoats.push(vehicle);
}

void building_river_dock::forgetFreed(base* freed)
{
    building_dock::forgetFreed(freed);
    // Going backwards keeps an erase from moving an entry that is still to be checked.
    for (int32_t i = m_aMooredBoats.size() - 1; i >= 0; --i)
        if (m_aMooredBoats[i] == freed) m_aMooredBoats.erase(i);
}

const NavNode* building_river_dock::boatWaterNode() const
{
    return m_aVehicleNodes.isEmpty() ? nullptr : m_aVehicleNodes[0];
}

bool building_river_dock::hasBoatOnOrder() const
{
    if (m_iBoatsOrdered == 1) return true;
    if (!gpWorld) return false;
    for (const order* o : gpWorld->m_aOrders)
        if (o && o->m_pClient == this && o->m_iKind == VEHICLE_TRADE_BOAT) return true;
    return false;
}

void building_river_dock::orderBoat()
{
    if (hasBoatOnOrder()) return;
    requestVehicleConstruction(this, VEHICLE_TRADE_BOAT);
    ++m_iBoatsOrdered;
}

const char* building_river_dock::boatStatusText() const
{
    // Moored boats are tested first because arriveEnt does not lower the order count, so
    // hasBoatOnOrder can still be true once the boat lies here.
    if (!m_aMooredBoats.isEmpty()) return "Boat 1: present";
    if (hasBoatOnOrder()) return "Boat 1: ordered";
    return "Boat 1: no";
}

} // namespace ent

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
        const mat4 frame = m_aParts.isEmpty() ? m_matWorld : m_aParts[0]->m_matWorld;
        m_aVehicleNodes.push(addNode(frame.transformPoint(kRiverDockMooring), true, false, false, true));
    }
    building_dock::createNodes();
}

NavNode* building_river_dock::getVehicleNode(base*, const int&)
{
    const int32_t next = m_aMooredBoats.size();
    return next < m_aVehicleNodes.size() ? m_aVehicleNodes[next] : nullptr;
}

void building_river_dock::arriveEnt(base* vehicle, NavNode* node)
{
    // A delivered boat ends its trip at the mooring: from then on it is ours.
    if (!vehicle || !vehicle->isType(str("trading_boat")) || !m_aVehicleNodes.contains(node)) return;
    if (!m_aMooredBoats.contains(vehicle)) m_aMooredBoats.push(vehicle);
}

void building_river_dock::forgetFreed(base* freed)
{
    building_dock::forgetFreed(freed);
    for (int32_t i = m_aMooredBoats.size() - 1; i >= 0; --i)
        if (m_aMooredBoats[i] == freed) m_aMooredBoats.erase(i);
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
    if (!m_aMooredBoats.isEmpty()) return "Boat 1: present";
    if (hasBoatOnOrder()) return "Boat 1: ordered";
    return "Boat 1: no";
}

} // namespace ent

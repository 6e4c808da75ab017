/*
 * Runs a building whose vehicles park in slots by handing the slot work to a span over the
 * records, which slots() builds anew at each call from the kind's own storage. Arrivals and
 * departures go to the span first and then to the kind's hook, while saving, loading and checking
 * the slots follow the base building's turn. Marked moves are planned for carriers through
 * relocationFirst or, without workers, left to hired laborers.
 */
#include "buildings/logistics/vehicle_depot.h"

#include <algorithm>

#include "core/archive.h"
#include "ent/nav_node.h"
#include "ent/task.h"

namespace ent {

vehicleSlotSpan vehicle_depot::slots()
{
    vehicleSlotSpan span = slotRecords();
    // A count of 12 over 8 records gives 8 and a negative one gives 0, so no walk runs past the
    // array.
    span.m_iCount = std::clamp(m_iVehicleSlots, 0, span.m_iCount);
    return span;
}

void vehicle_depot::save(archive& ar)
{
    building::save(ar);
    savedSlotRecords().save(ar);
}

void vehicle_depot::load(archive& ar)
{
    building::load(ar);
    savedSlotRecords().load(ar);
}

void vehicle_depot::postLoad()
{
    building::postLoad();
    slots().checkLoaded(*this);
}

void vehicle_depot::update()
{
    hireLaborersToRelocate();
    building::update();
}

void vehicle_depot::arriveEnt(base* vehicle, NavNode* node)
{
    const vehicleSlotSpan span = slots();
    if (span.slotAt(node) < 0 || !vehicle || !takesVehicle(*vehicle)) return;
    // The slot is filled before the hook runs, so vehicleArrived finds the vehicle already parked.
    span.arrive(vehicle, node, sheltersVehicles());
    vehicleArrived(*vehicle, node);
}

void vehicle_depot::removeEnt(base* vehicle, NavNode* node)
{
    const vehicleSlotSpan span = slots();
    if (span.slotAt(node) < 0) return;
    span.remove(node);
    if (vehicle) vehicleLeft(*vehicle);
}

void vehicle_depot::hireLaborersToRelocate()
{
    // One laborer is wanted per marked vehicle, so 2 marked give 2; with workers on hand the
    // number is left as it was.
    if (m_eState == ACTIVE && m_aWorkers.isEmpty()) m_iWantedLaborers = slots().countRelocating();
}

void vehicle_depot::forgetFreed(base* freed) { slots().forget(freed); }

bool vehicle_depot::hasFreeVehicleSlot(const int&) { return slots().hasFree(); }

NavNode* vehicle_depot::reserveVehicleSlot(base*, const int&) { return reserveVehicleSlotFor(nullptr); }

NavNode* vehicle_depot::reserveVehicleSlotFor(order* o) { return slots().reserve(o); }

void vehicle_depot::relocateVehicle(vehicleSlot* slot, building* target) { slots().relocateOwn(slot, target); }

void vehicle_depot::addSlotNodes(std::initializer_list<vec3> local)
{
    // Slots find their nodes by index, so the nodes are added once and in slot order.
    if (!m_aVehicleNodes.isEmpty()) return;
    for (const vec3& at : local) m_aVehicleNodes.push(addNode(m_matWorld.transformPoint(at), true, false, false, true));
}

std::shared_ptr<ai::task> vehicle_depot::relocationFirst(citizen* carrier)
{
    if (std::shared_ptr<ai::task> move = slots().planRelocation(*this)) return move;
    return building::getTransportTask(carrier);
}

delivery_depot::delivery_depot(int32_t slots, bool deliversAtOnce)
    : vehicle_depot(slots), m_bSupplyConstruction(deliversAtOnce), m_bRegularDeliveries(deliversAtOnce)
{
}

chunk_array<chunk_array<vec3>> delivery_depot::getYardPolygons() { return shedYardPolygons(*this); }

void delivery_depot::saveDeliveryChoices(archive& ar) const
{
    ar.writeBool(m_bSupplyConstruction);
    ar.writeBool(m_bRegularDeliveries);
    ar.writeBool(m_bSpecialDeliveries);
}

void delivery_depot::loadDeliveryChoices(archive& ar)
{
    ar.readBool(m_bSupplyConstruction);
    ar.readBool(m_bRegularDeliveries);
    ar.readBool(m_bSpecialDeliveries);
}

} // namespace ent

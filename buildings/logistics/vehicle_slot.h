#pragma once
// The vehicle places of a building: each slot is tied to the node of the same
// index in the building's m_aVehicleNodes, and a vehicle parked in a slot
// stands at that node. Written once here for every building that keeps
// vehicles, so the orders, deliveries, relocations and the demolition test
// behave alike everywhere.

#include <memory>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

class archive;
struct NavNode;
struct order;

namespace ai {
class task;
}

namespace ent {
class base;
class building;
} // namespace ent

struct vehicleSlot {
    ent::base* m_pVehicle = nullptr;
    order* m_pOrder = nullptr;
    bool m_bAwaitingVehicle = false;
    bool m_bRelocating = false;
    bool m_bAwaitingRelocation = false;
    ent::building* m_pRelocationTarget = nullptr;
    NavNode* m_pRelocationNode = nullptr;

    bool isFree() const { return !m_pVehicle && !m_pOrder && !m_bAwaitingVehicle; }
};

// The slots of one building and the nodes they stand on; the count is how
// many of the array's records are in use.
// The yard before a shed's stands, where its vehicles turn: the cart shed
// and the wagon shed share the footprint.
chunk_array<chunk_array<vec3>> shedYardPolygons(const ent::building& shed);

struct vehicleSlotSpan {
    vehicleSlot* m_pSlots = nullptr;
    int m_iCount = 0;
    const chunk_array<NavNode*>* m_pNodes = nullptr;

    NavNode* nodeOf(int slot) const;
    // The slot whose node it is; -1 for any other node.
    int slotAt(const NavNode* node) const;

    // With an order: the slot holding it; without: the first free slot. The
    // slot is marked awaiting (a relocation when no order was given), loses
    // its order and answers its node. Null when no slot matches.
    NavNode* reserve(order* o) const;
    bool hasFree() const;
    // The vehicle has been brought to the node; a node of no slot changes
    // nothing. A cart is parked there idle, sheltered as asked.
    void arrive(ent::base* vehicle, NavNode* node, bool sheltered) const;
    void remove(NavNode* node) const;
    // Marks the slot's vehicle to be moved to a free slot of the target,
    // which is reserved now.
    static void relocate(vehicleSlot& slot, ent::building* target);
    // The same for a slot of this span; a slot of another building is left
    // alone.
    void relocateOwn(vehicleSlot* slot, ent::building* target) const;
    // A building or vehicle that leaves the world leaves every slot.
    void forget(const ent::base* freed) const;
    // How many vehicles wait to be moved away.
    int countRelocating() const;

    // The plan that moves the first idle cart marked for relocation; a
    // marked slot whose target slot was never reserved drops its mark.
    std::shared_ptr<ai::task> planRelocation(ent::building& owner) const;
    // Demolition is refused while a vehicle or a taken order is attached
    // ("Need to relocate all carts first") or an open order waits ("Need
    // to cancel orders first"); a dock's refusal speaks of boats.
    bool canDemolish(wstr& reason, bool boats = false) const;

    // Each slot's record, no count: the references as save indexes.
    void save(archive& ar) const;
    void load(archive& ar) const;
    // After the references resolved: what is no vehicle, no node of the
    // slot's building or no order of the world's list becomes empty, with a
    // warning naming the building.
    void checkLoaded(const ent::building& owner) const;
    // The slot nodes and the vehicles parked on them, in pairs.
    void linkPoints(chunk_array<vec3>& out) const;
};

/*
 * Keeps the books of a building's vehicle slots: which vehicle stands in each, which order or
 * coming vehicle holds it and where its vehicle is to move. A slot is reserved first, filled by
 * arrive and emptied by remove; a move marks the old slot, reserves one at the target and becomes
 * a task once the cart is idle. The span owns nothing and changes the building's records in place,
 * even from const methods. After load, checkLoaded must wait until the references are resolved, as
 * it follows the pointers.
 */
#include "buildings/logistics/vehicle_slot.h"

#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/building_geometry.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace {

// The task type the citizen panel names "Relocating a cart".
constexpr int32_t kRelocationTaskType = 23;

bool isVehicle(const ent::base* e) { return e && (e->isCart() || e->isStoneCart() || e->isTransport()); }

// Only addresses are compared, so an order that is no longer valid is never read. Without a world
// no order is known, and checkLoaded then drops them all.
bool isWorldOrder(const order* o)
{
    if (!o || !gpWorld) return false;
    for (const order* known : gpWorld->m_aOrders)
        if (known == o) return true;
    return false;
}

} // namespace

NavNode* vehicleSlotSpan::nodeOf(int slot) const
{
    // A building may have more slots than nodes; such a slot has no place and answers null.
    if (!m_pNodes || slot < 0 || slot >= m_pNodes->size()) return nullptr;
    return (*m_pNodes)[slot];
}

int vehicleSlotSpan::slotAt(const NavNode* node) const
{
    if (!node) return -1;
    for (int i = 0; i < m_iCount; ++i)
        if (nodeOf(i) == node) return i;
    return -1;
}

NavNode* vehicleSlotSpan::reserve(order* o) const
{
    for (int i = 0; i < m_iCount; ++i) {
        vehicleSlot& s = m_pSlots[i];
        // With an order, only the slot holding that very order matches; without one, a slot with
        // no vehicle, order or awaited arrival.
        if (o ? s.m_pOrder != o : !s.isFree()) continue;
        NavNode* node = nodeOf(i);
        if (!node) return nullptr;
        // The awaiting mark keeps isFree false after the order is cleared, so the place isn't
        // handed out twice before the vehicle comes.
        s.m_bAwaitingVehicle = true;
        if (!o) s.m_bAwaitingRelocation = true;
        s.m_pOrder = nullptr;
        return node;
    }
    return nullptr;
}

bool vehicleSlotSpan::hasFree() const
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_pSlots[i].isFree() && nodeOf(i)) return true;
    return false;
}

void vehicleSlotSpan::arrive(ent::base* vehicle, NavNode* node, bool sheltered) const
{
    const int i = slotAt(node);
    if (i < 0 || !vehicle) return;
    vehicleSlot& s = m_pSlots[i];
    s.m_pVehicle = vehicle;
    s.m_pOrder = nullptr;
    s.m_bAwaitingVehicle = false;
    s.m_bAwaitingRelocation = false;
    // The condition covers both cart kinds; any other vehicle gets its slot but no cart state.
    // IDLE is what later lets planRelocation pick the cart.
    if (ent::base_cart* cart = vehicle->isCart() || vehicle->isStoneCart() ? ent::asCart(vehicle) : nullptr) {
        cart->m_pHomeNode = node;
        cart->m_eState = ent::base_cart::IDLE;
        cart->m_pMaster = nullptr;
        cart->m_bSheltered = sheltered;
    }
}

void vehicleSlotSpan::remove(NavNode* node) const
{
    const int i = slotAt(node);
    if (i < 0) return;
    vehicleSlot& s = m_pSlots[i];
    s.m_pVehicle = nullptr;
    s.m_bAwaitingVehicle = false;
    // A moved cart takes its move along: the slot keeps no reference to the
    // target, which may go later and would still be saved here.
    s.m_bRelocating = false;
    s.m_pRelocationTarget = nullptr;
    s.m_pRelocationNode = nullptr;
}

void vehicleSlotSpan::relocate(vehicleSlot& slot, ent::building* target)
{
    slot.m_bRelocating = true;
    slot.m_pRelocationTarget = target;
    // The place is taken now, so it isn't given away while the cart waits its turn. If the target
    // offers none, the node is null and planRelocation drops the mark.
    slot.m_pRelocationNode = target ? target->reserveVehicleSlotFor(nullptr) : nullptr;
}

// The corners are in the frame of the shed's first part and span 158 by 78 units.
chunk_array<chunk_array<vec3>> shedYardPolygons(const ent::building& shed)
{
    return yardFromCorners(firstPartFrame(shed), {vec3(-84, 0, 7), vec3(74, 0, 7), vec3(74, 0, 85), vec3(-84, 0, 85)});
}

void vehicleSlotSpan::relocateOwn(vehicleSlot* slot, ent::building* target) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (slot == &m_pSlots[i]) relocate(*slot, target);
}

void vehicleSlotSpan::forget(const ent::base* freed) const
{
    if (!freed) return;
    for (int i = 0; i < m_iCount; ++i) {
        vehicleSlot& s = m_pSlots[i];
        // The mark goes with the vehicle, or canDemolish would keep refusing over an empty slot.
        if (s.m_pVehicle == freed) {
            s.m_pVehicle = nullptr;
            s.m_bRelocating = false;
        }
        if (s.m_pRelocationTarget == freed) {
            s.m_pRelocationTarget = nullptr;
            s.m_pRelocationNode = nullptr;
            s.m_bRelocating = false;
        }
    }
}

int vehicleSlotSpan::countRelocating() const
{
    int n = 0;
    for (int i = 0; i < m_iCount; ++i)
        if (m_pSlots[i].m_pVehicle && m_pSlots[i].m_bRelocating) ++n;
    return n;
}

std::shared_ptr<ai::task> vehicleSlotSpan::planRelocation(ent::building& owner) const
{
    for (int i = 0; i < m_iCount; ++i) {
        vehicleSlot& s = m_pSlots[i];
        ent::base_cart* cart = s.m_pVehicle && s.m_pVehicle->isCart() ? ent::asCart(s.m_pVehicle) : nullptr;
        // A cart already RESERVED is passed over, so with idle carts marked in slots 0 and 2 the
        // first call plans 0 and the next 2, not 0 twice.
        if (!s.m_bRelocating || !cart || cart->m_eState != ent::base_cart::IDLE) continue;
        if (!s.m_pRelocationNode || !s.m_pRelocationTarget) {
            s.m_pRelocationTarget = nullptr;
            s.m_bRelocating = false;
            continue;
        }
        NavNode* home = cart->m_pHomeNode ? cart->m_pHomeNode : nodeOf(i);
        cart->m_eState = ent::base_cart::RESERVED;
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = kRelocationTaskType;
        // The order is the walk itself: leave the owner, take the cart at its home node, return it
        // at the reserved node and enter the target.
        plan->addAction(home, 0.0f, cart, ai::action::LEAVE_BUILDING, false, -1, &owner, 0.0f);
        plan->addAction(home, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, cart, ai::action::ENTER_BUILDING, false, -1, s.m_pRelocationTarget,
                        0.0f);
        if (gpWorld) plan->m_flStartTime = static_cast<float>(gpWorld->getGameTime());
        return plan;
    }
    return nullptr;
}

bool vehicleSlotSpan::canDemolish(wstr& reason, bool boats) const
{
    bool openOrder = false;
    for (int i = 0; i < m_iCount; ++i) {
        const vehicleSlot& s = m_pSlots[i];
        if (s.m_pVehicle || s.m_bAwaitingVehicle || s.m_bRelocating || (s.m_pOrder && s.m_pOrder->m_bTaken)) {
            if (boats)
                translate(reason, str("Need to relocate boats first"), str(""));
            else
                translate(reason, str("Need to relocate all carts first"), str(""));
            return false;
        }
        // An open order is only noted here, so a vehicle in a later slot still decides the reason:
        // an order in slot 0 and a cart in slot 1 ask for the relocation first.
        openOrder = openOrder || s.m_pOrder;
    }
    if (openOrder) {
        translate(reason, str("Need to cancel orders first"), str(""));
        return false;
    }
    return true;
}

void vehicleSlotSpan::save(archive& ar) const
{
    for (int i = 0; i < m_iCount; ++i) {
        const vehicleSlot& s = m_pSlots[i];
        // No field names or count are written, so load must read these seven values in the same
        // order, over the same number of slots.
        ar.writeEntRef(s.m_pVehicle);
        ar.writeOrderRef(s.m_pOrder);
        ar.writeBool(s.m_bAwaitingVehicle);
        ar.writeBool(s.m_bRelocating);
        ar.writeBool(s.m_bAwaitingRelocation);
        ar.writeEntRef(s.m_pRelocationTarget);
        ar.writeInt(s.m_pRelocationNode ? static_cast<int32_t>(s.m_pRelocationNode->iSaveIndex) : int32_t(-1));
    }
}

void vehicleSlotSpan::load(archive& ar) const
{
    for (int i = 0; i < m_iCount; ++i) {
        vehicleSlot& s = m_pSlots[i];
        s = vehicleSlot{};
        ar.readEntRef(&s.m_pVehicle);
        ar.readOrderRef(&s.m_pOrder);
        ar.readBool(s.m_bAwaitingVehicle);
        ar.readBool(s.m_bRelocating);
        ar.readBool(s.m_bAwaitingRelocation);
        ar.readEntRef(&s.m_pRelocationTarget);
        ar.readNodeRef(&s.m_pRelocationNode);
    }
}

void vehicleSlotSpan::checkLoaded(const ent::building& owner) const
{
    const char* name = owner.className();
    for (int i = 0; i < m_iCount; ++i) {
        vehicleSlot& s = m_pSlots[i];
        if (s.m_pVehicle && !isVehicle(s.m_pVehicle)) {
            logLine("WARNING: %s: slot %d holds something that is no vehicle; the slot is emptied", name, i);
            s.m_pVehicle = nullptr;
            s.m_bRelocating = false;
        }
        if (s.m_pOrder && !isWorldOrder(s.m_pOrder)) {
            logLine("WARNING: %s: slot %d holds an unknown order; it is dropped", name, i);
            s.m_pOrder = nullptr;
        }
        // This test comes before the node's, which reads the target's node list and needs a real
        // building there.
        if (s.m_pRelocationTarget && !s.m_pRelocationTarget->isBuilding()) {
            logLine("WARNING: %s: slot %d relocates to something that is no building", name, i);
            s.m_pRelocationTarget = nullptr;
            s.m_pRelocationNode = nullptr;
            s.m_bRelocating = false;
        }
        if (s.m_pRelocationNode && s.m_pRelocationTarget) {
            const auto& nodes = s.m_pRelocationTarget->m_aVehicleNodes;
            bool known = false;
            for (const NavNode* n : nodes) known = known || n == s.m_pRelocationNode;
            if (!known) {
                logLine("WARNING: %s: slot %d relocates to a node that is no vehicle place", name, i);
                // The mark stays set; without a node, planRelocation clears it when it next comes
                // to the idle cart.
                s.m_pRelocationNode = nullptr;
            }
        }
        // Holding and awaiting at once: the vehicle is there.
        if (s.m_pVehicle && s.m_bAwaitingVehicle) {
            s.m_bAwaitingVehicle = false;
            s.m_bAwaitingRelocation = false;
        }
    }
}

void vehicleSlotSpan::linkPoints(chunk_array<vec3>& out) const
{
    for (int i = 0; i < m_iCount; ++i) {
        NavNode* node = nodeOf(i);
        // Skipping the whole slot keeps the points in pairs: three parked vehicles give six
        // points.
        if (!m_pSlots[i].m_pVehicle || !node) continue;
        out.push(node->vPos);
        out.push(m_pSlots[i].m_pVehicle->m_vPos);
    }
}
